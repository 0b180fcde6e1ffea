#include "ui/tests/window_contract.h"

#include "ui/tests/contract_cases.h"
#include "ui/tests/contract_helpers.h"

#include <cstdio>
#include <utility>

/*
 * Every case of the contract, theme by theme, in the order that the tests
 * run them: the rows of a theme's table, each a case named by the table and
 * the row, then the theme's cases of their own, each with what it checks.
 * The code of a theme's cases is in contract_<theme>.cpp.
 */

namespace contract {

namespace {

// The run of a case that hands `argument` (a row, a mouse button, a key) to
// `check`.
template <typename Check, typename Argument>
std::function<void(WindowDriver &, Checks &)> With(Check check, Argument argument);

// Each row of a table as a case, named `prefix` and the row's name.
template <typename Row, typename Check>
void AddRows(std::vector<Case> &cases, std::string_view prefix, std::vector<Row> rows, Check check);

// Commands: a text, a marking and a colour button; the command's text (what
// ColorizeText makes of the text), marking, view and keyboard, then its undo
// and its redo, each with the same (CheckCommand). Each row is the case
// "Command" and its name.
std::vector<CommandRow> CommandRows()
{
    std::vector<CommandRow> rows;
    // Each colour button, with its own colour.
    for (std::size_t preset = 0; preset < markup::kPresets.size(); ++preset) {
        const std::string_view button = form1::ButtonOfPreset(preset).name;
        rows.push_back(
            {.name = "Preset" + std::string(button), .text = u"Deals «damage». Damage, damage!", .button = button});
    }
    const std::u16string lines = ThreeHundredLines();
    const std::u16string letters = LinesOfLetters(100'000);
    rows.insert(rows.end(),
        {
            {.name = "MarkedBackwards",
                .text = u"ogre and «ogre»",
                .button = Button("Teal"),
                .marking = Marking::DraggedBackwards},
            {.name = "AcrossALineBreak", .text = u"a«b\nc»d ab\ncd"},
            {.name = "NoBreakSpace", .text = u"«10\u00a0Gold», 10\u00a0Gold"},
            {.name = "Tab", .text = u"«a\tb»\tc a\tb"},
            {.name = "Emoji", .text = u"«\U0001F525 Fire» \U0001F525 fire"},
            {.name = "Cjk", .text = u"«\u706b\u7130»\u4e4b\u738b \u706b\u7130"},
            {.name = "CombiningMark", .text = u"Cafe\u0301 «cafe\u0301» Cafe"},
            {.name = "LineSeparator", .text = u"«one\u2028two» one\u2028two"},
            // Unpaired surrogates (\xD83D, \xDD25), pasted from broken sources,
            // and byte order marks, which a decoder would take for a mark and
            // drop, stay where they are.
            {.name = "LoneHighSurrogate", .text = u"«Fire»\xD83D and fire, Fire!", .marking = Marking::Keyed},
            {.name = "LoneLowSurrogateMarked", .text = u"«\xDD25»x\xD83D\xDD25", .marking = Marking::Keyed},
            {.name = "ByteOrderMarks", .text = u"\uFEFF«Hero» and\uFEFF Hero", .marking = Marking::Keyed},
            {.name = "ByteOrderMarkAfterALoneHigh", .text = u"«a»\xD83D\uFEFFa", .marking = Marking::Keyed},
            {.name = "NothingFound", .text = u"so«»me text"},
            // Line 200 at the top of the box, and "grunt" on line 202 marked:
            // every line above has a tag more.
            {.name = "ThreeHundredLines", .text = Marked(lines, {u"⊤L200", u"L202: a «grunt»"})},
            // One occurrence in the long text: its two tag ends go in one by
            // one, where many go in with the whole text.
            {.name = "OneOccurrenceInThreeHundredLines",
                .text = Marked(lines, {u"⊤L200", u"«L202»"}),
                .button = Button("Blau")},
            // A tooltip is one long line that the box wraps: the text at the
            // top is a place in that line, whose tags make more lines above
            // it. A word on the top line stays in sight there; one further
            // down is pushed past the bottom of the box by the tags before
            // it, and the box follows it.
            {.name = "WrappedParagraphTopLine", .text = Repeat(u"fire ", 100) + u"⊤«fire» " + Repeat(u"fire ", 199)},
            {.name = "WrappedParagraph",
                .text = Repeat(u"fire ", 100) + u"⊤" + Repeat(u"fire ", 20) + u"«fire» " + Repeat(u"fire ", 179)},
            // A whole string file of a map, 2 MB.
            {.name = "TwoMegabyteStringFile",
                .text = Marked(StringFile(), {u"Line 0: the «footman»"}),
                .button = Button("Teal")},
            // One line as long as the box may be given, "gold" every hundredth
            // word.
            {.name = "LongLineWithoutBreaks",
                .text = u"«gold» " + Repeat(u"lumber ", 99),
                .button = Button("Gelb"),
                .repeatedToLongLineLength = true},
            // A marking of many lines, as a user makes it in a long text.
            {.name = "HundredThousandCharacterSelection",
                .text = u"«" + letters + u"»\n--\n" + letters + u"\n" + letters.substr(0, 99'999),
                .button = Button("Lila"),
                .marking = Marking::Keyed},
        });
    return rows;
}

// Double clicks: the word that a double click marks, alone, without the
// blank, the punctuation or the game's markup around it, or a tag end or
// "|n" alone (markup::WordAt); the selection that its release takes is the
// word (DoubleClickMarksTheWord). Each row is the case "DoubleClick" and its
// name.
std::vector<DoubleClickRow> DoubleClickRows()
{
    return {
        {.name = "BehindATagsCode", .text = Marked(kTooltip, {u"|cffffcc00«Wa‸ter»"})},
        {.name = "BeforeATagsClosing", .text = Marked(kTooltip, {u"Water «Elemental‸»|r"})},
        {.name = "BehindALineBreak", .text = Marked(kTooltip, {u"|n«Le‸vel» 1"})},
        {.name = "BetweenTwoTags", .text = Marked(kTooltip, {u"|CFF00FF00«Fr‸ost»|R"})},
        {.name = "OnATagsCode", .text = Marked(kTooltip, {u"Level 1 - «|cff‸ffcc00»525"})},
        {.name = "OnATagsClosing", .text = Marked(kTooltip, {u"Elemental«|‸r»"})},
        {.name = "BetweenTagsInUpperAndLowerCase", .text = Marked(kTooltip, {u"Frost|R|cffff0000«B‸olt»|r"})},
        {.name = "OneLetterInATag", .text = Marked(kTooltip, {u"Hotkey: |cffffcc00«W‸»|r"})},
        // One word longer than a line of the box, so that the box breaks it.
        {.name = "WrappedWord",
            .text = u"«Donaudampfschifffahrtsgesellschaftskapitänswitwenrentenversicherungsans‸talt» erhöht den "
                    u"Schaden.",
            .wrapped = true},
        {.name = "BeforeABlank", .text = u"75 «Sch‸aden» und mehr"},
        {.name = "BeforeAFullStop", .text = u"deals «da‸mage». Then"},
        {.name = "Umlauts", .text = u"«G‸r\u00f6\u00dfe»: 12"},
        {.name = "CombiningMark", .text = u"«Ca‸fe\u0301» ok"},
        {.name = "OtherScript", .text = u"«\u706b‸\u7130\u4e4b\u738b» \u706b\u7130"},
        {.name = "Underscore", .text = u"use «sn‸ake_case» here"},
        {.name = "BehindTheLastLetter", .text = u"75 «Schaden‸» und mehr"},
        // Values, names and emoji, as the game's texts have them.
        {.name = "DecimalNumber", .text = u"Deals «2‸.5» damage per second."},
        {.name = "ThousandsSeparator", .text = u"Costs «1,0‸00» gold."},
        {.name = "Percent", .text = u"Increases attack speed by «6.67‸%»."},
        {.name = "Multiplier", .text = u"Deals «x3.‸5» damage to Heroes."},
        {.name = "ValuesPerLevel", .text = u"Heals «50/7‸5/100» hit points."},
        {.name = "Range", .text = u"Deals «70-‸80» damage."},
        {.name = "Apostrophe", .text = u"You «couldn'‸t» stop it."},
        {.name = "BeforeAnApostrophe", .text = u"«Goku‸'s» power"},
        {.name = "BehindAnApostrophe", .text = u"«Goku'‸s» power", .side = Side::After},
        {.name = "RightSingleQuotationMark", .text = u"The «Mage\u2019‸s» staff"},
        {.name = "HyphenatedName", .text = u"A «Tsufuru-‸jin» warrior"},
        // A sign, point or dash that starts a token belongs to the number or
        // word after it: signed values, leading points, chat commands.
        {.name = "SignedValue", .text = u"Strength «+1‸5» and 150"},
        {.name = "NegativePercent", .text = u"«-2‸0%» movement speed"},
        {.name = "SignInBrackets", .text = u"Armor («+1‸0%»)"},
        {.name = "SignInAFormula", .text = u"Dmg:int*lvl*2+«1‸0»"},
        {.name = "LeadingPoint", .text = u"bash 10% «.5‸» sec"},
        {.name = "LeadingPointWithPercent", .text = u"Slow amount: «.0‸5%» per level"},
        {.name = "ChatCommand", .text = u"Summons a «-c‸o» worker"},
        {.name = "ChatCommandInQuotes", .text = u"Type \"«-af‸k»\" to rest"},
        // A colon joins no letters.
        {.name = "BeforeAColon", .text = u"«Dm‸g»:int*lvl*2+10"},
        // The percent signs of other scripts, and a no-break space before one.
        {.name = "FullWidthPercent", .text = u"\uFF2D\uFF30\u56DE\u5FA9«\uFF11‸\uFF10\uFF05»"},
        {.name = "ArabicPercent", .text = u"Heals «\u0661‸\u0665\u0660\u066A» of it."},
        {.name = "NoBreakSpaceBeforePercent", .text = u"«5‸0\u00A0%» de dégâts"},
        {.name = "NarrowNoBreakSpaceBeforePercent", .text = u"«5‸0\u202F%» de dégâts"},
        // Japanese, cut where kanji, hiragana and katakana give way to each
        // other.
        {.name = "JapaneseKanji", .text = u"\u306F«\u9B54‸\u6CD5»\u30C0\u30E1\u30FC\u30B8\u3092\u4E0E\u3048\u308B"},
        {.name = "JapaneseKatakana", .text = u"\u306F\u9B54\u6CD5«\u30C0\u30E1‸\u30FC\u30B8»\u3092\u4E0E\u3048\u308B"},
        // Each emoji alone.
        {.name = "EmojiBesideAnother", .text = u"«\U0001F525‸»\U0001F4A7 Feuer"},
        {.name = "EmojiWithVariationSelectorBesideAnother", .text = u"\u2764\uFE0F«\u2764\uFE0F‸» fire"},
        {.name = "EmojiFamily", .text = u"Team «\U0001F468\u200D\U0001F469\u200D\U0001F467‸» wins"},
        {.name = "EmojiWithVariationSelector", .text = u"I «\u2764\uFE0F‸» fire"},
        {.name = "NumberBehindACode", .text = u"Heals |cffffcc00«150‸%»|r of it."},
        {.name = "PercentBehindACode", .text = u"Heals |cffffcc00«150%‸»|r of it."},
        // Where the mouse is decides, not the caret position nearest to it.
        {.name = "RightHalfOfAClosing", .text = u"fire«|r‸» now"},
        {.name = "LeftHalfOfAClosing", .text = u"fire«|‸r» now", .side = Side::After},
        {.name = "RightHalfOfALineBreak", .text = u"Level 1«|n‸»Level 2"},
        {.name = "LeftHalfOfALineBreak", .text = u"Level 1«|‸n»Level 2", .side = Side::After},
        {.name = "RightHalfOfACode", .text = u"«|cffffcc00‸»Water"},
        {.name = "LeftHalfOfACode", .text = u"«|cffffcc0‸0»Water", .side = Side::After},
        {.name = "OnBlanks", .text = u"one«  ‸ »two"},
    };
}

// Double clicks on every pixel column of every glyph of the segments marked,
// as the box draws them: each marks its segment, also where the direction of
// the text changes, around the game's markup, on a glyph's first and last
// columns, and on emoji that the box may draw in a font of their own
// (EveryColumnMarksTheSegment). Each row is the case
// "DoubleClickEveryColumn" and its name.
std::vector<GlyphColumnsRow> GlyphColumnsRows()
{
    return {
        // Arabic and Hebrew, written right to left, behind a colour code that
        // starts the line, with a number that runs left to right in them.
        {.name = "ArabicBehindACode", .text = u"«|cffffcc00»«كرة» «النار»«|r» «تسبب» «150» «ضرر»"},
        {.name = "HebrewBehindACode", .text = u"«|cff00ff00»«כדור» «אש»«|r» «גורם» «150» «נזק»"},
        // A line that starts right to left, with a coloured Latin word, and
        // a ligature ("لأ").
        {.name = "ArabicAroundLatin", .text = u"«تسبب» «|cffff0000»«Fireball»«|r» «150» «ضرر» «للأعداء»"},
        {.name = "HebrewAroundLatin", .text = u"«גורם» «|cff00ff00»«Blizzard»«|r» «75» «נזק» «Level» «2»"},
        // A ligature, one glyph for two letters, right before a tag's end.
        {.name = "LigatureBeforeAClosing", .text = u"«|cffffcc00»«لا»«|r» «150»"},
        // A left-to-right line with coloured Arabic words in it.
        {.name = "LatinAroundArabic", .text = u"«Deals» «150» «damage» «|cffffcc00»«كرة» «النار»«|r» «to» «all»"},
        // "|r" and "|n" right behind a word, from the first column of "|".
        {.name = "MarkupBehindWords", .text = u"«Water»«|r» «and» «fire»«|n»«Level» «2»"},
        // Emoji between letters, with a variation selector, a skin tone and
        // joiners.
        {.name = "Heart", .text = u"«Love»«\u2764\uFE0F»«you»"},
        {.name = "ThumbWithSkinTone", .text = u"«Nice»«\U0001F44D\U0001F3FD»«shot»"},
        {.name = "Family", .text = u"«Team»«\U0001F468\u200D\U0001F469\u200D\U0001F467»«wins»"},
    };
}

std::vector<Case> MakeCases()
{
    std::vector<Case> cases;

    // Commands (contract_commands.cpp).
    AddRows(cases, "Command", CommandRows(), CheckCommand);
    cases.insert(cases.end(),
        {
            // The release of each mouse button over the box takes what is
            // marked then: a left click unmarks, the others leave the marking
            // as it is.
            {"ReleaseOfLeftButtonTakesTheMarking", With(ReleaseTakesTheMarking, MouseButton::Left)},
            {"ReleaseOfRightButtonTakesTheMarking", With(ReleaseTakesTheMarking, MouseButton::Right)},
            {"ReleaseOfMiddleButtonTakesTheMarking", With(ReleaseTakesTheMarking, MouseButton::Middle)},
            {"ReleaseOfBackButtonTakesTheMarking", With(ReleaseTakesTheMarking, MouseButton::Back)},
            {"ReleaseOfForwardButtonTakesTheMarking", With(ReleaseTakesTheMarking, MouseButton::Forward)},
            // A marking made with the keyboard after the last release is not
            // what a colour button colours.
            {"KeyboardMarkingIsNotTaken", KeyboardMarkingIsNotTaken},
            // A caret inside an occurrence stays before the same character of
            // the word.
            {"CaretInAnOccurrenceKeepsItsPlaceInTheWord", CaretInAnOccurrenceKeepsItsPlaceInTheWord},
            // Fifty clicks in a row on Rot and Blau by turns, with the same
            // selection: each tag goes inside the one before, and undo takes
            // the newest away.
            {"ColouringAgainAndAgainNests", ColouringAgainAndAgainNests},
            // Each click of a double click on a colour button is a command.
            {"DoubleClickOnAButtonIsTwoCommands", DoubleClickOnAButtonIsTwoCommands},
            // A colour button with nothing marked, ever or now, changes no text
            // and gives the keyboard back to the box.
            {"EmptySelectionChangesNothing", EmptySelectionChangesNothing},
            // Random texts and markings: the box holds exactly what
            // ColorizeText makes of its text, and undo gives the text back.
            {"AgreesWithColorizeText", AgreesWithColorizeText},
            // "Farbe aus Palette": the colour dialog starts from black, and
            // the text is coloured with the confirmed colour, or stays where
            // the dialog is cancelled.
            {"PaletteColoursWithTheConfirmedColour", PaletteColoursWithTheConfirmedColour},
            {"CancelledPaletteChangesNothing", CancelledPaletteChangesNothing},
            // The colour dialog starts from the colour last confirmed in it.
            {"PaletteStartsFromTheLastConfirmedColour", PaletteStartsFromTheLastConfirmedColour},
            // The wait cursor shows from the start of a command, an undo or a
            // redo until the box has painted its result, and goes then.
            {.name = "WaitCursorUntilTheBoxShowsTheResult",
                .run = WaitCursorUntilTheBoxShowsTheResult,
                .startsItsWindow = true},
        });

    // Double clicks (contract_double_clicks.cpp).
    AddRows(cases, "DoubleClick", DoubleClickRows(), DoubleClickMarksTheWord);
    AddRows(cases, "DoubleClickEveryColumn", GlyphColumnsRows(), EveryColumnMarksTheSegment);
    cases.insert(cases.end(),
        {
            // A word coloured, then double-clicked again inside its tag and
            // coloured again: the tags nest.
            {"ColouringADoubleClickedWordAgainNests", ColouringADoubleClickedWordAgainNests},
            // Dragging on from a double-clicked word marks whole words; a
            // mouse that trembles within the word keeps the word.
            {"DoubleClickAndDragMarksWholeWords", DoubleClickAndDragMarksWholeWords},
        });

    // Undo and redo (contract_undo.cpp).
    cases.insert(cases.end(),
        {
            // Three commands with typing between them, in a long text seen
            // from its middle: undo takes them back one step after another,
            // to the start, and redo brings them again, to the end, each with
            // the text, the marking and the view of its side.
            {"UndoAndRedoStepByStep", UndoAndRedoStepByStep},
            // Typing right behind a command is a step of its own.
            {"TypingBehindACommandIsAStepOfItsOwn", TypingBehindACommandIsAStepOfItsOwn},
            // A paste and the command after it are two steps.
            {"PasteThenCommand", PasteThenCommand},
            // Undo and redo bring back and take away a paste of thousands of
            // lines, and the deletion of all of it.
            {"UndoAndRedoOfThousandsOfLines", UndoAndRedoOfThousandsOfLines},
            // A command that finds nothing to colour changes neither the text
            // nor what undo takes back, and gives the keyboard back to the
            // box.
            {"NothingToColourLeavesTheHistory", NothingToColourLeavesTheHistory},
            // Insert switches to overtyping: what is typed takes the place of
            // what stands behind the caret, though not of a line break, and
            // the run is one step; Insert again goes back to inserting.
            {"OvertypingIsOneStep", OvertypingIsOneStep},
            // What an input method puts in is a step of its own between the
            // typing before and after it.
            {"InputMethodTextIsAStepOfItsOwn", InputMethodTextIsAStepOfItsOwn},
            // The box's context menu offers undo and redo where there is a
            // step to take, and greys them where there is none.
            {"ContextMenuOffersUndoWhereThereIsAStep", ContextMenuOffersUndoWhereThereIsAStep},
            // Beyond its limit the history forgets its oldest steps: undo
            // goes back as far as the history remembers, and no further.
            {.name = "UndoStopsWhereTheHistoryForgot", .run = UndoStopsWhereTheHistoryForgot, .startsItsWindow = true},
        });

    // Keys and layout (contract_keys_and_layout.cpp).
    cases.insert(cases.end(),
        {
            // Each control where the layout puts it, with its caption, in the
            // layout's font. A label may grow to show its whole text; a
            // button's caption fits.
            {"ControlsStandWhereTheLayoutPutsThem", ControlsStandWhereTheLayoutPutsThem},
            // Tab goes from the box through the controls in the layout's
            // order and round again, Shift+Tab back; neither types into the
            // box.
            {"TabFollowsTheLayoutsOrder", TabFollowsTheLayoutsOrder},
            // What a screen reader reads: "Text:" for the box, and each
            // button's caption.
            {"ScreenReadersReadTheNames", ScreenReadersReadTheNames},
            // Ctrl+A in the box marks the whole text.
            {"CtrlAMarksTheWholeText", CtrlAMarksTheWholeText},
            // Space and Return on a colour button with the focus are a click
            // on it, and the keyboard goes back to the box.
            {"SpacePressesTheFocusedButton", With(KeyPressesTheFocusedButton, Key::Space)},
            {"ReturnPressesTheFocusedButton", With(KeyPressesTheFocusedButton, Key::Return)},
        });

    // Errors (contract_errors.cpp).
    cases.insert(cases.end(),
        {
            // An error in a command: its message in an error box, the text as
            // it was, the keyboard in the box, and the program going on; the
            // same where memory runs out.
            {.name = "ErrorKeepsTheText", .run = ErrorKeepsTheText, .startsItsWindow = true},
            {.name = "OutOfMemoryKeepsTheText", .run = OutOfMemoryKeepsTheText, .startsItsWindow = true},
            // An error in a command from the colour dialog: its error box
            // opens over the window, as the others do, though the dialog has
            // just closed.
            {.name = "ErrorAfterThePaletteShowsOverTheWindow",
                .run = ErrorAfterThePaletteShowsOverTheWindow,
                .startsItsWindow = true},
            // A command that ends in an error leaves the history as it was:
            // undo and redo go on through the steps before it.
            {.name = "HistoryGoesOnAfterAnError", .run = HistoryGoesOnAfterAnError, .startsItsWindow = true},
            // Where there is not the memory for an undo or a redo, the text,
            // the marking and the view stay as they are and an error box
            // names the step; once there is memory again, the history goes
            // on.
            {.name = "RefusedUndoAndRedoKeepTheText", .run = RefusedUndoAndRedoKeepTheText, .startsItsWindow = true},
            // The same for every edit of the user's (typing, Backspace,
            // Delete, a cut, a paste), each named in its error box; the
            // history holds the steps before it, and the edit, made with
            // memory, is one more.
            {.name = "RefusedEditsKeepTheText", .run = RefusedEditsKeepTheText, .startsItsWindow = true},
        });
    return cases;
}

template <typename Check, typename Argument>
std::function<void(WindowDriver &, Checks &)> With(Check check, Argument argument)
{
    return [check, argument = std::move(argument)](
               WindowDriver &driver, Checks &checks) { check(driver, checks, argument); };
}

template <typename Row, typename Check>
void AddRows(std::vector<Case> &cases, std::string_view prefix, std::vector<Row> rows, Check check)
{
    for (Row &row : rows) {
        std::string name = std::string(prefix) + row.name;
        cases.push_back({std::move(name), With(check, std::move(row))});
    }
}

} // namespace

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
    checks.Equal(driver.DrainErrors(), {}, "error boxes at the end");
    return checks.failures();
}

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
