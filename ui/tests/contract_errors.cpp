#include "ui/tests/contract_cases.h"
#include "ui/tests/contract_helpers.h"

#include "ui/german_texts.h"

#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace contract {

namespace {

constexpr std::string_view kSearchError = "Zu viele Fundstellen";

// A search that fails with kSearchError, as one that found too many
// occurrences to hold would.
std::vector<std::size_t> SearchThatFails(std::u16string_view, std::u16string_view)
{
    // The exception's own text is what the error box is expected to show, so the cases compare
    // against the same constant.
    throw std::runtime_error(std::string(kSearchError));
}

// A command whose search is `search`, which fails: `message` in an error box,
// the text as it was, the keyboard in the box, and the program going on.
void CommandFailsAndKeepsTheText(
    WindowDriver &driver, Checks &checks, form1::OccurrenceFinder search, std::string_view message)
{
    driver.StartWindow({.findOccurrences = std::move(search)});
    driver.Paste(u"keep me");
    driver.MarkWithMouse(0, 4);
    driver.Click(Button("Rot"));
    checks.Equal(driver.DrainErrors(), {std::string(message)}, "error boxes");
    checks.Equal(driver.Text(), u"keep me", "the text");
    checks.Expect(driver.State().focused, "the keyboard in the box");
    // Position 7 is the end of "keep me". Typing there shows that the box still takes input after
    // the error.
    driver.MarkWithKeyboard(7, 7);
    driver.Type(u"!");
    checks.Equal(driver.Text(), u"keep me!", "the text typed on");
}

} // namespace

void ErrorKeepsTheText(WindowDriver &driver, Checks &checks)
{
    CommandFailsAndKeepsTheText(driver, checks, SearchThatFails, kSearchError);
}

void OutOfMemoryKeepsTheText(WindowDriver &driver, Checks &checks)
{
    CommandFailsAndKeepsTheText(
        driver, checks,
        [](std::u16string_view, std::u16string_view) -> std::vector<std::size_t> { throw std::bad_alloc(); },
        form1::kColorRefused);
}

// The colour dialog has just closed when the command fails: the error box
// must not take it for its owner.
void ErrorAfterThePaletteShowsOverTheWindow(WindowDriver &driver, Checks &checks)
{
    driver.StartWindow({.findOccurrences = SearchThatFails});
    driver.Paste(u"keep me");
    driver.MarkWithMouse(0, 4);
    driver.UsePalette(Rgb {255, 165, 0});
    checks.Equal(driver.DrainErrors(), {std::string(kSearchError)}, "error boxes");
    checks.Equal(driver.Text(), u"keep me", "the text");
}

// A failed command must leave no step behind and must not damage those before it: the undo after
// the error takes back the red command, not the blue one that failed.
void HistoryGoesOnAfterAnError(WindowDriver &driver, Checks &checks)
{
    int searches = 0;
    driver.StartWindow({.findOccurrences = [&searches](std::u16string_view text, std::u16string_view selection) {
        // Only the second search fails, the one of the first click on Blau. The later click on
        // Blau is the third search and succeeds.
        if (++searches == 2)
            return SearchThatFails(text, selection);
        return markup::FindOccurrences(text, selection);
    }});
    driver.Paste(u"ogre and ogre");
    driver.MarkWithMouse(0, 4);
    driver.Click(Button("Rot"));
    const std::u16string red = Colorized(u"ogre and ogre", u"ogre", Button("Rot"));
    driver.Click(Button("Blau"));
    checks.Equal(driver.DrainErrors(), {std::string(kSearchError)}, "error boxes");
    checks.Equal(driver.Text(), red, "the text after the error");
    driver.Undo();
    checks.Equal(driver.Text(), u"ogre and ogre", "the text after undo");
    driver.Redo();
    checks.Equal(driver.Text(), red, "the text after redo");
    driver.Click(Button("Blau"));
    driver.Undo();
    checks.Equal(driver.Text(), red, "the text after a command and its undo");
}

