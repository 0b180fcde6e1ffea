#include "ui/undo_history.h"

#include "ui/tests/failing_allocator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using form1::Edit;
using form1::Place;
using form1::UndoHistory;
using Kind = UndoHistory::EditKind;

const Place kNowhere {0, 0, 0};

// The edits of the steps to undo, oldest first, as "start:-removed+inserted".
std::vector<std::string> Undoable(UndoHistory history)
{
    std::vector<std::string> steps;
    while (const UndoHistory::Step *step = history.ToUndo()) {
        const auto &edit = std::get<Edit>(step->change);
        steps.insert(steps.begin(),
            std::to_string(edit.start) + ":-" + std::string(edit.removed.begin(), edit.removed.end()) + "+"
                + std::string(edit.inserted.begin(), edit.inserted.end()));
        history.Undone();
    }
    return steps;
}

void Record(UndoHistory &history, std::size_t start, std::u16string removed, std::u16string inserted, Kind kind)
{
    history.RecordEdit({start, std::move(removed), std::move(inserted)}, kind, kNowhere, kNowhere);
}

TEST(UndoHistory, JoinsRunsOfTypingAndOfDeleting)
{
    UndoHistory history;
    Record(history, 0, u"", u"a", Kind::Typing);
    Record(history, 1, u"", u"b", Kind::Typing);
    // Typing elsewhere starts a step, as a paste does.
    Record(history, 0, u"", u"c", Kind::Typing);
    Record(history, 1, u"", u"xy", Kind::Other);
    Record(history, 3, u"", u"d", Kind::Typing);
    // Backspace, twice; then Delete, twice.
    Record(history, 3, u"d", u"", Kind::DeletingBackward);
    Record(history, 2, u"y", u"", Kind::DeletingBackward);
    Record(history, 1, u"x", u"", Kind::DeletingForward);
    Record(history, 1, u"a", u"", Kind::DeletingForward);
    // Typing over a marking starts a step that the next character joins.
    Record(history, 0, u"c", u"e", Kind::Typing);
    Record(history, 1, u"", u"f", Kind::Typing);
    // Overtyping joins the typing before it and takes out what it types
    // over; the Delete that follows starts a step.
    Record(history, 2, u"g", u"h", Kind::Overtyping);
    Record(history, 3, u"i", u"j", Kind::Overtyping);
    Record(history, 4, u"k", u"", Kind::DeletingForward);
    // Overtyping elsewhere starts a step.
    Record(history, 0, u"e", u"E", Kind::Overtyping);
    EXPECT_EQ(Undoable(history),
        (std::vector<std::string> {
            "0:-+ab", "0:-+c", "1:-+xy", "3:-+d", "2:-yd+", "1:-xa+", "0:-cgi+efhj", "4:-k+", "0:-e+E"}));
}

// What an input method composed is one step, apart from the typing around
// it and from what it composes next.
TEST(UndoHistory, KeepsWhatAnInputMethodComposedTogether)
{
    UndoHistory history;
    Record(history, 0, u"", u"a", Kind::Typing);
    history.EndRun();
    Record(history, 1, u"", u"b", Kind::InputMethod);
    Record(history, 2, u"", u"c", Kind::InputMethod);
    history.EndRun();
    history.EndRun();
    Record(history, 3, u"", u"d", Kind::InputMethod);
    history.EndRun();
    Record(history, 4, u"", u"e", Kind::Typing);
    EXPECT_EQ(Undoable(history), (std::vector<std::string> {"0:-+a", "1:-+bc", "3:-+d", "4:-+e"}));
}

TEST(UndoHistory, StartsAStepBehindACommandAndAfterUndo)
{
    UndoHistory history;
    Record(history, 0, u"", u"a", Kind::Typing);
    history.RecordCommand(markup::ColorCommand<char16_t>({0}, 1, u"FFFF0000"), kNowhere, kNowhere);
    Record(history, 13, u"", u"b", Kind::Typing);
    Record(history, 14, u"", u"c", Kind::Typing);
    history.Undone();
    Record(history, 13, u"", u"d", Kind::Typing);
    Record(history, 14, u"", u"e", Kind::Typing);
    ASSERT_EQ(history.size(), 3u);
    history.Undone();
    Record(history, 13, u"", u"f", Kind::Typing);
    // The typing that redo would have brought is gone.
    EXPECT_EQ(history.ToRedo(), nullptr);
    EXPECT_EQ(history.size(), 3u);
    EXPECT_EQ(std::get<Edit>(history.ToUndo()->change).inserted, u"f");
}

TEST(UndoHistory, ForgetsTheOldestStepsBeyondItsLimitButNeverTheNewest)
{
    const std::u16string kilobyte(512, u'x');
    UndoHistory history(4 * (2 * kilobyte.size() + sizeof(UndoHistory::Step)));
    for (std::size_t step = 0; step < 10; ++step)
        Record(history, step, u"", kilobyte, Kind::Other);
    EXPECT_EQ(history.size(), 4u);
    EXPECT_LE(history.bytes(), 4 * (2 * kilobyte.size() + sizeof(UndoHistory::Step)));
    EXPECT_EQ(std::get<Edit>(history.ToUndo()->change).start, 9u);

    Record(history, 0, u"", std::u16string(100'000, u'y'), Kind::Other);
    EXPECT_EQ(history.size(), 1u);
    history.Undone();
    EXPECT_EQ(history.ToUndo(), nullptr);
    EXPECT_NE(history.ToRedo(), nullptr);
}

// Where memory runs out while an edit joins the run before it, at any of the
// allocations that the join makes, the step is as it was, and so is what the
// history counts it as; with the memory, the same edit joins.
TEST(UndoHistory, JoinsARunWhollyOrNotAtAll)
{
    struct Join {
        const char *what;
        Edit run;
        Kind kind;
        Edit edit;
    };
    const std::u16string longRun(20, u'o');
    const Join joins[] = {
        {"overtyping", {0, longRun, longRun}, Kind::Overtyping, {20, u"x", u"y"}},
        {"typing", {0, u"", longRun}, Kind::Typing, {20, u"", u"y"}},
        {"Backspace", {20, longRun, u""}, Kind::DeletingBackward, {19, u"x", u""}},
        {"Delete", {0, longRun, u""}, Kind::DeletingForward, {0, u"x", u""}},
    };
    for (const Join &join : joins) {
        SCOPED_TRACE(join.what);
        for (std::size_t allowed = 0;; ++allowed) {
            UndoHistory history;
            history.RecordEdit(join.run, join.kind, kNowhere, kNowhere);
            const std::size_t bytes = history.bytes();
            const std::vector<std::string> steps = Undoable(history);
            Edit edit = join.edit;
            bool failed = false;
            {
                const failing_allocator::Armed armed(allowed);
                try {
                    history.RecordEdit(std::move(edit), join.kind, kNowhere, kNowhere);
                } catch (const std::bad_alloc &) {
                    failed = true;
                }
            }
            if (!failed) {
                EXPECT_GT(allowed, 0u) << "the join took no memory, so that none failed";
                EXPECT_EQ(history.size(), 1u);
                EXPECT_NE(Undoable(history), steps);
                break;
            }
            EXPECT_EQ(Undoable(history), steps) << "after allocation " << allowed << " failed";
            EXPECT_EQ(history.bytes(), bytes) << "after allocation " << allowed << " failed";
        }
    }
}

} // namespace
