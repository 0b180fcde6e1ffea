/*
 * Drives a window through a WindowDriver the way a user would, and holds the box's text, marking,
 * caret and scrolling against what the markup library computes for the same input. A case pastes a
 * text, marks part of it, takes the marking with a mouse release, clicks a colour button or
 * answers the palette, then reads the state back. Two notions of marking run through the cases:
 * the selection stored at the last mouse release, which the commands colour, and what the box
 * shows as marked now. Expected positions come from ColorCommand::ColoredPosition, which carries a
 * place in the old text over to the coloured one.
 */
#include "ui/tests/contract_cases.h"
#include "ui/tests/contract_helpers.h"

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace contract {

namespace {

// "Farbe aus Palette", answered with a colour or cancelled: the dialog
// starts from black, and the text is coloured with the answer, or stays.
void UsePaletteOnce(WindowDriver &driver, Checks &checks, std::optional<Rgb> answer, std::u16string_view expected)
{
    driver.Paste(u"ring of fire");
    // Characters 8 to 12 of "ring of fire" are "fire", the same word that is expected as the
    // selection after the dialog, whether it was confirmed or cancelled.
    driver.MarkWithMouse(8, 12);
    const Rgb start = driver.UsePalette(answer);
    checks.Expect(start == Rgb {0, 0, 0}, "the colour dialog starting from black");
    checks.Equal(driver.Text(), expected, "the text");
    checks.Equal(driver.Selection(), u"fire", "the selection");
    checks.Expect(driver.State().focused, "the keyboard in the box");
}

} // namespace

// Expected results are computed from the row's text and the state before the click, not read from
// the box, so the box is held against an independent answer. Marks are offsets into the text
// without its marks.
void CheckCommand(WindowDriver &driver, Checks &checks, const CommandRow &row)
{
    MarkedText marks = Unmarked(row.text);
    if (row.repeatedToLongLineLength) {
        // The piece is copied because the text grows while it is being appended. It must not be
        // empty, or the loop would not end.
        const std::u16string piece = marks.text;
        while (marks.text.size() < driver.LongLineLength())
            marks.text += piece;
        // The last repetition may overshoot and is cut here. The marks still point into the first
        // repetition, since text is only added behind it.
        marks.text.resize(driver.LongLineLength());
    }
    const std::u16string &text = marks.text;
    driver.Paste(text);
    driver.ScrollTo(marks.top);
    const bool backwards = row.marking == Marking::DraggedBackwards;
    // The anchor is where the marking begins and the caret where it ends, so dragging backwards
    // swaps them: for a marking of 3 to 8 the anchor is 8 and the caret 3.
    const std::size_t anchor = backwards ? marks.end : marks.start;
    const std::size_t caret = backwards ? marks.start : marks.end;
    if (row.marking == Marking::Keyed) {
        driver.MarkWithKeyboard(anchor, caret);
        // Marking with the keyboard does not update the stored selection. The right button's
        // release takes it and, unlike a left click, leaves the marking standing.
        driver.ClickInBox(MouseButton::Right);
    } else {
        driver.MarkWithMouse(anchor, caret);
    }
    const std::u16string selection = text.substr(marks.start, marks.end - marks.start);
    checks.Equal(driver.Selection(), selection, "the selection taken at the mouse release");
    // This must be read before the click: the positions after the command and after redo are
    // mapped from it, and undo has to bring exactly this state back.
    const BoxState before = driver.State();
    const markup::ColorCommand<char16_t> command = Command(text, selection, row.button);

    driver.Click(row.button);
    const std::u16string colored = Colorized(text, selection, row.button);
    checks.Equal(driver.Text(), colored, "the text after the command, ColorizeText of the text before");
    BoxState state = driver.State();
    checks.Expect(state.focused, "the keyboard in the box after the command");
    checks.Equal(state.anchor, command.ColoredPosition(before.anchor), "the marking's start after the command");
    checks.Equal(state.caret, command.ColoredPosition(before.caret), "the caret after the command");
    ExpectTopKept(checks, state, command.ColoredPosition(before.topLineStart), "after the command");
    checks.Equal(driver.DrainErrors(), {}, "error boxes");
    // A command without occurrences leaves no step of its own, so the undo and redo checks below
    // would act on something else.
    if (command.empty())
        return;

    driver.Undo();
    checks.Equal(driver.Text(), text, "the text after undo");
    state = driver.State();
    checks.Equal(state.anchor, before.anchor, "the marking's start after undo");
    checks.Equal(state.caret, before.caret, "the caret after undo");
    checks.Equal(state.topLineStart, before.topLineStart, "the line at the top after undo");
    // Both values are converted the same way, so equal pixels stay equal even when the line starts
    // above the box's edge and the number is negative.
    checks.Equal(static_cast<std::size_t>(state.topLineY), static_cast<std::size_t>(before.topLineY),
        "the pixel that line stands at after undo");
    checks.Expect(state.caretVisible, "the caret's line in sight after undo: " + Describe(state));
    checks.Expect(state.focused, "the keyboard in the box after undo");

    driver.Redo();
    checks.Equal(driver.Text(), colored, "the text after redo");
    state = driver.State();
    checks.Equal(state.anchor, command.ColoredPosition(before.anchor), "the marking's start after redo");
    checks.Equal(state.caret, command.ColoredPosition(before.caret), "the caret after redo");
    ExpectTopKept(checks, state, command.ColoredPosition(before.topLineStart), "after redo");
}

// After the keyboard marks "bar" the stored selection is still "foo". A left release drops the
// marking and stores an empty selection, while another button keeps the marking and stores "bar".
void ReleaseTakesTheMarking(WindowDriver &driver, Checks &checks, MouseButton button)
{
    driver.Paste(u"foo bar");
    driver.MarkWithMouse(0, 3);
    checks.Equal(driver.Selection(), u"foo", "the selection after marking \"foo\" with the mouse");
    driver.MarkWithKeyboard(4, 7);
    checks.Equal(driver.Selection(), u"foo", "the selection after marking \"bar\" with the keyboard");
    driver.ClickInBox(button);
    checks.Equal(driver.Selection(), button == MouseButton::Left ? u"" : u"bar", "the selection after the release");
    checks.Equal(driver.Text(), u"foo bar", "the text");
}

// No mouse release follows the keyboard marking, so the click colours "foo" although the box shows
// "bar" as marked, giving "|cFFFF0000foo|r bar".
void KeyboardMarkingIsNotTaken(WindowDriver &driver, Checks &checks)
{
    driver.Paste(u"foo bar");
    driver.MarkWithMouse(0, 3);
    driver.MarkWithKeyboard(4, 7);
    driver.Click(Button("Rot"));
    checks.Equal(driver.Text(), Colorized(u"foo bar", u"foo", Button("Rot")), "the text");
}

void CaretInAnOccurrenceKeepsItsPlaceInTheWord(WindowDriver &driver, Checks &checks)
{
    const std::u16string text = u"grunt and grunt";
    driver.Paste(text);
    driver.MarkWithMouse(0, 5);
    // The caret before the "u" of the second "grunt".
    driver.MarkWithKeyboard(12, 12);
    driver.Click(Button("Blau"));
    // The caret moves from 12 to 34: the first "grunt" gains a tag of 10 characters before it and
    // "|r" behind it, and the second gains another 10 before its "g".
    const std::size_t caret = Command(text, u"grunt", Button("Blau")).ColoredPosition(12);
    checks.Equal(driver.State().caret, caret, "the caret");
    checks.Equal(driver.Text().substr(caret, 1), u"u", "the character behind the caret");
}

// The stored selection stays "Archmage" from click to click, as no mouse release in the box
// replaces it. Each command therefore finds the word inside the tags already there and wraps it
// once more.
void ColouringAgainAndAgainNests(WindowDriver &driver, Checks &checks)
{
    driver.Paste(u"Archmage");
    driver.MarkWithMouse(0, 8);
    const std::string_view buttons[] = {Button("Rot"), Button("Blau")};
    // The text after each click so far, from none.
    std::vector<std::u16string> texts = {u"Archmage"};
    for (int click = 0; click < 50; ++click) {
        const std::string_view button = buttons[click % 2];
        driver.Click(button);
        // Entry n holds the text after n clicks, each built from the one before. After fifty
        // clicks the last entry is number 50, so one undo must lead to number 49.
        texts.push_back(Colorized(texts.back(), u"Archmage", button));
        if (click == 1)
            checks.Equal(driver.Text(), texts.back(), "the text after Rot and Blau");
    }
    checks.Equal(driver.Text(), texts.back(), "the text after fifty clicks");
    driver.Undo();
    checks.Equal(driver.Text(), texts[49], "the text after undo");
}

// Both presses of the double click have to count, so the word ends up inside two equal tags:
// "|cFF0000FF|cFF0000FFword|r|r".
void DoubleClickOnAButtonIsTwoCommands(WindowDriver &driver, Checks &checks)
{
    driver.Paste(u"word");
    driver.MarkWithMouse(0, 4);
    driver.DoubleClick(Button("Blau"));
    checks.Equal(
        driver.Text(), Colorized(Colorized(u"word", u"word", Button("Blau")), u"word", Button("Blau")), "the text");
}

// Covers two ways to an empty selection: none was ever taken, and a plain click at 2 that stored
// an empty one. Neither may insert tags, and the keyboard still has to return to the box.
void EmptySelectionChangesNothing(WindowDriver &driver, Checks &checks)
{
    driver.Paste(u"foo bar");
    driver.Click(Button("Rot"));
    checks.Equal(driver.Text(), u"foo bar", "the text with nothing ever marked");
    driver.MarkWithMouse(2, 2);
    checks.Equal(driver.Selection(), u"", "the selection after a click");
    driver.Click(Button("Orange"));
    checks.Equal(driver.Text(), u"foo bar", "the text with nothing marked");
    checks.Expect(driver.State().focused, "the keyboard in the box");
}

void AgreesWithColorizeText(WindowDriver &driver, Checks &checks)
{
    // The pieces provoke trouble at their seams: parts of tags, line breaks, a character of two
    // UTF-16 units, a lone surrogate and a byte order mark. A marking may also begin or end inside
    // any of them.
    const std::u16string pieces[] = {u"a", u"b", u"ab", u" ", u"\n", u"|c", u"|r", u"F", u"\U0001F525",
        std::u16string(1, char16_t {0xD800}), u"\ufeff"};
    std::mt19937 random(15122026);
    // Gives 0 to bound - 1. The bound must be at least 1, because 0 would wrap around to the
    // largest size.
    const auto below
        = [&random](std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random); };
    // The loop ends at the first failure, so the report names the round that broke and not those
    // that follow from it.
    for (int round = 0; round < 100 && checks.failures().empty(); ++round) {
        std::u16string text;
        for (std::size_t n = below(40); n > 0; --n)
            text += pieces[below(std::size(pieces))];
        driver.Paste(text);
        // The "+ 1" lets the marking start at the very end and keeps the bound valid for an empty
        // text. The marking is at most 5 units long and is cut at the end: in a text of 10, from 8
        // with a length of 5 gives 8 to 10.
        const std::size_t from = below(text.size() + 1);
        const std::size_t to = std::min(text.size(), from + below(6));
        driver.MarkWithKeyboard(from, to);
        driver.ClickInBox(MouseButton::Right);
        const std::u16string selection = text.substr(from, to - from);
        const std::string when = " in round " + std::to_string(round);
        checks.Equal(driver.Selection(), selection, "the selection" + when);

        const std::string_view button = round % 2 ? Button("Rot") : Button("Orange");
        driver.Click(button);
        const std::u16string colored = Colorized(text, selection, button);
        checks.Equal(driver.Text(), colored, "the text after the command" + when);
        // Where nothing was coloured there is no step of the command, and an undo would take back
        // something older.
        if (colored != text) {
            driver.Undo();
            checks.Equal(driver.Text(), text, "the text after undo" + when);
        }
    }
}

