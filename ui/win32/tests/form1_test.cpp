#include "application.h"
#include "desktop_colors.h"
#include "edit_memory.h"
#include "markup/color_code.h"
#include "ui/form1_layout.h"
#include "ui/tests/failing_allocator.h"
#include "wide_text.h"

#include "form_driver.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cwctype>
#include <numeric>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace form1 {

// How GoogleTest names a control of the layout in its messages.
void PrintTo(const Control &control, std::ostream *out)
{
    *out << control.name;
}

} // namespace form1

namespace {

std::wstring ClassOf(HWND window)
{
    std::wstring name(64, L'\0');
    name.resize(static_cast<std::size_t>(GetClassNameW(window, name.data(), static_cast<int>(name.size()))));
    std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return static_cast<wchar_t>(towlower(c)); });
    return name;
}

// The Windows window's own: the edit control's words, keys and undo, the
// buttons' double clicks, the desktop's colour dialog, what screen readers
// see, and the monitor's dots per inch. What both windows do alike is in the
// contract (contract_test.cpp).
class Form1Test : public ::testing::Test {
protected:
    std::wstring text() const { return WindowText(driver->memo()); }
    const std::wstring &selection() const { return driver->form->selection(); }
    void click(std::string_view button) { driver->Click(button); }

    void SetUp() override { driver->StartWindow(); }

    std::unique_ptr<FormDriver> driver = std::make_unique<FormDriver>();
};

class Form1Layout : public ::testing::TestWithParam<form1::Control> {
protected:
    void SetUp() override { driver.StartWindow(); }

    FormDriver driver;
};

