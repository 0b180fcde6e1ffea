#include "ui/undo_history.h"

#include <utility>

namespace form1 {

namespace {

bool IsTypingRun(UndoHistory::EditKind kind)
{
    return kind == UndoHistory::EditKind::Typing || kind == UndoHistory::EditKind::Overtyping;
}

} // namespace

std::size_t UndoHistory::BytesOf(const Step &step)
{
    std::size_t held = 0;
    if (const auto *edit = std::get_if<Edit>(&step.change))
        held = (edit->removed.size() + edit->inserted.size()) * sizeof(char16_t);
    else
        held = std::get<markup::ColorCommand<char16_t>>(step.change).starts().size() * sizeof(std::size_t);
    return sizeof(Step) + held;
}

bool UndoHistory::Joins(const Edit &edit, EditKind kind) const
{
    const bool sameRun = kind == openRun_ || (IsTypingRun(kind) && IsTypingRun(openRun_));
    if (kind == EditKind::Other || !sameRun || done_ == 0)
        return false;
    const auto *last = std::get_if<Edit>(&steps_[done_ - 1].change);
    if (last == nullptr)
        return false;
    switch (kind) {
    case EditKind::Typing:
    case EditKind::InputMethod:
        return edit.removed.empty() && edit.start == last->start + last->inserted.size();
    // What a character overtypes stands right behind what the run put in, so
    // it joins what the run took out.
    case EditKind::Overtyping:
        return edit.start == last->start + last->inserted.size();
    case EditKind::DeletingBackward:
        return edit.inserted.empty() && last->inserted.empty() && edit.start + edit.removed.size() == last->start;
    case EditKind::DeletingForward:
        return edit.inserted.empty() && last->inserted.empty() && edit.start == last->start;
    case EditKind::Other:
        break;
    }
    return false;
}

void UndoHistory::RecordEdit(Edit edit, EditKind kind, const Place &before, const Place &after)
{
    if (!Joins(edit, kind)) {
        Push({std::move(edit), before, after});
        openRun_ = kind;
        return;
    }
    Step &last = steps_[done_ - 1];
    auto &joined = std::get<Edit>(last.change);
    // Room for the joined texts is made before either changes, so that
    // where memory runs out the step is as it was: std::basic_string's
    // reserve changes nothing where it throws, and the appends and the
    // insertion below then take no memory.
    const std::size_t held = BytesOf(last);
    joined.removed.reserve(joined.removed.size() + edit.removed.size());
    joined.inserted.reserve(joined.inserted.size() + edit.inserted.size());
    switch (kind) {
    case EditKind::Typing:
    case EditKind::Overtyping:
    case EditKind::InputMethod:
        joined.removed += edit.removed;
        joined.inserted += edit.inserted;
        break;
    case EditKind::DeletingBackward:
        joined.removed.insert(0, edit.removed);
        joined.start = edit.start;
        break;
    case EditKind::DeletingForward:
        joined.removed += edit.removed;
        break;
    case EditKind::Other:
        break;
    }
    bytes_ = bytes_ - held + BytesOf(last);
    last.after = after;
}

void UndoHistory::RecordCommand(markup::ColorCommand<char16_t> command, const Place &before, const Place &after)
{
    Push({std::move(command), before, after});
    openRun_ = EditKind::Other;
}

void UndoHistory::Push(Step step)
{
    const std::size_t added = BytesOf(step);
    // Where steps to redo go, the new one takes the place of the first, so
    // that where there is not the memory for a new place, they are still
    // there.
    if (steps_.size() > done_) {
        bytes_ -= BytesOf(steps_[done_]);
        steps_[done_] = std::move(step);
        while (steps_.size() > done_ + 1) {
            bytes_ -= BytesOf(steps_.back());
            steps_.pop_back();
        }
    } else {
        steps_.push_back(std::move(step));
    }
    ++done_;
    bytes_ += added;
    while (bytes_ > byteLimit_ && steps_.size() > 1) {
        bytes_ -= BytesOf(steps_.front());
        steps_.pop_front();
        --done_;
    }
}

void UndoHistory::Undone()
{
    --done_;
    openRun_ = EditKind::Other;
}

void UndoHistory::Redone()
{
    ++done_;
    openRun_ = EditKind::Other;
}

void UndoHistory::Clear()
{
    steps_.clear();
    done_ = 0;
    bytes_ = 0;
    openRun_ = EditKind::Other;
}

std::size_t LengthAfter(const UndoHistory::Step &step, bool undo, std::size_t length)
{
    if (const auto *edit = std::get_if<Edit>(&step.change)) {
        const std::size_t out = (undo ? edit->inserted : edit->removed).size();
        return length - out + (undo ? edit->removed : edit->inserted).size();
    }
    const std::size_t growth = std::get<markup::ColorCommand<char16_t>>(step.change).growth();
    return undo ? length - growth : length + growth;
}

} // namespace form1
