#include "undo_history.h"

#include <utility>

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
    if (kind == EditKind::Other || kind != openRun_ || done_ == 0)
        return false;
    const auto *last = std::get_if<Edit>(&steps_[done_ - 1].change);
    if (last == nullptr)
        return false;
    switch (kind) {
    case EditKind::Typing:
        return edit.removed.empty() && edit.start == last->start + last->inserted.size();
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
    bytes_ -= BytesOf(last);
    switch (kind) {
    case EditKind::Typing:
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
    bytes_ += BytesOf(last);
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
    while (steps_.size() > done_) {
        bytes_ -= BytesOf(steps_.back());
        steps_.pop_back();
    }
    steps_.push_back(std::move(step));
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
