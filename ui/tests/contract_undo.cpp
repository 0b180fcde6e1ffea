#include "ui/tests/contract_cases.h"
#include "ui/tests/contract_helpers.h"

#include <utility>
#include <vector>

namespace contract {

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
        checks.Equal(driver.DrainErrors(), {}, std::string("error boxes after ") + name);
    };
    const std::size_t grunt = at(u"grunt", u"L202");
    driver.MarkWithMouse(grunt, grunt + 5);
    take("Rot", [&] { driver.Click(Button("Rot")); });
    // Positions in the coloured text: each line above has a tag more.
    const std::size_t tag = markup::TagLength(form1::PresetCode(Button("Rot")).size());
    const std::size_t endOf204 = at(u"\n", u"L204") + 205 * tag;
    driver.MarkWithKeyboard(endOf204, endOf204);
    take("typing", [&] { driver.Type(u" Ende"); });
    driver.MarkWithMouse(endOf204 + 1, endOf204 + 5);
    take("Blau", [&] { driver.Click(Button("Blau")); });
    const std::size_t startOf205 = endOf204 + 1 + 4 + tag + 1;
    driver.MarkWithKeyboard(startOf205, startOf205);
    take("typing", [&] { driver.Type(u"!"); });
    driver.MarkWithMouse(startOf205, startOf205 + 5);
    take("Gelb", [&] { driver.Click(Button("Gelb")); });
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
    checks.Equal(driver.DrainErrors(), {}, "error boxes");
}

void TypingBehindACommandIsAStepOfItsOwn(WindowDriver &driver, Checks &checks)
{
    const std::u16string lines = ThreeHundredLines();
    driver.Paste(lines);
    driver.ScrollTo(0);
    driver.MarkWithMouse(8, 13);
    driver.Click(Button("Rot"));
    const std::u16string colored = Colorized(lines, u"grunt", Button("Rot"));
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

void PasteThenCommand(WindowDriver &driver, Checks &checks)
{
    driver.Type(u"old");
    const std::u16string tooltip(kTooltip);
    driver.Paste(tooltip);
    const std::size_t water = tooltip.find(u"Water");
    driver.MarkWithMouse(water, water + 5);
    driver.Click(Button("Teal"));
    const std::u16string colored = Colorized(tooltip, u"Water", Button("Teal"));
    checks.Equal(driver.Text(), colored, "the text after the command");
    driver.Undo();
    checks.Equal(driver.Text(), tooltip, "the text after one undo");
    driver.Undo();
    checks.Equal(driver.Text(), u"old", "the text after two");
    driver.Redo();
    driver.Redo();
    checks.Equal(driver.Text(), colored, "the text after two redos");
}

void UndoAndRedoOfThousandsOfLines(WindowDriver &driver, Checks &checks)
{
    // A file of ten thousand tooltips, pasted whole.
    std::u16string tooltips;
    for (int level = 1; level <= 10'000; ++level) {
        const std::string number = std::to_string(level);
        tooltips += u"|cffffcc00Level ";
        tooltips.append(number.begin(), number.end());
        tooltips += u"|r: Deals 2.5 damage to nearby Tsufuru-jin warriors, +15 armor.\n";
    }
    driver.Paste(tooltips);
    driver.Undo();
    checks.Equal(driver.Text(), u"", "the text after undo of the paste");
    driver.Redo();
    checks.Equal(driver.Text(), tooltips, "the text after redo of the paste");
    driver.SelectAllWithKeys();
    driver.PressOn("Memo1", {NamedKey::Delete});
    checks.Equal(driver.Text(), u"", "the text after Delete");
    driver.Undo();
    checks.Equal(driver.Text(), tooltips, "the text after undo of Delete");
    driver.Redo();
    checks.Equal(driver.Text(), u"", "the text after redo of Delete");
    checks.Equal(driver.DrainErrors(), {}, "error boxes");
}

void NothingToColourLeavesTheHistory(WindowDriver &driver, Checks &checks)
{
    driver.Paste(u"foo bar");
    driver.MarkWithMouse(4, 7);
    driver.Type(u"z");
    driver.Click(Button("Rot"));
    checks.Equal(driver.Text(), u"foo z", "the text after the command");
    checks.Expect(driver.State().focused, "the keyboard in the box after the command");
    // Typing over the marking is one step, which the command left the last.
    driver.Undo();
    checks.Equal(driver.Text(), u"foo bar", "the text after undo");
    driver.Undo();
    checks.Equal(driver.Text(), u"", "the text after a second undo");
}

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
    driver.Click(Button("Rot"));
    expect({true, false}, "after a paste and a command");
    driver.Undo();
    expect({true, true}, "after one undo");
    driver.Undo();
    expect({false, true}, "after undoing everything");
    driver.Redo();
    driver.Redo();
    expect({true, false}, "after redoing everything");
    checks.Equal(driver.Text(), Colorized(u"ogre and ogre", u"ogre", Button("Rot")), "the text");
}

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
    driver.Click(Button("Rot"));
    const std::u16string colored = Colorized(large, u"fire", Button("Rot"));
    checks.Equal(driver.Text(), colored, "the text after the command");
    driver.Undo();
    checks.Equal(driver.Text(), large, "the text after undo");
    driver.Undo();
    checks.Equal(driver.Text(), large, "the text after an undo with no step left");
    driver.Redo();
    checks.Equal(driver.Text(), colored, "the text after redo");
}

} // namespace contract
