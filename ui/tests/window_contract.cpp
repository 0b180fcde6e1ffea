#include "ui/tests/window_contract.h"

#include "markup/color_code.h"
#include "markup/colorize.h"
#include "ui/german_texts.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <random>
#include <stdexcept>
#include <utility>

namespace contract {

namespace {

// The button of the preset with that index, and the preset's code.
std::string_view PresetButton(std::size_t preset)
{
    return form1::ButtonOfPreset(preset).name;
}

std::u16string PresetCode(std::size_t preset)
{
    const std::string_view code = markup::kPresets.at(preset).code;
    return {code.begin(), code.end()};
}

std::u16string Colorized(std::u16string_view text, std::u16string_view selection, std::size_t preset)
{
    return markup::ColorizeText(text, selection, PresetCode(preset));
}

std::u16string Repeat(std::u16string_view piece, std::size_t times)
{
    std::u16string repeated;
    for (; times > 0; --times)
        repeated += piece;
    return repeated;
}

std::string Describe(const BoxState &state)
{
    char text[160];
    std::snprintf(text, sizeof text, "marking %zu-%zu, top line %zu-%zu, caret %s", state.anchor, state.caret,
        state.topLineStart, state.topLineEnd,
        state.caretOnLastLine    ? "on the last line in sight"
            : state.caretVisible ? "in sight"
                                 : "out of sight");
    return text;
}

// The text that was at the top of the box, now at `anchoredTop`, stays at the
// top, unless the caret would leave the box: then the box scrolls just as far
// as it must to show the caret.
void ExpectTopKept(Checks &checks, const BoxState &state, std::size_t anchoredTop, const std::string &when)
{
    checks.Expect(state.caretVisible, "the caret's line in sight " + when + ": " + Describe(state));
    const bool onTop = state.topLineStart <= anchoredTop && anchoredTop < state.topLineEnd;
    const bool scrolledToTheCaret = anchoredTop < state.topLineStart && state.caretOnLastLine;
    checks.Expect(onTop || scrolledToTheCaret,
        "the text at the top (now at " + std::to_string(anchoredTop) + ") kept at the top " + when + ": "
            + Describe(state));
}

// Three hundred lines, "L000: a grunt." to "L299: a grunt.".
std::u16string ThreeHundredLines()
{
    std::u16string lines;
    for (int line = 0; line < 300; ++line) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", line);
        lines += u'L';
        lines.append(number, number + 3);
        lines += u": a grunt.\n";
    }
    return lines;
}

// A text, a marking made with the mouse (or with the keyboard and taken with
// a right click), and a preset: the whole contract of one colour command,
// its undo and its redo.
struct CommandRow {
    std::string name;
    std::u16string text;
    // The position at the top of the box when the text is marked.
    std::size_t top;
    std::size_t from;
    std::size_t to;
    std::size_t preset;
    bool byMouse = true;
};

void CheckCommand(WindowDriver &driver, Checks &checks, const CommandRow &row)
{
    driver.Paste(row.text);
    driver.ScrollTo(row.top);
    if (row.byMouse) {
        driver.MarkWithMouse(row.from, row.to);
    } else {
        driver.MarkWithKeyboard(row.from, row.to);
        driver.ClickInBox(MouseButton::Right);
    }
    const std::u16string selection
        = row.text.substr(std::min(row.from, row.to), std::max(row.from, row.to) - std::min(row.from, row.to));
    checks.Equal(driver.Selection(), selection, "the selection taken at the mouse release");
    const BoxState before = driver.State();
    const markup::ColorCommand<char16_t> command(row.text, selection, PresetCode(row.preset));

    driver.Click(PresetButton(row.preset));
    const std::u16string colored = Colorized(row.text, selection, row.preset);
    checks.Equal(driver.Text(), colored, "the text after the command, ColorizeText of the text before");
    BoxState state = driver.State();
    checks.Expect(state.focused, "the keyboard in the box after the command");
    checks.Equal(state.anchor, command.ColoredPosition(before.anchor), "the marking's start after the command");
    checks.Equal(state.caret, command.ColoredPosition(before.caret), "the caret after the command");
    ExpectTopKept(checks, state, command.ColoredPosition(before.topLineStart), "after the command");
    checks.Equal(driver.TakeErrors(), {}, "error boxes");
    if (command.empty())
        return;

    driver.Undo();
    checks.Equal(driver.Text(), row.text, "the text after undo");
    state = driver.State();
    checks.Equal(state.anchor, before.anchor, "the marking's start after undo");
    checks.Equal(state.caret, before.caret, "the caret after undo");
    checks.Equal(state.topLineStart, before.topLineStart, "the line at the top after undo");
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

std::vector<CommandRow> CommandRows()
{
    const char16_t high = 0xD83D;
    const char16_t low = 0xDD25;
    std::vector<CommandRow> rows;
    for (std::size_t preset = 0; preset < markup::kPresets.size(); ++preset)
        rows.push_back(
            {"Preset" + std::string(PresetButton(preset)), u"Deals damage. Damage, damage!", 0, 6, 12, preset});
    rows.push_back({"MarkedBackwards", u"ogre and ogre", 0, 13, 9, 2});
    rows.push_back({"AcrossALineBreak", u"ab\ncd ab\ncd", 0, 1, 4, 0});
    rows.push_back({"NoBreakSpace", u"10\u00a0Gold, 10\u00a0Gold", 0, 0, 7, 0});
    rows.push_back({"Tab", u"a\tb\tc a\tb", 0, 0, 3, 0});
    rows.push_back({"Emoji", u"\U0001F525 Fire \U0001F525 fire", 0, 0, 7, 0});
    rows.push_back({"Cjk", u"\u706b\u7130\u4e4b\u738b \u706b\u7130", 0, 0, 2, 0});
    rows.push_back({"CombiningMark", u"Cafe\u0301 cafe\u0301 Cafe", 0, 6, 11, 0});
    rows.push_back({"LineSeparator", u"one\u2028two one\u2028two", 0, 0, 7, 0});
    // Unpaired surrogates, pasted from broken sources, and byte order marks,
    // which a decoder would take for a mark and drop, stay where they are.
    rows.push_back({"LoneHighSurrogate", std::u16string(u"Fire") + high + u" and fire, Fire!", 0, 0, 4, 0, false});
    rows.push_back({"LoneLowSurrogateMarked", std::u16string {low, u'x', high, low}, 0, 0, 1, 0, false});
    rows.push_back({"ByteOrderMarks", u"\ufeffHero and\ufeff Hero", 0, 1, 5, 0, false});
    rows.push_back({"ByteOrderMarkAfterALoneHigh", std::u16string(u"a") + high + u'\xFEFF' + u"a", 0, 0, 1, 0, false});
    rows.push_back({"NothingFound", u"some text", 0, 2, 2, 0});

    // The box shows line 200 at its top, and "grunt" on line 202 is marked:
    // every line above has a tag more.
    const std::u16string lines = ThreeHundredLines();
    const std::size_t line200 = lines.find(u"L200");
    const std::size_t grunt = lines.find(u"grunt", lines.find(u"L202"));
    rows.push_back({"ThreeHundredLines", lines, line200, grunt, grunt + 5, 0});
    // One occurrence in the long text: its two tag ends go in one by one,
    // where many go in with the whole text.
    const std::size_t l202 = lines.find(u"L202");
    rows.push_back({"OneOccurrenceInThreeHundredLines", lines, line200, l202, l202 + 4, 1});
    // A tooltip is one long line that the box wraps: the text at the top is
    // a place in that line, whose tags make more lines above it. A word on
    // the top line stays in sight there; one further down is pushed past the
    // bottom of the box by the tags before it, and the box follows it.
    const std::u16string paragraph = Repeat(u"fire ", 300);
    rows.push_back({"WrappedParagraphTopLine", paragraph, 500, 500, 504, 0});
    rows.push_back({"WrappedParagraph", paragraph, 500, 600, 604, 0});
    return rows;
}

// The release of every mouse button over the box takes what is marked then:
// a left click unmarks, the others leave the marking as it is.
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

// A double click marks the word alone, without the blank, the punctuation or
// the game's markup around it, or a tag end or "|n" alone (markup::WordAt);
// its release takes the marking. The row's text has the place of the click
// as "‸" in it: the mouse is on the character before it, on that character's
// half next to it, or, where the row says so, on the character after it.
struct DoubleClickRow {
    std::string name;
    std::u16string_view text;
    std::u16string_view word;
    Side side = Side::Before;
    // Whether the box wraps the word over two lines.
    bool wrapped = false;
};

// A tooltip as map makers write them: tags in lower and upper case, and
// "|n" line breaks.
constexpr std::u16string_view kTooltip = u"Summons a |cffffcc00Water Elemental|r to fight for 60 seconds.|n|nLevel 1 - "
                                         u"|cffffcc00525|r hit points, |CFF00FF00Frost|R|cffff0000Bolt|r.\n"
                                         u"Hotkey: |cffffcc00W|r";

std::u16string WithClickAt(std::u16string_view text, std::u16string_view before)
{
    std::u16string marked(text);
    return marked.insert(marked.find(before) + before.size(), u"‸");
}

void DoubleClickMarksTheWord(WindowDriver &driver, Checks &checks, const DoubleClickRow &row)
{
    const std::size_t position = row.text.find(u'‸');
    std::u16string text(row.text);
    text.erase(position, 1);
    driver.Paste(text);
    driver.ScrollTo(0);
    if (row.wrapped) {
        const BoxState state = driver.State();
        checks.Expect(state.topLineStart < position && state.topLineEnd <= position,
            "the click on the second line of the word: " + Describe(state));
    }
    driver.DoubleClickInBox(position, row.side);
    checks.Equal(driver.Selection(), row.word, "the selection after a double click");
    const BoxState state = driver.State();
    const std::size_t start = std::min(state.anchor, state.caret);
    const std::size_t end = std::max(state.anchor, state.caret);
    checks.Equal(std::u16string_view(driver.Text()).substr(start, end - start), row.word, "the marking");
}

std::vector<DoubleClickRow> DoubleClickRows()
{
    // One word longer than a line of the box, so that the box breaks it.
    constexpr std::u16string_view kLongWord
        = u"Donaudampfschifffahrtsgesellschaftskapitänswitwenrentenversicherungsanstalt";
    static const std::u16string texts[] = {
        WithClickAt(kTooltip, u"Wa"),
        WithClickAt(kTooltip, u"Water Elemental"),
        WithClickAt(kTooltip, u"|nLe"),
        WithClickAt(kTooltip, u"|CFF00FF00Fr"),
        WithClickAt(kTooltip, u"|cffffcc00Water Elemental|r to fight for 60 seconds.|n|nLevel 1 - |cff"),
        WithClickAt(kTooltip, u"Water Elemental|"),
        WithClickAt(kTooltip, u"Frost|R|cffff0000B"),
        WithClickAt(kTooltip, u"Hotkey: |cffffcc00W"),
        WithClickAt(std::u16string(kLongWord) + u" erhöht den Schaden.", kLongWord.substr(0, kLongWord.size() - 4)),
    };
    return {
        {"BehindATagsCode", texts[0], u"Water"},
        {"BeforeATagsClosing", texts[1], u"Elemental"},
        {"BehindALineBreak", texts[2], u"Level"},
        {"BetweenTwoTags", texts[3], u"Frost"},
        {"OnATagsCode", texts[4], u"|cffffcc00"},
        {"OnATagsClosing", texts[5], u"|r"},
        {"BetweenTagsInUpperAndLowerCase", texts[6], u"Bolt"},
        {"OneLetterInATag", texts[7], u"W"},
        {"WrappedWord", texts[8], kLongWord, Side::Before, true},
        {"BeforeABlank", u"75 Sch‸aden und mehr", u"Schaden"},
        {"BeforeAFullStop", u"deals da‸mage. Then", u"damage"},
        {"Umlauts", u"G‸r\u00f6\u00dfe: 12", u"Gr\u00f6\u00dfe"},
        {"CombiningMark", u"Ca‸fe\u0301 ok", u"Cafe\u0301"},
        {"OtherScript", u"\u706b‸\u7130\u4e4b\u738b \u706b\u7130", u"\u706b\u7130\u4e4b\u738b"},
        {"Underscore", u"use sn‸ake_case here", u"snake_case"},
        {"BehindTheLastLetter", u"75 Schaden‸ und mehr", u"Schaden"},
        // Values, names and emoji, as the game's texts have them.
        {"DecimalNumber", u"Deals 2‸.5 damage per second.", u"2.5"},
        {"ThousandsSeparator", u"Costs 1,0‸00 gold.", u"1,000"},
        {"Percent", u"Increases attack speed by 6.67‸%.", u"6.67%"},
        {"Multiplier", u"Deals x3.‸5 damage to Heroes.", u"x3.5"},
        {"ValuesPerLevel", u"Heals 50/7‸5/100 hit points.", u"50/75/100"},
        {"Range", u"Deals 70-‸80 damage.", u"70-80"},
        {"Apostrophe", u"You couldn'‸t stop it.", u"couldn't"},
        {"BeforeAnApostrophe", u"Goku‸'s power", u"Goku's"},
        {"BehindAnApostrophe", u"Goku'‸s power", u"Goku's", Side::After},
        {"RightSingleQuotationMark", u"The Mage\u2019‸s staff", u"Mage\u2019s"},
        {"HyphenatedName", u"A Tsufuru-‸jin warrior", u"Tsufuru-jin"},
        {"HyphenBeforeAWord", u"Summons a -c‸o worker", u"co"},
        {"EmojiFamily", u"Team \U0001F468\u200D\U0001F469\u200D\U0001F467‸ wins",
            u"\U0001F468\u200D\U0001F469\u200D\U0001F467"},
        {"EmojiWithVariationSelector", u"I \u2764\uFE0F‸ fire", u"\u2764\uFE0F"},
        {"NumberBehindACode", u"Heals |cffffcc00150‸%|r of it.", u"150%"},
        {"PercentBehindACode", u"Heals |cffffcc00150%‸|r of it.", u"150%"},
        // Where the mouse is decides, not the caret position nearest to it.
        {"RightHalfOfAClosing", u"fire|r‸ now", u"|r"},
        {"LeftHalfOfAClosing", u"fire|‸r now", u"|r", Side::After},
        {"RightHalfOfALineBreak", u"Level 1|n‸Level 2", u"|n"},
        {"LeftHalfOfALineBreak", u"Level 1|‸nLevel 2", u"|n", Side::After},
        {"RightHalfOfACode", u"|cffffcc00‸Water", u"|cffffcc00"},
        {"LeftHalfOfACode", u"|cffffcc0‸0Water", u"|cffffcc00", Side::After},
        {"OnBlanks", u"one  ‸ two", u"   "},
    };
}

// A word coloured, then double-clicked again inside its tag and coloured
// again: the tags nest.
void ColouringADoubleClickedWordAgainNests(WindowDriver &driver, Checks &checks)
{
    driver.Paste(u"Deals 20 damage.");
    driver.DoubleClickInBox(11, Side::Before);
    driver.Click(PresetButton(0));
    driver.DoubleClickInBox(driver.Text().find(u"damage") + 2, Side::Before);
    checks.Equal(driver.Selection(), u"damage", "the selection after a double click inside the tag");
    driver.Click(PresetButton(1));
    checks.Equal(driver.Text(), u"Deals 20 |cFFFF0000|cFF0000FFdamage|r|r.", "the text after Rot and Blau");
}

// Dragging on from a double-clicked word marks whole words; a mouse that
// trembles within the word keeps the word.
void DoubleClickAndDragMarksWholeWords(WindowDriver &driver, Checks &checks)
{
    const std::u16string text = u"Deals |cffffcc00fire|r damage to nearby enemies.";
    const std::size_t fire = text.find(u"fire");
    driver.Paste(text);
    driver.DoubleClickAndDrag(fire + 1, fire + 2);
    checks.Equal(driver.Selection(), u"fire", "the selection after a double click that trembles");
    driver.DoubleClickAndDrag(fire + 1, text.find(u"damage") + 2);
    checks.Equal(driver.Selection(), u"fire|r damage", "the selection after dragging on to \"damage\"");
    driver.DoubleClickAndDrag(text.find(u"nearby") + 1, fire + 1);
    checks.Equal(driver.Selection(), u"fire|r damage to nearby", "the selection after dragging back to \"fire\"");
    checks.Equal(driver.Text(), text, "the text");
}

// Each click of a double click on a colour button is a command.
void DoubleClickOnAButtonIsTwoCommands(WindowDriver &driver, Checks &checks)
{
    driver.Paste(u"word");
    driver.MarkWithMouse(0, 4);
    driver.DoubleClick(PresetButton(1));
    checks.Equal(driver.Text(), Colorized(Colorized(u"word", u"word", 1), u"word", 1), "the text");
}

void CtrlAMarksTheWholeText(WindowDriver &driver, Checks &checks)
{
    driver.Paste(u"one\ntwo");
    driver.MarkWithKeyboard(2, 2);
    driver.SelectAllWithKeys();
    const BoxState state = driver.State();
    checks.Equal(std::min(state.anchor, state.caret), std::size_t {0}, "the marking's start");
    checks.Equal(std::max(state.anchor, state.caret), std::size_t {7}, "the marking's end");
    checks.Equal(driver.Text(), u"one\ntwo", "the text");
}

void KeyboardMarkingIsNotTaken(WindowDriver &driver, Checks &checks)
{
    driver.Paste(u"foo bar");
    driver.MarkWithMouse(0, 3);
    driver.MarkWithKeyboard(4, 7);
    driver.Click(PresetButton(0));
    checks.Equal(driver.Text(), Colorized(u"foo bar", u"foo", 0), "the text");
}

// What the user sees of the text: the text itself, the marking and the line
// at the top of the box.
struct Seen {
    std::u16string text;
    std::size_t anchor;
    std::size_t caret;
    std::size_t top;
    int topY;
};

Seen Look(WindowDriver &driver)
{
    const BoxState state = driver.State();
    return {driver.Text(), state.anchor, state.caret, state.topLineStart, state.topLineY};
}

void ExpectSeen(Checks &checks, const Seen &actual, const Seen &expected, const std::string &when)
{
    checks.Equal(actual.text, expected.text, "the text " + when);
    checks.Equal(actual.anchor, expected.anchor, "the marking's start " + when);
    checks.Equal(actual.caret, expected.caret, "the caret " + when);
    checks.Equal(actual.top, expected.top, "the line at the top " + when);
    checks.Equal(static_cast<std::size_t>(actual.topY), static_cast<std::size_t>(expected.topY),
        "the pixel that line stands at " + when);
}

// Three commands with typing between them, in a long text seen from its
// middle: undo takes them back one step after another, to the start, and
// redo brings them again, to the end, each with the text, the marking and
// the view of its side.
void UndoAndRedoStepByStep(WindowDriver &driver, Checks &checks)
{
    const std::u16string lines = ThreeHundredLines();
    const auto at
        = [&lines](std::u16string_view what, std::u16string_view line) { return lines.find(what, lines.find(line)); };
    driver.Paste(lines);
    driver.ScrollTo(lines.find(u"L200"));
    // Where the user was before each step, and after it.
    std::vector<std::pair<Seen, Seen>> steps;
    const auto take = [&](const char *name, auto step) {
        const Seen before = Look(driver);
        step();
        steps.emplace_back(before, Look(driver));
        checks.Equal(driver.TakeErrors(), {}, std::string("error boxes after ") + name);
    };
    const std::size_t grunt = at(u"grunt", u"L202");
    driver.MarkWithMouse(grunt, grunt + 5);
    take("Rot", [&] { driver.Click(PresetButton(0)); });
    // Positions in the coloured text: each line above has a tag more.
    const std::size_t tag = markup::TagLength(markup::kPresets[0].code.size());
    const std::size_t endOf204 = at(u"\n", u"L204") + 205 * tag;
    driver.MarkWithKeyboard(endOf204, endOf204);
    take("typing", [&] { driver.Type(u" Ende"); });
    driver.MarkWithMouse(endOf204 + 1, endOf204 + 5);
    take("Blau", [&] { driver.Click(PresetButton(1)); });
    const std::size_t startOf205 = endOf204 + 1 + 4 + tag + 1;
    driver.MarkWithKeyboard(startOf205, startOf205);
    take("typing", [&] { driver.Type(u"!"); });
    driver.MarkWithMouse(startOf205, startOf205 + 5);
    take("Gelb", [&] { driver.Click(PresetButton(4)); });
    checks.Expect(steps.back().second.text.find(u"|cFFFFFF00!L205|r") != std::u16string::npos,
        "the last command coloured \"!L205\": " + Printable(steps.back().second.text.substr(startOf205)));

    for (std::size_t step = steps.size(); step-- > 0;) {
        driver.Undo();
        ExpectSeen(checks, Look(driver), steps[step].first, "after undo of step " + std::to_string(step + 1));
    }
    for (std::size_t step = 0; step < steps.size(); ++step) {
        driver.Redo();
        ExpectSeen(checks, Look(driver), steps[step].second, "after redo of step " + std::to_string(step + 1));
    }
    checks.Equal(driver.TakeErrors(), {}, "error boxes");
}

// Typing right behind a command is a step of its own.
void TypingBehindACommandIsAStepOfItsOwn(WindowDriver &driver, Checks &checks)
{
    const std::u16string lines = ThreeHundredLines();
    driver.Paste(lines);
    driver.ScrollTo(0);
    driver.MarkWithMouse(8, 13);
    driver.Click(PresetButton(0));
    const std::u16string colored = Colorized(lines, u"grunt", 0);
    driver.MarkWithKeyboard(colored.size(), colored.size());
    driver.Type(u" Ende");
    checks.Equal(driver.Text(), colored + u" Ende", "the text after typing");
    driver.Undo();
    checks.Equal(driver.Text(), colored, "the text after one undo");
    driver.Undo();
    checks.Equal(driver.Text(), lines, "the text after two");
    driver.Redo();
    checks.Equal(driver.Text(), colored, "the text after one redo");
    driver.Redo();
    checks.Equal(driver.Text(), colored + u" Ende", "the text after two");
}

// A paste and the command after it are two steps.
void PasteThenCommand(WindowDriver &driver, Checks &checks)
{
    driver.Type(u"old");
    const std::u16string tooltip(kTooltip);
    driver.Paste(tooltip);
    const std::size_t water = tooltip.find(u"Water");
    driver.MarkWithMouse(water, water + 5);
    driver.Click(PresetButton(2));
    const std::u16string colored = Colorized(tooltip, u"Water", 2);
    checks.Equal(driver.Text(), colored, "the text after the command");
    driver.Undo();
    checks.Equal(driver.Text(), tooltip, "the text after one undo");
    driver.Undo();
    checks.Equal(driver.Text(), u"old", "the text after two");
    driver.Redo();
    driver.Redo();
    checks.Equal(driver.Text(), colored, "the text after two redos");
}

// A command that ends in an error leaves the history as it was: undo and
// redo go on through the steps before it.
void HistoryGoesOnAfterAnError(WindowDriver &driver, Checks &checks)
{
    int searches = 0;
    driver.StartWindow({.findOccurrences = [&searches](std::u16string_view text, std::u16string_view selection) {
        if (++searches == 2)
            throw std::runtime_error("Zu viele Fundstellen");
        return markup::FindOccurrences(text, selection);
    }});
    driver.Paste(u"ogre and ogre");
    driver.MarkWithMouse(0, 4);
    driver.Click(PresetButton(0));
    const std::u16string red = Colorized(u"ogre and ogre", u"ogre", 0);
    driver.Click(PresetButton(1));
    checks.Equal(driver.TakeErrors(), {"Zu viele Fundstellen"}, "error boxes");
    checks.Equal(driver.Text(), red, "the text after the error");
    driver.Undo();
    checks.Equal(driver.Text(), u"ogre and ogre", "the text after undo");
    driver.Redo();
    checks.Equal(driver.Text(), red, "the text after redo");
    driver.Click(PresetButton(1));
    driver.Undo();
    checks.Equal(driver.Text(), red, "the text after a command and its undo");
}

// Insert switches to overtyping: what is typed takes the place of what stands
// behind the caret, though not of a line break, and the run is one step;
// Insert again goes back to inserting.
void OvertypingIsOneStep(WindowDriver &driver, Checks &checks)
{
    driver.Paste(u"abcdef\nxy");
    driver.MarkWithKeyboard(2, 2);
    driver.PressInsert();
    driver.Type(u"XY");
    checks.Equal(driver.Text(), u"abXYef\nxy", "the text after overtyping two characters");
    driver.Type(u"ZZZ");
    checks.Equal(driver.Text(), u"abXYZZZ\nxy", "the text after overtyping up to the line break");
    driver.PressInsert();
    driver.MarkWithKeyboard(0, 0);
    driver.Type(u"-");
    checks.Equal(driver.Text(), u"-abXYZZZ\nxy", "the text after inserting again");
    driver.Undo();
    driver.Undo();
    const BoxState state = driver.State();
    checks.Equal(driver.Text(), u"abcdef\nxy", "the text after two undos");
    checks.Equal(state.caret, std::size_t {2}, "the caret after two undos");
    driver.Redo();
    checks.Equal(driver.Text(), u"abXYZZZ\nxy", "the text after redo");
}

// What an input method puts in is a step of its own between the typing
// before and after it.
void InputMethodTextIsAStepOfItsOwn(WindowDriver &driver, Checks &checks)
{
    driver.Type(u"Feuer: ");
    driver.CommitThroughInputMethod(u"\u706b\u7130");
    driver.Type(u"!");
    checks.Equal(driver.Text(), u"Feuer: \u706b\u7130!", "the text");
    const std::u16string_view steps[] = {u"Feuer: \u706b\u7130", u"Feuer: ", u""};
    for (const std::u16string_view expected : steps) {
        driver.Undo();
        checks.Equal(driver.Text(), expected, "the text after undo");
    }
    for (int redo = 0; redo < 3; ++redo)
        driver.Redo();
    checks.Equal(driver.Text(), u"Feuer: \u706b\u7130!", "the text after three redos");
}

// The box's context menu offers undo and redo where there is a step to take,
// and greys them where there is none.
void ContextMenuOffersUndoWhereThereIsAStep(WindowDriver &driver, Checks &checks)
{
    const auto expect = [&](UndoEntries expected, const char *when) {
        const UndoEntries entries = driver.ContextMenuUndoEntries();
        checks.Expect(entries == expected,
            std::string("undo ") + (expected.undo ? "offered" : "greyed") + " and redo "
                + (expected.redo ? "offered" : "greyed") + " " + when);
    };
    expect({false, false}, "in a new window");
    driver.Paste(u"ogre and ogre");
    driver.MarkWithMouse(0, 4);
    driver.Click(PresetButton(0));
    expect({true, false}, "after a paste and a command");
    driver.Undo();
    expect({true, true}, "after one undo");
    driver.Undo();
    expect({false, true}, "after undoing everything");
    driver.Redo();
    driver.Redo();
    expect({true, false}, "after redoing everything");
    checks.Equal(driver.Text(), Colorized(u"ogre and ogre", u"ogre", 0), "the text");
}

// Beyond its limit the history forgets its oldest steps: undo goes back as far
// as the history remembers, and no further.
void UndoStopsWhereTheHistoryForgot(WindowDriver &driver, Checks &checks)
{
    driver.StartWindow({.undoByteLimit = 64 << 10});
    driver.Paste(u"small");
    // Larger than the limit on its own: the paste before it is forgotten.
    const std::u16string large = Repeat(u"fire\n", 8'000);
    driver.Paste(large);
    driver.ScrollTo(0);
    driver.MarkWithMouse(0, 4);
    // With the large paste that it follows, more than the limit: the paste
    // is forgotten too.
    driver.Click(PresetButton(0));
    const std::u16string colored = Colorized(large, u"fire", 0);
    checks.Equal(driver.Text(), colored, "the text after the command");
    driver.Undo();
    checks.Equal(driver.Text(), large, "the text after undo");
    driver.Undo();
    checks.Equal(driver.Text(), large, "the text after an undo with no step left");
    driver.Redo();
    checks.Equal(driver.Text(), colored, "the text after redo");
}

// Where there is not the memory for an undo or a redo, the text, the marking
// and the view stay as they are and an error box names the step; once there
// is memory again, the history goes on.
void RefusedUndoAndRedoKeepTheText(WindowDriver &driver, Checks &checks)
{
    bool starved = false;
    driver.StartWindow({.haveMemory = [&starved](std::span<const std::size_t>) { return !starved; }});
    const std::u16string lines = ThreeHundredLines();
    driver.Paste(lines);
    driver.ScrollTo(lines.find(u"L200"));
    const std::size_t grunt = lines.find(u"grunt", lines.find(u"L202"));
    driver.MarkWithMouse(grunt, grunt + 5);
    driver.Click(PresetButton(0));
    const Seen colored = Look(driver);

    starved = true;
    driver.Undo();
    checks.Equal(driver.TakeErrors(), {std::string(form1::kUndoRefused)}, "error boxes after undo");
    ExpectSeen(checks, Look(driver), colored, "after the refused undo");
    starved = false;
    driver.Undo();
    checks.Equal(driver.Text(), lines, "the text after undo with memory");
    const Seen undone = Look(driver);

    starved = true;
    driver.Redo();
    checks.Equal(driver.TakeErrors(), {std::string(form1::kRedoRefused)}, "error boxes after redo");
    ExpectSeen(checks, Look(driver), undone, "after the refused redo");
    starved = false;
    driver.Redo();
    checks.Equal(driver.Text(), colored.text, "the text after redo with memory");
}

void ColouringAgainNests(WindowDriver &driver, Checks &checks)
{
    driver.Paste(u"word");
    driver.MarkWithMouse(0, 4);
    driver.Click(PresetButton(0));
    driver.Click(PresetButton(1));
    const std::u16string red = Colorized(u"word", u"word", 0);
    checks.Equal(driver.Text(), Colorized(red, u"word", 1), "the text after Rot and Blau");
    driver.Undo();
    checks.Equal(driver.Text(), red, "the text after undo");
}

// A command that finds nothing to colour changes neither the text nor what
// undo takes back, and gives the keyboard back to the box.
void NothingToColourLeavesTheHistory(WindowDriver &driver, Checks &checks)
{
    driver.Paste(u"foo bar");
    driver.MarkWithMouse(4, 7);
    driver.Type(u"z");
    driver.Click(PresetButton(0));
    checks.Equal(driver.Text(), u"foo z", "the text after the command");
    checks.Expect(driver.State().focused, "the keyboard in the box after the command");
    // Typing over the marking is one step, which the command left the last.
    driver.Undo();
    checks.Equal(driver.Text(), u"foo bar", "the text after undo");
    driver.Undo();
    checks.Equal(driver.Text(), u"", "the text after a second undo");
}

void EmptySelectionChangesNothing(WindowDriver &driver, Checks &checks)
{
    driver.Paste(u"foo bar");
    driver.Click(PresetButton(0));
    checks.Equal(driver.Text(), u"foo bar", "the text with nothing ever marked");
    driver.MarkWithMouse(2, 2);
    checks.Equal(driver.Selection(), u"", "the selection after a click");
    driver.Click(PresetButton(5));
    checks.Equal(driver.Text(), u"foo bar", "the text with nothing marked");
    checks.Expect(driver.State().focused, "the keyboard in the box");
}

// Random texts and markings: the box holds exactly what ColorizeText makes of
// its text, and undo gives the text back.
void AgreesWithColorizeText(WindowDriver &driver, Checks &checks)
{
    const std::u16string pieces[] = {u"a", u"b", u"ab", u" ", u"\n", u"|c", u"|r", u"F", u"\U0001F525",
        std::u16string(1, char16_t {0xD800}), u"\ufeff"};
    std::mt19937 random(15122026);
    const auto below
        = [&random](std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random); };
    for (int round = 0; round < 100 && checks.failures().empty(); ++round) {
        std::u16string text;
        for (std::size_t n = below(40); n > 0; --n)
            text += pieces[below(std::size(pieces))];
        driver.Paste(text);
        const std::size_t from = below(text.size() + 1);
        const std::size_t to = std::min(text.size(), from + below(6));
        driver.MarkWithKeyboard(from, to);
        driver.ClickInBox(MouseButton::Right);
        const std::u16string selection = text.substr(from, to - from);
        const std::string when = " in round " + std::to_string(round);
        checks.Equal(driver.Selection(), selection, "the selection" + when);

        const std::size_t preset = round % 2 ? 0 : 5;
        driver.Click(PresetButton(preset));
        const std::u16string colored = Colorized(text, selection, preset);
        checks.Equal(driver.Text(), colored, "the text after the command" + when);
        if (colored != text) {
            driver.Undo();
            checks.Equal(driver.Text(), text, "the text after undo" + when);
        }
    }
}

void CaretInAnOccurrenceKeepsItsPlaceInTheWord(WindowDriver &driver, Checks &checks)
{
    const std::u16string text = u"grunt and grunt";
    driver.Paste(text);
    driver.MarkWithMouse(0, 5);
    // The caret before the "u" of the second "grunt".
    driver.MarkWithKeyboard(12, 12);
    driver.Click(PresetButton(1));
    const std::size_t caret = markup::ColorCommand<char16_t>(text, u"grunt", PresetCode(1)).ColoredPosition(12);
    checks.Equal(driver.State().caret, caret, "the caret");
    checks.Equal(driver.Text().substr(caret, 1), u"u", "the character behind the caret");
}

// "Farbe aus Palette", answered with a colour or cancelled: the dialog
// starts from black, and the text is coloured with the answer, or stays.
void UsePaletteOnce(WindowDriver &driver, Checks &checks, std::optional<Rgb> answer, std::u16string_view expected)
{
    driver.Paste(u"ring of fire");
    driver.MarkWithMouse(8, 12);
    const Rgb start = driver.UsePalette(answer);
    checks.Expect(start == Rgb {0, 0, 0}, "the colour dialog starting from black");
    checks.Equal(driver.Text(), expected, "the text");
    checks.Equal(driver.Selection(), u"fire", "the selection");
    checks.Expect(driver.State().focused, "the keyboard in the box");
}

void PaletteStartsFromTheLastConfirmedColour(WindowDriver &driver, Checks &checks)
{
    const Rgb green {0, 255, 0};
    checks.Expect(driver.UsePalette(green) == Rgb {0, 0, 0}, "the first dialog starting from black");
    checks.Expect(driver.UsePalette(std::nullopt) == green, "the second dialog starting from the confirmed green");
    checks.Expect(driver.UsePalette(Rgb {255, 0, 0}) == green, "the third dialog starting from green, past a cancel");
}

// An error in a command: its message in an error box, the text as it was,
// the keyboard in the box, and the program going on.
void ErrorKeepsTheText(WindowDriver &driver, Checks &checks, bool outOfMemory)
{
    driver.StartWindow(
        {.findOccurrences = [outOfMemory](std::u16string_view, std::u16string_view) -> std::vector<std::size_t> {
            if (outOfMemory)
                throw std::bad_alloc();
            throw std::runtime_error("Zu viele Fundstellen");
        }});
    driver.Paste(u"keep me");
    driver.MarkWithMouse(0, 4);
    driver.Click(PresetButton(0));
    checks.Equal(driver.TakeErrors(),
        {outOfMemory ? std::string(form1::kOutOfMemory) : std::string("Zu viele Fundstellen")}, "error boxes");
    checks.Equal(driver.Text(), u"keep me", "the text");
    checks.Expect(driver.State().focused, "the keyboard in the box");
    driver.MarkWithKeyboard(7, 7);
    driver.Type(u"!");
    checks.Equal(driver.Text(), u"keep me!", "the text typed on");
}

// An error in a command from the colour dialog: its error box opens over the
// window, as the others do, though the dialog has just closed.
void ErrorAfterThePaletteShowsOverTheWindow(WindowDriver &driver, Checks &checks)
{
    driver.StartWindow({.findOccurrences = [](std::u16string_view, std::u16string_view) -> std::vector<std::size_t> {
        throw std::runtime_error("Zu viele Fundstellen");
    }});
    driver.Paste(u"keep me");
    driver.MarkWithMouse(0, 4);
    driver.UsePalette(Rgb {255, 165, 0});
    checks.Equal(driver.TakeErrors(), {"Zu viele Fundstellen"}, "error boxes");
    checks.Equal(driver.Text(), u"keep me", "the text");
}

// The wait cursor shows from the start of a command, an undo or a redo until
// the box has painted its result, and goes then.
void WaitCursorUntilTheBoxShowsTheResult(WindowDriver &driver, Checks &checks)
{
    bool shown = false;
    driver.StartWindow({.findOccurrences = [&driver, &shown](std::u16string_view text, std::u16string_view selection) {
        shown = driver.WaitCursorShown();
        return markup::FindOccurrences(text, selection);
    }});
    driver.Paste(u"slow and slow");
    driver.MarkWithMouse(0, 4);
    driver.BoxPaintedUnderWaitCursor();
    driver.Click(PresetButton(0));
    checks.Expect(shown, "the wait cursor while the command runs");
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

void KeyPressesTheFocusedButton(WindowDriver &driver, Checks &checks, Key key)
{
    driver.Paste(u"Orc Orc");
    driver.MarkWithMouse(0, 3);
    driver.Press(PresetButton(0), key);
    checks.Equal(driver.Text(), Colorized(u"Orc Orc", u"Orc", 0), "the text");
    checks.Expect(driver.State().focused, "the keyboard back in the box");
}

void RapidRepeatedClicks(WindowDriver &driver, Checks &checks)
{
    driver.Paste(u"Archmage");
    driver.MarkWithMouse(0, 8);
    std::u16string expected = u"Archmage";
    for (int click = 0; click < 50; ++click) {
        const std::size_t preset = click % 2;
        driver.Click(PresetButton(preset));
        expected = Colorized(expected, u"Archmage", preset);
    }
    checks.Equal(driver.Text(), expected, "the text after fifty clicks");
}

// A whole string file of a map, 2 MB.
void TwoMegabyteStringFile(WindowDriver &driver, Checks &checks)
{
    std::u16string text;
    for (int line = 0; text.size() < 2'000'000; ++line) {
        const std::string number = std::to_string(line);
        text += u"Line ";
        text.append(number.begin(), number.end());
        text += u": the footman attacks the grunt for 12 damage.\n";
    }
    driver.Paste(text);
    driver.ScrollTo(0);
    driver.MarkWithMouse(12, 19);
    checks.Equal(driver.Selection(), u"footman", "the selection");
    driver.Click(PresetButton(2));
    checks.Equal(driver.Text(), Colorized(text, u"footman", 2), "the text");
    driver.Undo();
    checks.Equal(driver.Text(), text, "the text after undo");
}

void LongLineWithoutBreaks(WindowDriver &driver, Checks &checks)
{
    std::u16string text;
    for (int word = 0; text.size() < driver.LongLineLength(); ++word)
        text += word % 100 == 0 ? u"gold " : u"lumber ";
    driver.Paste(text);
    driver.ScrollTo(0);
    driver.MarkWithMouse(0, 4);
    checks.Equal(driver.Selection(), u"gold", "the selection");
    driver.Click(PresetButton(4));
    checks.Equal(driver.Text(), Colorized(text, u"gold", 4), "the text");
}

// A marking of many lines, as a user makes it in a long text.
void HundredThousandCharacterSelection(WindowDriver &driver, Checks &checks)
{
    std::u16string piece;
    for (int i = 0; piece.size() < 100'000; ++i)
        piece += i % 80 == 79 ? u'\n' : static_cast<char16_t>(u'a' + i % 26);
    const std::u16string text = piece + u"\n--\n" + piece + u"\n" + piece.substr(0, 99'999);
    driver.Paste(text);
    driver.MarkWithKeyboard(0, piece.size());
    driver.ClickInBox(MouseButton::Right);
    checks.Equal(driver.Selection().size(), piece.size(), "the selection's length");
    driver.Click(PresetButton(3));
    checks.Equal(driver.Text(), Colorized(text, piece, 3), "the text");
}

// Each control where the layout puts it, with its caption, in the layout's
// font. A label may grow to show its whole text; a button's caption fits.
void ControlsStandWhereTheLayoutPutsThem(WindowDriver &driver, Checks &checks)
{
    for (const form1::Control &expected : form1::kControls) {
        const std::string name(expected.name);
        const ControlView control = driver.Control(expected.name);
        const form1::Rect &bounds = control.bounds;
        checks.Equal(control.caption, expected.caption, name + "'s caption");
        checks.Expect(bounds.left == expected.bounds.left && bounds.top == expected.bounds.top
                && bounds.height == expected.bounds.height,
            name + " at the layout's place and height");
        checks.Equal(control.fontName, form1::kFontName, name + "'s font");
        checks.Equal(static_cast<std::size_t>(control.fontPixelHeight),
            static_cast<std::size_t>(form1::FontPixelHeight()), name + "'s font height");
        if (expected.kind == form1::Kind::Label) {
            checks.Expect(bounds.width >= std::max(expected.bounds.width, control.captionWidth),
                name + " as wide as the layout and its caption");
            checks.Expect(bounds.left + bounds.width <= form1::kClientArea.width, name + " inside the window");
        } else {
            checks.Equal(static_cast<std::size_t>(bounds.width), static_cast<std::size_t>(expected.bounds.width),
                name + "'s width");
        }
        if (expected.kind == form1::Kind::Button)
            checks.Expect(control.captionWidth < bounds.width - 8, name + "'s caption fitting with room to spare");
    }
}

// Tab goes from the box through the controls in the layout's order and round
// again, Shift+Tab back; neither types into the box.
void TabFollowsTheLayoutsOrder(WindowDriver &driver, Checks &checks)
{
    constexpr auto order = form1::TabOrder();
    checks.Equal(driver.FocusedControl(), order.front(), "the focus at the start");
    for (std::size_t presses = 1; presses <= order.size(); ++presses) {
        driver.PressTab(false);
        checks.Equal(driver.FocusedControl(), order[presses % order.size()],
            "the focus after " + std::to_string(presses) + " presses of Tab");
    }
    driver.PressTab(true);
    checks.Equal(driver.FocusedControl(), order.back(), "the focus after Shift+Tab");
    checks.Equal(driver.Text(), u"", "the text");
}

// What a screen reader reads: "Text:" for the box, and each button's caption.
void ScreenReadersReadTheNames(WindowDriver &driver, Checks &checks)
{
    for (const form1::Control &control : form1::kControls) {
        if (control.kind == form1::Kind::Label)
            continue;
        const std::string_view expected
            = control.kind == form1::Kind::Memo ? form1::Named("Label2").caption : control.caption;
        checks.Equal(driver.Control(control.name).accessibleName, expected, std::string(control.name) + "'s name");
    }
}

std::vector<Case> MakeCases()
{
    std::vector<Case> cases;
    for (CommandRow &row : CommandRows()) {
        std::string name = "Command" + row.name;
        cases.push_back({std::move(name),
            [row = std::move(row)](WindowDriver &driver, Checks &checks) { CheckCommand(driver, checks, row); }});
    }
    const std::pair<const char *, MouseButton> buttons[] = {{"Left", MouseButton::Left}, {"Right", MouseButton::Right},
        {"Middle", MouseButton::Middle}, {"Back", MouseButton::Back}, {"Forward", MouseButton::Forward}};
    for (const auto &[name, button] : buttons) {
        cases.push_back({std::string("ReleaseOf") + name + "ButtonTakesTheMarking",
            [button = button](
                WindowDriver &driver, Checks &checks) { ReleaseTakesTheMarking(driver, checks, button); }});
    }
    for (DoubleClickRow &row : DoubleClickRows()) {
        std::string name = "DoubleClick" + row.name;
        cases.push_back({std::move(name), [row = std::move(row)](WindowDriver &driver, Checks &checks) {
                             DoubleClickMarksTheWord(driver, checks, row);
                         }});
    }
    // Cases that start their window themselves say so (true).
    const Case scenarios[] = {
        {"ControlsStandWhereTheLayoutPutsThem", ControlsStandWhereTheLayoutPutsThem},
        {"TabFollowsTheLayoutsOrder", TabFollowsTheLayoutsOrder},
        {"ScreenReadersReadTheNames", ScreenReadersReadTheNames},
        {"DoubleClickOnAButtonIsTwoCommands", DoubleClickOnAButtonIsTwoCommands},
        {"CtrlAMarksTheWholeText", CtrlAMarksTheWholeText},
        {"KeyboardMarkingIsNotTaken", KeyboardMarkingIsNotTaken},
        {"ColouringAgainNests", ColouringAgainNests},
        {"OvertypingIsOneStep", OvertypingIsOneStep},
        {"InputMethodTextIsAStepOfItsOwn", InputMethodTextIsAStepOfItsOwn},
        {"ContextMenuOffersUndoWhereThereIsAStep", ContextMenuOffersUndoWhereThereIsAStep},
        {"UndoStopsWhereTheHistoryForgot", UndoStopsWhereTheHistoryForgot, true},
        {"RefusedUndoAndRedoKeepTheText", RefusedUndoAndRedoKeepTheText, true},
        {"UndoAndRedoStepByStep", UndoAndRedoStepByStep},
        {"TypingBehindACommandIsAStepOfItsOwn", TypingBehindACommandIsAStepOfItsOwn},
        {"PasteThenCommand", PasteThenCommand},
        {"HistoryGoesOnAfterAnError", HistoryGoesOnAfterAnError, true},
        {"ColouringADoubleClickedWordAgainNests", ColouringADoubleClickedWordAgainNests},
        {"DoubleClickAndDragMarksWholeWords", DoubleClickAndDragMarksWholeWords},
        {"NothingToColourLeavesTheHistory", NothingToColourLeavesTheHistory},
        {"EmptySelectionChangesNothing", EmptySelectionChangesNothing},
        {"AgreesWithColorizeText", AgreesWithColorizeText},
        {"CaretInAnOccurrenceKeepsItsPlaceInTheWord", CaretInAnOccurrenceKeepsItsPlaceInTheWord},
        {"PaletteColoursWithTheConfirmedColour",
            [](WindowDriver &driver, Checks &checks) {
                UsePaletteOnce(driver, checks, Rgb {255, 165, 0}, u"ring of |cFFFFA500fire|r");
            }},
        {"CancelledPaletteChangesNothing",
            [](WindowDriver &driver, Checks &checks) {
                UsePaletteOnce(driver, checks, std::nullopt, u"ring of fire");
            }},
        {"PaletteStartsFromTheLastConfirmedColour", PaletteStartsFromTheLastConfirmedColour},
        {"ErrorKeepsTheText", [](WindowDriver &driver, Checks &checks) { ErrorKeepsTheText(driver, checks, false); },
            true},
        {"OutOfMemoryKeepsTheText",
            [](WindowDriver &driver, Checks &checks) { ErrorKeepsTheText(driver, checks, true); }, true},
        {"ErrorAfterThePaletteShowsOverTheWindow", ErrorAfterThePaletteShowsOverTheWindow, true},
        {"WaitCursorUntilTheBoxShowsTheResult", WaitCursorUntilTheBoxShowsTheResult, true},
        {"SpacePressesTheFocusedButton",
            [](WindowDriver &driver, Checks &checks) { KeyPressesTheFocusedButton(driver, checks, Key::Space); }},
        {"ReturnPressesTheFocusedButton",
            [](WindowDriver &driver, Checks &checks) { KeyPressesTheFocusedButton(driver, checks, Key::Return); }},
        {"RapidRepeatedClicks", RapidRepeatedClicks},
        {"TwoMegabyteStringFile", TwoMegabyteStringFile},
        {"LongLineWithoutBreaks", LongLineWithoutBreaks},
        {"HundredThousandCharacterSelection", HundredThousandCharacterSelection},
    };
    cases.insert(cases.end(), std::begin(scenarios), std::end(scenarios));
    return cases;
}

} // namespace

void Checks::Expect(bool condition, std::string_view what)
{
    if (!condition)
        failures_.push_back("expected " + std::string(what));
}

void Checks::Equal(std::u16string_view actual, std::u16string_view expected, std::string_view what)
{
    if (actual != expected)
        failures_.push_back(
            std::string(what) + ": \"" + Printable(actual) + "\", expected \"" + Printable(expected) + "\"");
}

void Checks::Equal(std::string_view actual, std::string_view expected, std::string_view what)
{
    if (actual != expected)
        failures_.push_back(
            std::string(what) + ": \"" + std::string(actual) + "\", expected \"" + std::string(expected) + "\"");
}

void Checks::Equal(std::size_t actual, std::size_t expected, std::string_view what)
{
    if (actual != expected)
        failures_.push_back(
            std::string(what) + ": " + std::to_string(actual) + ", expected " + std::to_string(expected));
}

void Checks::Equal(
    const std::vector<std::string> &actual, const std::vector<std::string> &expected, std::string_view what)
{
    const auto join = [](const std::vector<std::string> &lines) {
        std::string joined;
        for (const std::string &line : lines)
            joined += "[" + line + "]";
        return joined.empty() ? std::string("none") : joined;
    };
    if (actual != expected)
        failures_.push_back(std::string(what) + ": " + join(actual) + ", expected " + join(expected));
}

std::span<const Case> Cases()
{
    static const std::vector<Case> cases = MakeCases();
    return cases;
}

std::vector<std::string> Run(const Case &contractCase, WindowDriver &driver)
{
    Checks checks;
    if (!contractCase.startsItsWindow)
        driver.StartWindow();
    contractCase.run(driver, checks);
    checks.Equal(driver.TakeErrors(), {}, "error boxes at the end");
    return checks.failures();
}

std::string Printable(std::u16string_view text)
{
    constexpr std::size_t kShown = 120;
    std::string printable;
    for (std::size_t i = 0; i < std::min(text.size(), kShown); ++i) {
        const char16_t unit = text[i];
        if (unit == u'\n') {
            printable += "\\n";
        } else if (unit >= 0x20 && unit < 0x7F) {
            printable += static_cast<char>(unit);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(unit));
            printable += escape;
        }
    }
    if (text.size() > kShown)
        printable += "... (" + std::to_string(text.size()) + " in all)";
    return printable;
}

} // namespace contract
