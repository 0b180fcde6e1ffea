#include "ui/steps.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using form1::Edit;
using Kind = form1::UndoHistory::EditKind;

// An edit as "start:-removed+inserted".
std::string Describe(const Edit &edit)
{
    return std::to_string(edit.start) + ":-" + std::string(edit.removed.begin(), edit.removed.end()) + "+"
        + std::string(edit.inserted.begin(), edit.inserted.end());
}

TEST(EditBetween, TakesAllBetweenTheCommonStartAndEnd)
{
    struct Row {
        std::u16string_view before;
        std::u16string_view after;
        std::size_t startLimit;
        const char *edit;
    };
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    const Row rows[] = {
        {u"", u"", kNone, "0:-+"},
        {u"abc", u"abc", kNone, "3:-+"},
        {u"", u"paste", kNone, "0:-+paste"},
        {u"Deals damage.", u"Deals 20 damage.", kNone, "6:-+20 "},
        {u"Deals 20 damage.", u"Deals damage.", kNone, "6:-20 +"},
        {u"cut me", u"", kNone, "0:-cut me+"},
        {u"grunt", u"GRUNT", kNone, "0:-grunt+GRUNT"},
        // Within a run of equal characters the change goes where the
        // limit puts it, and as far towards the end as it may otherwise.
        {u"aa", u"aaa", kNone, "2:-+a"},
        {u"aa", u"aaa", 1, "1:-+a"},
        {u"aa", u"aaa", 0, "0:-+a"},
        {u"aaa", u"a", 1, "1:-aa+"},
        // The common end never overlaps the common start.
        {u"abab", u"ab", kNone, "2:-ab+"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.before.begin(), row.before.end()) + " -> "
            + std::string(row.after.begin(), row.after.end()));
        EXPECT_EQ(Describe(form1::EditBetween(row.before, row.after, row.startLimit)), row.edit);
    }
}

// The changes of one event as one edit of the text before it, whichever way
// the two lie to each other; `between` is the text after the first.
TEST(Combined, MakesOneEditOfTwoChanges)
{
    struct Row {
        const char *what;
        Edit first;
        Edit second;
        std::u16string_view between;
        const char *edit;
    };
    const Row rows[] = {
        // "abc": overtyping "b" takes it out, then puts "x" in.
        {"overtyping", {1, u"b", u""}, {1, u"", u"x"}, u"ac", "1:-b+x"},
        // "abc": "X" in front, then "c" out behind.
        {"apart", {0, u"", u"X"}, {3, u"c", u""}, u"Xabc", "0:-abc+Xab"},
        // "abc": "c" out behind, then "X" in front.
        {"apart, the other way", {2, u"c", u""}, {0, u"", u"X"}, u"ab", "0:-abc+Xab"},
        // "abc": "b" becomes "xyz", then "y" becomes "Y".
        {"inside the first", {1, u"b", u"xyz"}, {2, u"y", u"Y"}, u"axyzc", "1:-b+xYz"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Describe(form1::Combined(row.first, row.second, row.between)), row.edit);
    }
}

TEST(KindOfKeyEdit, DeletingOrOvertypingAMarkingIsAStepOfItsOwn)
{
    const std::tuple<Kind, Kind, Kind> rows[] = {
        // The kind, with nothing marked, and with a marking.
        {Kind::Typing, Kind::Typing, Kind::Typing},
        {Kind::Overtyping, Kind::Overtyping, Kind::Typing},
        {Kind::DeletingBackward, Kind::DeletingBackward, Kind::Other},
        {Kind::DeletingForward, Kind::DeletingForward, Kind::Other},
        {Kind::InputMethod, Kind::InputMethod, Kind::InputMethod},
        {Kind::Other, Kind::Other, Kind::Other},
    };
    for (const auto &[kind, unmarked, marked] : rows) {
        EXPECT_EQ(form1::KindOfKeyEdit(kind, false), unmarked);
        EXPECT_EQ(form1::KindOfKeyEdit(kind, true), marked);
    }
}

// "Deals 20 damage." with "damage" coloured: a marking of the word grows over
// its tag, a caret behind it stays behind it, the top line's start moves on.
TEST(PlaceAfter, MovesTheMarkingAndTheTopLineWithTheText)
{
    const markup::ColorCommand<char16_t> command(u"Deals 20 damage. damage", u"damage", u"FFFF0000");
    EXPECT_EQ(form1::PlaceAfter(command, {9, 15, 0}), (form1::Place {9, 27, 0}));
    EXPECT_EQ(form1::PlaceAfter(command, {15, 15, 17}), (form1::Place {27, 27, 29}));
    EXPECT_EQ(form1::PlaceAfter(command, {23, 12, 0}), (form1::Place {47, 22, 0}));
}

} // namespace