void PaletteColoursWithTheConfirmedColour(WindowDriver &driver, Checks &checks)
{
    // The confirmed colour is written as eight hexadecimal digits behind "|c", FF first and then
    // red, green and blue: 255, 165, 0 gives FFFFA500.
    UsePaletteOnce(driver, checks, Rgb {255, 165, 0}, u"ring of |cFFFFA500fire|r");
}

void CancelledPaletteChangesNothing(WindowDriver &driver, Checks &checks)
{
    UsePaletteOnce(driver, checks, std::nullopt, u"ring of fire");
}

void PaletteStartsFromTheLastConfirmedColour(WindowDriver &driver, Checks &checks)
{
    // UsePalette returns the colour that the dialog started from, not the answer given, so each
    // call reveals what the calls before it left behind. The cancelled second dialog must not
    // reset the green.
    const Rgb green {0, 255, 0};
    checks.Expect(driver.UsePalette(green) == Rgb {0, 0, 0}, "the first dialog starting from black");
    checks.Expect(driver.UsePalette(std::nullopt) == green, "the second dialog starting from the confirmed green");
    checks.Expect(driver.UsePalette(Rgb {255, 0, 0}) == green, "the third dialog starting from green, past a cancel");
}

void WaitCursorUntilTheBoxShowsTheResult(WindowDriver &driver, Checks &checks)
{
    bool shown = false;
    driver.StartWindow({.findOccurrences = [&driver, &shown](std::u16string_view text, std::u16string_view selection) {
        // The search runs in the middle of the command, which makes it the place to look at the
        // cursor. The real search still follows, so the command has its usual result.
        shown = driver.WaitCursorShown();
        return markup::FindOccurrences(text, selection);
    }});
    driver.Paste(u"slow and slow");
    driver.MarkWithMouse(0, 4);
    driver.BoxPaintedUnderWaitCursor();
    driver.Click(Button("Rot"));
    checks.Expect(shown, "the wait cursor while the command runs");
    // The command has no function to call because the click above has already run it. Undo and
    // redo are taken inside the loop, in this order, since a redo needs the undo before it.
    const std::pair<const char *, void (WindowDriver::*)()> steps[]
        = {{"the command", nullptr}, {"undo", &WindowDriver::Undo}, {"redo", &WindowDriver::Redo}};
    for (const auto &[step, take] : steps) {
        if (take != nullptr)
            (driver.*take)();
        checks.Expect(
            driver.BoxPaintedUnderWaitCursor(), std::string("the box painted under the wait cursor after ") + step);
        checks.Expect(!driver.WaitCursorShown(), std::string("the wait cursor gone after ") + step);
    }
    checks.Equal(driver.Text(), u"|cFFFF0000slow|r and |cFFFF0000slow|r", "the text after redo");
}

} // namespace contract