// Where the controls stand, their captions, font and names for screen
// readers are the contract's; here, what they are as Windows controls.
TEST_P(Form1Layout, ControlIsMadeFromTheLayout)
{
    const form1::Control &expected = GetParam();
    const HWND control = driver.form->control(expected.name);
    ASSERT_NE(control, nullptr);
    // The font mapper takes the layout's font itself, not a stand-in.
    EXPECT_EQ(RenderedFont(control).first, Widen(form1::kFontName));

    const auto style = GetWindowLongPtrW(control, GWL_STYLE);
    switch (expected.kind) {
    case form1::Kind::Label:
        EXPECT_EQ(ClassOf(control), L"static");
        EXPECT_FALSE(style & WS_TABSTOP);
        break;
    case form1::Kind::Button:
        EXPECT_EQ(ClassOf(control), L"button");
        EXPECT_TRUE(style & WS_TABSTOP);
        break;
    case form1::Kind::Memo:
        EXPECT_EQ(ClassOf(control), L"edit");
        // Wraps long lines, takes Enter, has no scroll bars.
        EXPECT_EQ(style & (ES_MULTILINE | ES_WANTRETURN | WS_TABSTOP), ES_MULTILINE | ES_WANTRETURN | WS_TABSTOP);
        EXPECT_EQ(style & (ES_AUTOHSCROLL | WS_HSCROLL | WS_VSCROLL), 0);
        // Takes far more than the 32,767 characters of an edit control's
        // default limit.
        EXPECT_GE(static_cast<std::size_t>(SendMessageW(control, EM_GETLIMITTEXT, 0, 0)), 0x7FFFFFFEu);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, Form1Layout, ::testing::ValuesIn(form1::kControls),
    [](const ::testing::TestParamInfo<form1::Control> &control) { return std::string(control.param.name); });

TEST_F(Form1Test, WindowHasTheLayoutsCaptionAndFixedClientArea)
{
    const HWND window = driver->form->handle();
    const form1::Rect &client = form1::kClientArea;
    EXPECT_EQ(WindowText(window), Widen(form1::kCaption));
    RECT area {};
    GetClientRect(window, &area);
    EXPECT_EQ(area.right, client.width);
    EXPECT_EQ(area.bottom, client.height);
    POINT origin {0, 0};
    ClientToScreen(window, &origin);
    EXPECT_EQ(origin.x, client.left);
    EXPECT_EQ(origin.y, client.top);

    const auto style = GetWindowLongPtrW(window, GWL_STYLE);
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX), WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0);
    EXPECT_NE(GetClassLongPtrW(window, GCLP_HICON), 0);
    EXPECT_NE(GetClassLongPtrW(window, GCLP_HICONSM), 0);
    EXPECT_EQ(GetClassLongPtrW(window, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(GetFocus(), driver->memo());
}

// A multi-line edit closes its parent on Escape when the dialog keys ask it
// about keys; the window, and the text in it, stay.
TEST_F(Form1Test, EscapeKeepsTheWindowAndItsText)
{
    driver->Type(u"keep");
    driver->key(VK_ESCAPE);
    driver->key(VK_TAB);
    driver->key(VK_ESCAPE);
    ASSERT_TRUE(IsWindow(driver->form->handle()));
    EXPECT_EQ(text(), L"keep");
    MSG quit {};
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST_F(Form1Test, EnterInTheBoxBreaksTheLineWithCrLf)
{
    driver->Type(u"ab");
    driver->key(VK_RETURN);
    driver->Type(u"cd ab");
    driver->key(VK_RETURN);
    driver->Type(u"cd");
    ASSERT_EQ(text(), L"ab\r\ncd ab\r\ncd");
    driver->MarkWithMouse(1, 4);
    EXPECT_EQ(selection(), L"b\r\nc");
    click("Button1");
    const std::wstring red = Widen(markup::kPresets[0].code);
    EXPECT_EQ(text(), L"a|c" + red + L"b\r\nc|rd a|c" + red + L"b\r\nc|rd");
}

// Ctrl+Enter breaks the line as Enter does, with "\r\n": as typing, in the
// same steps of the history, and refused where memory is short.
TEST_F(Form1Test, CtrlEnterBreaksTheLineAsEnterDoes)
{
    bool starved = false;
    std::vector<std::vector<std::string>> errors;
    std::vector<std::wstring> texts;
    for (const bool control : {false, true}) {
        driver->StartWindow({.haveMemory = [&starved](std::span<const std::size_t>) { return !starved; }});
        driver->Type(u"ab");
        starved = true;
        driver->key(VK_RETURN, false, control);
        starved = false;
        errors.push_back(driver->DrainErrors());
        driver->key(VK_RETURN, false, control);
        driver->Type(u"cd");
        texts.push_back(text());
        driver->Undo();
        texts.push_back(text());
    }
    EXPECT_EQ(errors[0], std::vector<std::string> {std::string(form1::kTypingRefused)});
    EXPECT_EQ(errors[1], errors[0]) << "Ctrl+Enter short of memory";
    EXPECT_EQ(texts[0], L"ab\r\ncd");
    EXPECT_EQ(texts[2], texts[0]) << "Ctrl+Enter";
    EXPECT_EQ(texts[3], texts[1]) << "Ctrl+Enter, undone";
}

// Ctrl+Right goes to the start of the next word, Ctrl+Left to the start of
// the word before, as the edit control's own word breaks have them.
TEST_F(Form1Test, CtrlArrowsMoveFromWordToWord)
{
    SetWindowTextW(driver->memo(), L"one two, three");
    // From the end of "one", before the blank.
    SendMessageW(driver->memo(), EM_SETSEL, 3, 3);
    std::vector<std::size_t> carets;
    for (int i = 0; i < 3; ++i) {
        driver->key(VK_RIGHT, false, true);
        carets.push_back(driver->marking().end);
    }
    for (int i = 0; i < 3; ++i) {
        driver->key(VK_LEFT, false, true);
        carets.push_back(driver->marking().end);
    }
    EXPECT_EQ(carets, (std::vector<std::size_t> {4, 9, 14, 9, 4, 0}));
}

// A box that cannot take the coloured text says so, and keeps its text and
// its history: undo and redo go on through the steps before.
TEST_F(Form1Test, BoxThatRefusesTheTextSaysSo)
{
    driver->Type(u"ogre");
    driver->Paste(u"ogre and ogre");
    driver->MarkWithMouse(0, 4);
    SendMessageW(driver->memo(), EM_SETLIMITTEXT, 20, 0);
    click("Button1");
    EXPECT_EQ(driver->DrainErrors(), std::vector<std::string> {std::string(form1::kTextRefused)});
    EXPECT_EQ(text(), L"ogre and ogre");
    EXPECT_EQ(GetFocus(), driver->memo());
    driver->Undo();
    EXPECT_EQ(text(), L"ogre");
    driver->Redo();
    EXPECT_EQ(text(), L"ogre and ogre");
}

// Refuses the box's changes of its text, from a given one on, for as long as
// it lives, as the edit control does where it cannot have the memory for a
// change: it tells its parent EN_ERRSPACE and keeps its text. WM_SETTEXT
// has marked the whole text before, and puts the caret at the start of the
// text and brings it into sight after, as Wine's EDIT_WM_SetText does. The
// pastes that the control sends itself (for Ctrl+V and a middle click) are
// changes too.
class RefusedChanges {
public:
    // The first `allowed` changes go through, the `refused` after them are
    // refused, and any after those go through again.
    RefusedChanges(HWND box, std::size_t allowed, std::size_t refused = SIZE_MAX)
        : box_(box)
        , allowed_(allowed)
        , refused_(refused)
    {
        SetWindowSubclass(box_, Refuse, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    }
    RefusedChanges(const RefusedChanges &) = delete;
    RefusedChanges &operator=(const RefusedChanges &) = delete;
    ~RefusedChanges() { RemoveWindowSubclass(box_, Refuse, kSubclassId); }

private:
    // Beside the box's own subclass (0) and the driver's (1); the newest
    // sees a message first.
    static constexpr UINT_PTR kSubclassId = 2;

    static LRESULT CALLBACK Refuse(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
    {
        auto &refusing = *reinterpret_cast<RefusedChanges *>(self);
        if (message != WM_SETTEXT && message != EM_REPLACESEL && message != WM_PASTE)
            return DefSubclassProc(window, message, wParam, lParam);
        const std::size_t change = refusing.seen_++;
        if (change < refusing.allowed_ || change - refusing.allowed_ >= refusing.refused_)
            return DefSubclassProc(window, message, wParam, lParam);
        if (message == WM_SETTEXT) {
            DefSubclassProc(window, EM_SETSEL, 0, 0);
            DefSubclassProc(window, EM_SCROLLCARET, 0, 0);
        }
        SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), EN_ERRSPACE),
            reinterpret_cast<LPARAM>(window));
        return message == WM_SETTEXT ? TRUE : 0;
    }

    HWND box_;
    std::size_t allowed_;
    std::size_t refused_;
    std::size_t seen_ = 0;
};

// The box's marking and top line at the moment an error box is activated,
// which is what the user sees behind it.
class PlaceBehindErrorBox {
public:
    explicit PlaceBehindErrorBox(FormDriver &driver)
    {
        watched = &driver;
        seen.reset();
        hook_ = SetWindowsHookExW(WH_CBT, Look, nullptr, GetCurrentThreadId());
    }
    PlaceBehindErrorBox(const PlaceBehindErrorBox &) = delete;
    PlaceBehindErrorBox &operator=(const PlaceBehindErrorBox &) = delete;
    ~PlaceBehindErrorBox()
    {
        UnhookWindowsHookEx(hook_);
        watched = nullptr;
    }

    const std::optional<contract::BoxState> &place() const { return seen; }

private:
    static LRESULT CALLBACK Look(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto window = reinterpret_cast<HWND>(wParam);
        if (code == HCBT_ACTIVATE && !seen && WindowText(window) == Widen(form1::kErrorCaption))
            seen = watched->State();
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline FormDriver *watched = nullptr;
    static inline std::optional<contract::BoxState> seen;
    HHOOK hook_;
};

enum class Step { Command, Undo, Redo };

struct RefusedStepRow {
    const char *name;
    Step step;
    // Whether the command has so many tags that the box replaces its whole
    // text; else it puts them in one by one, and the third is refused.
    bool wholeText;
};

// How GoogleTest names a row in its messages.
void PrintTo(const RefusedStepRow &row, std::ostream *out)
{
    *out << row.name;
}

class RefusedStep : public Form1Test, public ::testing::WithParamInterface<RefusedStepRow> { };

// Where the edit control refuses a change of a colour command, its undo or
// its redo for lack of memory, the error box names the step, and the text,
// the history and the user's place, in sight while the error box is up,
// stay as they were; the step, taken again, is done.
TEST_P(RefusedStep, KeepsTextHistoryAndPlace)
{
    const RefusedStepRow &row = GetParam();
    std::u16string plain;
    for (int line = 0; line < 60; ++line) {
        const bool ogre = row.wholeText || (line >= 30 && line < 33);
        plain += u'L';
        plain += static_cast<char16_t>(u'0' + line % 10);
        plain += ogre ? u": the ogre hits the troll\n" : u": the grunt hits the troll\n";
    }
    const std::string_view code = form1::PresetCode("Button1");
    const std::u16string red = markup::ColorizeText(plain, u"ogre", std::u16string(code.begin(), code.end()));
    driver->Paste(plain);
    // An "ogre" on a line well below the top, which comes to the top.
    const std::size_t line = plain.find(u"L0: the ogre", 300);
    const std::size_t ogre = line + 8;
    driver->ScrollTo(line);
    driver->MarkWithMouse(ogre, ogre + 4);
    ASSERT_EQ(driver->Selection(), u"ogre");
    if (row.step != Step::Command)
        click("Button1");
    if (row.step == Step::Redo)
        driver->Undo();
    const std::u16string before = driver->Text();
    const contract::BoxState place = driver->State();
    ASSERT_GT(place.topLineStart, 0u) << "a place away from the top";
    const auto take = [this, &row] {
        switch (row.step) {
        case Step::Command:
            click("Button1");
            break;
        case Step::Undo:
            driver->Undo();
            break;
        case Step::Redo:
            driver->Redo();
            break;
        }
    };
    {
        const PlaceBehindErrorBox behind(*driver);
        const RefusedChanges refused(driver->memo(), row.wholeText ? 0 : 2, 1);
        take();
        const std::string_view expected = row.step == Step::Command ? form1::kColorRefused
            : row.step == Step::Undo                                ? form1::kUndoRefused
                                                                    : form1::kRedoRefused;
        EXPECT_EQ(driver->DrainErrors(), std::vector<std::string> {std::string(expected)});
        ASSERT_TRUE(behind.place().has_value()) << "no error box";
        for (const contract::BoxState &seen : {*behind.place(), driver->State()}) {
            EXPECT_EQ(seen.anchor, place.anchor);
            EXPECT_EQ(seen.caret, place.caret);
            EXPECT_EQ(seen.topLineStart, place.topLineStart);
        }
    }
    EXPECT_EQ(driver->Text(), before);
    EXPECT_EQ(GetFocus(), driver->memo());

    take();
    const std::u16string &after = row.step == Step::Undo ? plain : red;
    EXPECT_EQ(driver->Text(), after) << "the step taken again";
    switch (row.step) {
    case Step::Command:
        driver->Undo();
        EXPECT_EQ(driver->Text(), plain) << "the command undone";
        driver->Undo();
        EXPECT_EQ(driver->Text(), u"") << "the paste undone, the step before";
        break;
    case Step::Undo:
        driver->Redo();
        EXPECT_EQ(driver->Text(), red) << "the command redone";
        break;
    case Step::Redo:
        driver->Undo();
        EXPECT_EQ(driver->Text(), plain) << "the command undone";
        break;
    }
    EXPECT_EQ(driver->DrainErrors(), std::vector<std::string> {});
}

const RefusedStepRow kRefusedSteps[] = {
    {"CommandOnTheWholeText", Step::Command, true},
    {"UndoOfTheWholeText", Step::Undo, true},
    {"RedoOfTheWholeText", Step::Redo, true},
    {"CommandTagByTag", Step::Command, false},
    {"UndoTagByTag", Step::Undo, false},
    {"RedoTagByTag", Step::Redo, false},
};

INSTANTIATE_TEST_SUITE_P(Steps, RefusedStep, ::testing::ValuesIn(kRefusedSteps),
    [](const ::testing::TestParamInfo<RefusedStepRow> &row) { return std::string(row.param.name); });

// Where the edit control takes some of a command's tags and then refuses
// even to have those taken out again, the error box says that the step is
// half-way, and the history, which knows no such text, is cleared.
TEST_F(Form1Test, CommandThatCannotBeTakenBackHalfWaySaysSo)
{
    driver->Paste(u"ogre, ogre and ogre");
    driver->MarkWithMouse(0, 4);
    {
        const RefusedChanges refused(driver->memo(), 2);
        click("Button1");
    }
    EXPECT_EQ(driver->DrainErrors(), std::vector<std::string> {std::string(form1::kStepPartlyDone)});
    const std::wstring half = L"|c" + Widen(form1::PresetCode("Button1")) + L"ogre|r, ogre and ogre";
    EXPECT_EQ(text(), half);
    driver->Undo();
    EXPECT_EQ(text(), half) << "nothing to undo";
    EXPECT_EQ(driver->DrainErrors(), std::vector<std::string> {});
}

// Lines of a tooltip, "\r\n" between them, of about `length` characters in
// all.
std::wstring TooltipLines(std::size_t length)
{
    std::wstring lines;
    for (int line = 0; lines.size() < length; ++line)
        lines += L"L" + std::to_wstring(line) + L": |cffffcc00Goku's|r grunt hits for +15 (2.5%)\r\n";
    return lines;
}

struct KeyEditRow {
    const char *name;
    // The key, or none for typing an "x".
    UINT key;
    // What it puts in place of what it takes out at the caret.
    std::size_t removedBefore;
    std::size_t removedBehind;
    std::wstring_view inserted;
};

void PrintTo(const KeyEditRow &row, std::ostream *out)
{
    *out << row.name;
}

const KeyEditRow kKeyEdits[] = {
    {"Typing", 0, 0, 0, L"x"},
    {"Enter", VK_RETURN, 0, 0, L"\r\n"},
    {"Backspace", VK_BACK, 1, 0, L""},
    {"Delete", VK_DELETE, 0, 1, L""},
};

class KeyEdit : public Form1Test, public ::testing::WithParamInterface<KeyEditRow> {
protected:
    void press(const KeyEditRow &row)
    {
        if (row.key == 0)
            driver->Type(u"x");
        else
            driver->key(row.key);
    }
};

// The room for recording a key's edit is made before the edit control takes
// the key: in a long text, with the memory for a copy of it but not for
// twice its size, the edit goes in and into the history.
TEST_P(KeyEdit, TakesNoMemoryOnceTheControlHasTheKey)
{
    const KeyEditRow &row = GetParam();
    const std::wstring lines = TooltipLines(100'000);
    SetWindowTextW(driver->memo(), lines.c_str());
    const std::size_t caret = lines.find(L"grunt", 50'000) + 2;
    SendMessageW(driver->memo(), EM_SETSEL, caret, static_cast<LPARAM>(caret));
    {
        const failing_allocator::Armed shortOfMemory(0, lines.size() * sizeof(wchar_t) * 3 / 2);
        press(row);
    }
    EXPECT_EQ(driver->DrainErrors(), std::vector<std::string> {});
    std::wstring edited = lines;
    edited.replace(caret - row.removedBefore, row.removedBefore + row.removedBehind, row.inserted);
    EXPECT_TRUE(text() == edited) << "the text after the edit";
    driver->Undo();
    EXPECT_TRUE(text() == lines) << "the text after undo";
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyEdit, ::testing::ValuesIn(kKeyEdits),
    [](const ::testing::TestParamInfo<KeyEditRow> &row) { return std::string(row.param.name); });

// A key that makes the text longer asks for the edit control's text at its
// new length; one that makes it shorter does not.
TEST_F(Form1Test, TypingAsksForTheTextToGrow)
{
    std::size_t heap = SIZE_MAX;
    driver->StartWindow({.haveMemory = [&heap](std::span<const std::size_t> blocks) {
        return std::accumulate(blocks.begin(), blocks.end(), std::size_t {0}) <= heap;
    }});
    const std::wstring lines = TooltipLines(10'000);
    SetWindowTextW(driver->memo(), lines.c_str());
    const std::size_t caret = lines.find(L"grunt", 5'000) + 2;
    SendMessageW(driver->memo(), EM_SETSEL, caret, static_cast<LPARAM>(caret));
    // One byte short of what the control takes for one more character.
    const std::array<std::size_t, 6> typed = BlocksForChange(lines.size() + 1, 0, true);
    heap = std::accumulate(typed.begin(), typed.end(), std::size_t {0}) - 1;
    driver->Type(u"x");
    EXPECT_EQ(driver->DrainErrors(), std::vector<std::string> {std::string(form1::kTypingRefused)});
    EXPECT_TRUE(text() == lines) << "the text after the refused typing";
    EXPECT_EQ(driver->marking().start, caret);
    driver->key(VK_BACK);
    EXPECT_EQ(driver->DrainErrors(), std::vector<std::string> {});
    EXPECT_EQ(text().size(), lines.size() - 1) << "the text after Backspace";
}

// The edit control tells only its parent that it has refused a paste for
// want of memory: the box says so, and the text and the marking stay.
TEST_F(Form1Test, PasteThatTheControlRefusesSaysSo)
{
    driver->Paste(u"ogre and ogre");
    driver->MarkWithKeyboard(0, 4);
    driver->PutOnClipboard(u"grunt");
    {
        const RefusedChanges refused(driver->memo(), 0);
        driver->key('V', false, true);
    }
    EXPECT_EQ(driver->DrainErrors(), std::vector<std::string> {std::string(form1::kPasteRefused)});
    EXPECT_EQ(text(), L"ogre and ogre");
    EXPECT_EQ(driver->marking().start, 0u);
    EXPECT_EQ(driver->marking().end, 4u);
    driver->key('V', false, true);
    EXPECT_EQ(text(), L"grunt and ogre") << "the paste taken again";
}

struct OvertypingRow {
    const char *name;
    std::u16string_view text;
    std::size_t caret;
    std::u16string_view typed;
    std::u16string_view overtyped;
};

void PrintTo(const OvertypingRow &row, std::ostream *out)
{
    *out << row.name;
}

class Overtyping : public Form1Test, public ::testing::WithParamInterface<OvertypingRow> { };

// A character outside the Basic Multilingual Plane, which comes as the two
// halves of its surrogate pair, takes the place of one character, and is
// overtyped whole.
TEST_P(Overtyping, TakesOutOneWholeCharacter)
{
    const OvertypingRow &row = GetParam();
    driver->Paste(row.text);
    driver->MarkWithKeyboard(row.caret, row.caret);
    driver->PressInsert();
    driver->Type(row.typed);
    EXPECT_EQ(driver->Text(), row.overtyped);
    driver->Undo();
    EXPECT_EQ(driver->Text(), row.text) << "the text after undo";
}

const OvertypingRow kOvertyping[] = {
    {"PairOverALetter", u"abc", 0, u"\U0001F600", u"\U0001F600bc"},
    {"LetterOverAPair", u"a\U0001F600c", 1, u"x", u"axc"},
    {"PairsOverPairs", u"\U0001F600\U0001F47Dc", 0, u"\U0001F47D\U0001F600", u"\U0001F47D\U0001F600c"},
};

INSTANTIATE_TEST_SUITE_P(Characters, Overtyping, ::testing::ValuesIn(kOvertyping),
    [](const ::testing::TestParamInfo<OvertypingRow> &row) { return std::string(row.param.name); });

// Wine's edit control pastes on the middle button's press; the release is
// reported as any button's and takes the marking, also where memory is too
// short for the paste, which is refused once.
TEST_F(Form1Test, MiddleButtonPastesOnThePressAlone)
{
    bool starved = false;
    driver->StartWindow({.haveMemory = [&starved](std::span<const std::size_t>) { return !starved; }});
    driver->Paste(u"foo bar");
    driver->MarkWithMouse(0, 3);
    driver->MarkWithKeyboard(4, 7);
    starved = true;
    driver->ClickInBox(contract::MouseButton::Middle);
    starved = false;
    EXPECT_EQ(driver->DrainErrors(), std::vector<std::string> {std::string(form1::kPasteRefused)});
    EXPECT_EQ(driver->Selection(), u"bar");
    EXPECT_EQ(driver->Text(), u"foo bar");
}

// The edit control takes a text that WM_SETTEXT gives it for no change of
// its own: one of the same length is the box's text all the same, which the
// next command colours, and a step of the history.
TEST_F(Form1Test, TextOfTheSameLengthSetFromOutsideIsTaken)
{
    driver->Paste(u"ogre and ogre");
    SetWindowTextW(driver->memo(), L"grunt and ogr");
    driver->MarkWithMouse(0, 5);
    click("Button1");
    EXPECT_EQ(text(), L"|c" + Widen(form1::PresetCode("Button1")) + L"grunt|r and ogr");
    driver->Undo();
    EXPECT_EQ(text(), L"grunt and ogr");
    driver->Undo();
    EXPECT_EQ(text(), L"ogre and ogre");
    EXPECT_EQ(driver->DrainErrors(), std::vector<std::string> {});
}

// Where memory runs out for the history's step of a command on the whole
// text, after the edit control has taken the coloured text, and the control
// then refuses to take the tags out again, the error box says that every tag
// is in and the history is cleared. Memory runs out at every large block in
// turn, with the command's step in every place of the history's blocks.
TEST_F(Form1Test, CommandWithoutRoomInTheHistorySaysWhatItLeft)
{
    std::u16string plain;
    for (int line = 0; line < 20; ++line) {
        plain += u'L';
        plain += static_cast<char16_t>(u'0' + line % 10);
        plain += u": the ogre hits the troll\n";
    }
    const std::string_view code = form1::PresetCode("Button1");
    const std::u16string red = markup::ColorizeText(plain, u"ogre", std::u16string(code.begin(), code.end()));
    bool leftColored = false;
    for (int stepsBefore = 0; stepsBefore < 3; ++stepsBefore) {
        bool done = false;
        for (std::size_t allowed = 0; !done && allowed < 16; ++allowed) {
            driver->StartWindow();
            for (int step = 0; step < stepsBefore; ++step)
                driver->Paste(plain + std::u16string(static_cast<std::size_t>(step) + 1, u'!'));
            driver->Paste(plain);
            driver->MarkWithMouse(plain.find(u"ogre"), plain.find(u"ogre") + 4);
            {
                const RefusedChanges refused(driver->memo(), 1);
                const failing_allocator::Armed shortOfMemory(allowed, 400);
                click("Button1");
            }
            const std::vector<std::string> errors = driver->DrainErrors();
            const std::u16string after = driver->Text();
            const auto only = [&errors](std::string_view message) {
                return errors == std::vector<std::string> {std::string(message)};
            };
            SCOPED_TRACE(testing::Message() << stepsBefore << " steps before, " << allowed << " blocks");
            if (errors.empty()) {
                EXPECT_EQ(after, red);
                done = true;
            } else if (only(form1::kColorRefused) || only(form1::kOutOfMemory)) {
                EXPECT_EQ(after, plain);
            } else {
                EXPECT_TRUE(only(form1::kColoredWithoutHistory)) << errors[0];
                EXPECT_EQ(after, red);
                driver->Undo();
                EXPECT_EQ(driver->Text(), red) << "nothing to undo";
                leftColored = true;
            }
        }
        EXPECT_TRUE(done) << stepsBefore << " steps before: the command never went through";
    }
    EXPECT_TRUE(leftColored) << "the history's step never ran out of memory";
}

// Picks the item with the mnemonic `key` from the box's context menu.
void ChooseFromContextMenu(FormDriver &driver, wchar_t key)
{
    static wchar_t chosen = 0;
    chosen = key;
    SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        PostMessageW(GetFocus(), WM_CHAR, chosen, 1);
    });
    RECT box {};
    GetWindowRect(driver.memo(), &box);
    SendMessageW(
        driver.memo(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(driver.memo()), MAKELPARAM(box.left + 5, box.top + 5));
}

// Besides Ctrl+Z and Ctrl+Y: Ctrl+Shift+Z redoes, Alt+Backspace undoes, and
// the context menu does both.
TEST_F(Form1Test, UndoAndRedoFromEveryKeyAndTheMenu)
{
    driver->Paste(u"ogre and ogre");
    driver->MarkWithMouse(0, 4);
    click("Button1");
    const std::wstring red = text();
    ASSERT_NE(red, L"ogre and ogre");
    driver->Undo();
    EXPECT_EQ(text(), L"ogre and ogre");
    driver->key('Z', true, true);
    EXPECT_EQ(text(), red) << "Ctrl+Shift+Z";
    PostMessageW(driver->memo(), WM_SYSKEYDOWN, VK_BACK, 1 | 1 << 29);
    TApplication::ProcessMessages();
    EXPECT_EQ(text(), L"ogre and ogre") << "Alt+Backspace";
    ChooseFromContextMenu(*driver, L'w');
    EXPECT_EQ(text(), red) << "Wiederherstellen";
    ChooseFromContextMenu(*driver, L'r');
    EXPECT_EQ(text(), L"ogre and ogre") << "Rückgängig";
    ChooseFromContextMenu(*driver, L'r');
    EXPECT_EQ(text(), L"") << "Rückgängig, again";
    EXPECT_EQ(driver->DrainErrors(), std::vector<std::string> {});
}

// Screen readers name an edit control by the label made right before it
// ("Text:"): the window's children come in the layout's order. (What they
// read is the contract's.)
TEST_F(Form1Test, ChildrenComeInTheLayoutsOrder)
{
    std::vector<std::string> order;
    for (HWND child = GetWindow(driver->form->handle(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        for (const form1::Control &control : form1::kControls) {
            if (driver->form->control(control.name) == child)
                order.emplace_back(control.name);
        }
    }
    std::vector<std::string> layout;
    for (const form1::Control &control : form1::kControls)
        layout.emplace_back(control.name);
    EXPECT_EQ(order, layout);
}

// The desktop's own colour dialog: it starts from black, OK confirms it,
// and Cancel gives the keyboard back to the box.
TEST_F(Form1Test, DesktopColourDialog)
{
    driver->form = std::make_unique<TForm1>();
    driver->form->show();
    driver->Paste(u"dark and dark");
    driver->MarkWithMouse(0, 4);
    std::wstring red;
    std::wstring green;
    std::wstring blue;
    WhenDialogOpens([&](HWND dialog) {
        // The red, green and blue fields of the full dialog (colordlg.h).
        red = ItemText(dialog, 706);
        green = ItemText(dialog, 707);
        blue = ItemText(dialog, 708);
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    click("Button10");
    EXPECT_EQ(red + L"," + green + L"," + blue, L"0,0,0");
    EXPECT_EQ(text(), L"|cFF000000dark|r and |cFF000000dark|r");

    WhenDialogOpens([](HWND dialog) { SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
    click("Button10");
    EXPECT_EQ(text(), L"|cFF000000dark|r and |cFF000000dark|r");
    EXPECT_EQ(GetFocus(), driver->memo());
}

// What the window asks of the colour dialog: to show above it, from the
// colour last confirmed, with custom colours that last the run.
TEST_F(Form1Test, ColourDialogSettings)
{
    std::vector<CHOOSECOLORW> shown;
    driver->form = std::make_unique<TForm1>(form1::Services {}, [&shown](CHOOSECOLORW &settings) {
        shown.push_back(settings);
        settings.rgbResult = RGB(0, 255, 0);
        return true;
    });
    driver->form->show();
    click("Button10");
    click("Button10");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].hwndOwner, driver->form->handle());
    EXPECT_EQ(shown[0].Flags, static_cast<DWORD>(CC_RGBINIT));
    EXPECT_EQ(shown[0].rgbResult, RGB(0, 0, 0));
    EXPECT_EQ(shown[1].rgbResult, RGB(0, 255, 0));
    ASSERT_NE(shown[0].lpCustColors, nullptr);
    EXPECT_EQ(shown[0].lpCustColors, shown[1].lpCustColors);
    EXPECT_EQ(shown[0].lpCustColors[0], RGB(255, 255, 255));
}

TEST(SystemColours, ComeFromTheDesktop)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    wchar_t expected[9];
    swprintf(expected, 9, L"FF%02X%02X%02X", GetRValue(face), GetGValue(face), GetBValue(face));
    const auto clBtnFace = static_cast<markup::TColor>(0xFF00000Fu);
    EXPECT_EQ(Widen(markup::ColorToCode(clBtnFace, DesktopSystemColor)), expected);
}

// A NUL ends a text on the clipboard: the box takes what stands before it.
TEST_F(Form1Test, PasteWithANulKeepsWhatComesBefore)
{
    using namespace std::string_view_literals;
    PutTextOnClipboard(driver->form->handle(), L"Gold\0Lumber"sv);
    SendMessageW(driver->memo(), WM_PASTE, 0, 0);
    ASSERT_EQ(text(), L"Gold");
    driver->MarkWithMouse(0, 4);
    click("Button5");
    EXPECT_EQ(text(), L"|c" + Widen(form1::PresetCode("Button5")) + L"Gold|r");
}

// A paste while another program holds the clipboard is refused: the box
// cannot learn what it would put in, nor ask for the memory for it.
TEST_F(Form1Test, PasteWhileTheClipboardIsHeldIsRefused)
{
    driver->Paste(u"ogre");
    driver->PutOnClipboard(u"grunt");
    driver->MarkWithKeyboard(0, 4);
    // -1 where the clipboard cannot be had, 1 while it is held.
    std::atomic<int> holding = 0;
    std::atomic<bool> release = false;
    std::thread holder([&holding, &release] {
        const bool opened = OpenClipboardSoon(nullptr);
        holding = opened ? 1 : -1;
        while (opened && !release)
            Sleep(1);
        if (opened)
            CloseClipboard();
    });
    while (holding == 0)
        Sleep(1);
    if (holding == 1)
        driver->key('V', false, true);
    release = true;
    holder.join();
    ASSERT_EQ(holding, 1) << "the clipboard held by another thread";
    EXPECT_EQ(driver->DrainErrors(), std::vector<std::string> {std::string(form1::kClipboardBusy)});
    EXPECT_EQ(text(), L"ogre");
    driver->key('V', false, true);
    EXPECT_EQ(text(), L"grunt") << "the paste taken again";
}

// Moved to a monitor of 144 dots per inch, the window scales its layout and
// font by one and a half.
TEST_F(Form1Test, ScalesToTheMonitorsDotsPerInch)
{
    RECT frame {};
    GetWindowRect(driver->form->handle(), &frame);
    SendMessageW(driver->form->handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&frame));
    for (const form1::Control &control : form1::kControls) {
        const HWND child = driver->form->control(control.name);
        const RECT bounds = BoundsIn(driver->form->handle(), child);
        EXPECT_EQ(bounds.left, MulDiv(control.bounds.left, 3, 2)) << control.name;
        EXPECT_EQ(bounds.top, MulDiv(control.bounds.top, 3, 2)) << control.name;
        EXPECT_EQ(bounds.bottom - bounds.top, MulDiv(control.bounds.height, 3, 2)) << control.name;
        EXPECT_GE(bounds.right - bounds.left, MulDiv(control.bounds.width, 3, 2)) << control.name;
        EXPECT_EQ(FontOf(child).lfHeight, -form1::FontPixelHeight(144)) << control.name;
    }
}

} // namespace