namespace {

// A window whose memory runs short while `starved` is set, showing three
// hundred lines from the 200th with every "grunt" coloured red; returns the
// lines as they were pasted.
std::u16string StartStarvedWindowWithAColourCommand(WindowDriver &driver, const bool &starved)
{
    driver.StartWindow({.haveMemory = [&starved](std::span<const std::size_t>) { return !starved; }});
    const std::u16string lines = ThreeHundredLines();
    driver.Paste(lines);
    driver.ScrollTo(lines.find(u"L200"));
    const std::size_t grunt = lines.find(u"grunt", lines.find(u"L202"));
    driver.MarkWithMouse(grunt, grunt + 5);
    driver.Click(Button("Rot"));
    return lines;
}

} // namespace

void RefusedUndoAndRedoKeepTheText(WindowDriver &driver, Checks &checks)
{
    bool starved = false;
    const std::u16string lines = StartStarvedWindowWithAColourCommand(driver, starved);
    const Seen colored = Look(driver);

    starved = true;
    driver.Undo();
    checks.Equal(driver.DrainErrors(), {std::string(form1::kUndoRefused)}, "error boxes after undo");
    ExpectSeen(checks, Look(driver), colored, "after the refused undo");
    starved = false;
    driver.Undo();
    checks.Equal(driver.Text(), lines, "the text after undo with memory");
    const Seen undone = Look(driver);

    starved = true;
    driver.Redo();
    checks.Equal(driver.DrainErrors(), {std::string(form1::kRedoRefused)}, "error boxes after redo");
    ExpectSeen(checks, Look(driver), undone, "after the refused redo");
    starved = false;
    driver.Redo();
    checks.Equal(driver.Text(), colored.text, "the text after redo with memory");
}

// Every edit of the user's asks for its memory first. Refused, the error box
// names it, and the text, the marking, the view and the history are as they
// were; with the memory, the same edit is made, and undo takes it back.
void RefusedEditsKeepTheText(WindowDriver &driver, Checks &checks)
{
    bool starved = false;
    const std::u16string lines = StartStarvedWindowWithAColourCommand(driver, starved);
    const std::u16string colored = Colorized(lines, u"grunt", Button("Rot"));

    const struct {
        const char *what;
        Chord chord;
        std::u16string_view typed;
        std::string_view message;
        std::u16string_view replacement;
    } edits[] = {
        {"typing", {}, u"x", form1::kTypingRefused, u"x"},
        {"Backspace", {NamedKey::Backspace}, {}, form1::kDeleteRefused, u""},
        {"Delete", {NamedKey::Delete}, {}, form1::kDeleteRefused, u""},
        {"a cut", {NamedKey::Letter, 'X', true}, {}, form1::kCutRefused, u""},
        {"a paste", {NamedKey::Letter, 'V', true}, {}, form1::kPasteRefused, u"pasted"},
    };
    const std::size_t marked = colored.find(u"L205");
    for (const auto &edit : edits) {
        const auto make = [&] {
            if (edit.typed.empty())
                driver.PressOn("Memo1", edit.chord);
            else
                driver.Type(edit.typed);
        };
        // A cut with memory puts what it cut there.
        driver.PutOnClipboard(u"pasted");
        driver.MarkWithKeyboard(marked, marked + 4);
        const Seen before = Look(driver);
        starved = true;
        make();
        starved = false;
        checks.Equal(driver.DrainErrors(), {std::string(edit.message)}, std::string("error boxes after ") + edit.what);
        ExpectSeen(checks, Look(driver), before, std::string("after the refused ") + edit.what);

        make();
        std::u16string edited = colored;
        edited.replace(marked, 4, edit.replacement);
        checks.Equal(driver.Text(), edited, std::string("the text after ") + edit.what + " with memory");
        driver.Undo();
        checks.Equal(driver.Text(), colored, std::string("the text after ") + edit.what + " and undo");
    }
    driver.Undo();
    checks.Equal(driver.Text(), lines, "the text after undoing the command before the edits");
    checks.Equal(driver.DrainErrors(), {}, "error boxes after the edits with memory");
}

} // namespace contract
