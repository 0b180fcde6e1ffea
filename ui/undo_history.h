#pragma once

#include "markup/colorize.h"

#include <cstddef>
#include <deque>
#include <string>
#include <variant>

namespace form1 {

// Where the user is in the text box: the marking (its anchor, and the caret
// at its other end) and the first character of the line at the top of the
// box.
struct Place {
    std::size_t anchor;
    std::size_t caret;
    std::size_t top;
    bool operator==(const Place &) const = default;
};

// A change to the text: `removed` taken out at `start`, and `inserted` put in
// its place.
struct Edit {
    std::size_t start = 0;
    std::u16string removed;
    std::u16string inserted;
};

/*
 * The text box's undo history, the same in both windows: the steps that undo
 * takes back, newest last, and after them those that redo brings again. A
 * step holds what changed and where the user was on either side of it, never
 * a copy of the whole text: an edit the characters it took out and put in, a
 * colour command its occurrences and code.
 *
 * Typed characters that follow one another make one step, also where they
 * overtype the characters behind the caret; so do deletions with Backspace,
 * or with Delete, one after the other, and the characters of what an input
 * method composed. A paste, a cut, the deletion of a marking, a drag and
 * every colour command are steps of their own, and typing right behind a
 * colour command or an undo starts a new step.
 *
 * The history holds at most kByteLimit bytes of steps: beyond that, the
 * oldest steps are forgotten, though never the newest.
 */
class UndoHistory {
public:
    static constexpr std::size_t kByteLimit = 64 << 20;

    // How a user's edit came about, which decides whether it joins the step
    // before it.
    enum class EditKind { Typing, Overtyping, DeletingBackward, DeletingForward, InputMethod, Other };

    struct Step {
        std::variant<Edit, markup::ColorCommand<char16_t>> change;
        Place before;
        Place after;
    };

    explicit UndoHistory(std::size_t byteLimit = kByteLimit)
        : byteLimit_(byteLimit)
    { }

    // Records an edit that the user made, in place of any steps to redo.
    void RecordEdit(Edit edit, EditKind kind, const Place &before, const Place &after);
    // Records a colour command, in place of any steps to redo.
    void RecordCommand(markup::ColorCommand<char16_t> command, const Place &before, const Place &after);

    // The step that undo takes back, or nullptr where there is none.
    const Step *ToUndo() const { return done_ > 0 ? &steps_[done_ - 1] : nullptr; }
    // The step that redo brings again, or nullptr where there is none.
    const Step *ToRedo() const { return done_ < steps_.size() ? &steps_[done_] : nullptr; }
    // The box has taken back ToUndo(), or brought back ToRedo(); the next
    // edit starts a step of its own.
    void Undone();
    void Redone();
    // The next edit starts a step of its own, whatever its kind: an input
    // method has begun or ended composing.
    void EndRun() { openRun_ = EditKind::Other; }

    void Clear();

    // What the steps hold, as counted against the limit.
    std::size_t bytes() const { return bytes_; }
    std::size_t size() const { return steps_.size(); }

private:
    static std::size_t BytesOf(const Step &step);
    bool Joins(const Edit &edit, EditKind kind) const;
    void Push(Step step);

    std::deque<Step> steps_;
    // The steps before it are done, those from it on undone.
    std::size_t done_ = 0;
    // Whether the newest done step is a run of typing or deleting that a
    // following edit of the same kind may join.
    EditKind openRun_ = EditKind::Other;
    std::size_t bytes_ = 0;
    std::size_t byteLimit_;
};

// The length of a text of `length` characters once `step` is taken back
// (undo) or brought again.
std::size_t LengthAfter(const UndoHistory::Step &step, bool undo, std::size_t length);

} // namespace form1
