#include "application.h"
#include "desktop_colors.h"
#include "markup/color_code.h"
#include "markup/colorize.h"
#include "ui/form1_layout.h"
#include "wide_text.h"

#include "form_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <ostream>
#include <random>
#include <stdexcept>
#include <vector>

namespace form1 {

// How GoogleTest names a control of the layout in its messages.
void PrintTo(const Control &control, std::ostream *out)
{
    *out << control.name;
}

} // namespace form1

namespace {

const std::wstring kRed = L"FFFF0000";

TForm1::OccurrenceFinder FindAll()
{
    return [](std::u16string_view text, std::u16string_view selection) {
        return markup::FindOccurrences(text, selection);
    };
}

std::wstring ClassOf(HWND window)
{
    std::wstring name(64, L'\0');
    name.resize(static_cast<std::size_t>(GetClassNameW(window, name.data(), static_cast<int>(name.size()))));
    std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return static_cast<wchar_t>(towlower(c)); });
    return name;
}

// A child's place in its parent's client area.
RECT BoundsIn(HWND parent, HWND child)
{
    RECT bounds {};
    GetWindowRect(child, &bounds);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&bounds), 2);
    return bounds;
}

LOGFONTW FontOf(HWND control)
{
    LOGFONTW font {};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

// The face that the font mapper really takes for the control's font, and the
// width of the control's text in it.
std::pair<std::wstring, int> RenderedFont(HWND control)
{
    const HDC dc = GetDC(control);
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    std::wstring face(LF_FACESIZE, L'\0');
    face.resize(static_cast<std::size_t>(GetTextFaceW(dc, static_cast<int>(face.size()), face.data())) - 1);
    const std::wstring text = WindowText(control);
    SIZE size {};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return {face, size.cx};
}

class Form1Test : public ::testing::Test {
protected:
    std::wstring text() const { return driver->text(); }
    void type(std::wstring_view typed) { driver->type(typed); }
    void click(std::string_view button) { driver->click(button); }
    const std::wstring &selection() const { return driver->form->selection(); }
    void markWithMouse(std::size_t from, std::size_t to)
    {
        driver->markWithMouse(from, to);
        ASSERT_EQ(driver->marking(), std::make_pair(std::min(from, to), std::max(from, to)));
    }
    void undo() { driver->key('Z', false, true); }

    std::unique_ptr<FormDriver> driver = std::make_unique<FormDriver>();
};

class Form1Layout : public ::testing::TestWithParam<form1::Control> {
protected:
    FormDriver driver;
};

TEST_P(Form1Layout, ControlIsMadeFromTheLayout)
{
    const form1::Control &expected = GetParam();
    const HWND control = driver.form->control(expected.name);
    ASSERT_NE(control, nullptr);
    const RECT bounds = BoundsIn(driver.form->handle(), control);
    EXPECT_EQ(bounds.left, expected.bounds.left);
    EXPECT_EQ(bounds.top, expected.bounds.top);
    EXPECT_EQ(bounds.bottom - bounds.top, expected.bounds.height);
    EXPECT_EQ(WindowText(control), Widen(expected.caption));

    const LOGFONTW font = FontOf(control);
    EXPECT_EQ(std::wstring(font.lfFaceName), Widen(form1::kFontName));
    EXPECT_EQ(-font.lfHeight, form1::kFontPixelHeight);
    const auto [face, textWidth] = RenderedFont(control);
    EXPECT_EQ(face, Widen(form1::kFontName));

    const auto style = GetWindowLongPtrW(control, GWL_STYLE);
    switch (expected.kind) {
    case form1::Kind::Label:
        EXPECT_EQ(ClassOf(control), L"static");
        // A label grows to show its whole text, from its place.
        EXPECT_GE(bounds.right - bounds.left, std::max(expected.bounds.width, textWidth));
        EXPECT_LE(bounds.right, form1::kClientArea.width);
        break;
    case form1::Kind::Button:
        EXPECT_EQ(ClassOf(control), L"button");
        EXPECT_EQ(bounds.right - bounds.left, expected.bounds.width);
        EXPECT_LT(textWidth, expected.bounds.width - 8);
        EXPECT_TRUE(style & WS_TABSTOP);
        break;
    case form1::Kind::Memo:
        EXPECT_EQ(ClassOf(control), L"edit");
        EXPECT_EQ(bounds.right - bounds.left, expected.bounds.width);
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

TEST_F(Form1Test, TabFollowsTheLayoutsOrder)
{
    std::vector<form1::Control> focusable;
    std::copy_if(form1::kControls.begin(), form1::kControls.end(), std::back_inserter(focusable),
        [](const form1::Control &control) { return control.tabOrder >= 0; });
    std::sort(focusable.begin(), focusable.end(), [](const auto &a, const auto &b) { return a.tabOrder < b.tabOrder; });

    ASSERT_EQ(GetFocus(), driver->form->control(focusable.front().name));
    for (std::size_t next = 1; next <= focusable.size(); ++next) {
        driver->key(VK_TAB);
        EXPECT_EQ(GetFocus(), driver->form->control(focusable[next % focusable.size()].name))
            << "after " << next << " presses of Tab";
    }
    driver->key(VK_TAB, true);
    EXPECT_EQ(GetFocus(), driver->form->control(focusable.back().name)) << "Shift+Tab";
    // Tab typed nothing into the box.
    EXPECT_EQ(text(), L"");
}

class KeysPressAFocusedButton : public Form1Test, public ::testing::WithParamInterface<UINT> { };

TEST_P(KeysPressAFocusedButton, AndTheKeyboardGoesBackToTheBox)
{
    type(L"Orc Orc");
    markWithMouse(0, 3);
    // From the box to "Farbe aus Palette", to "Rot".
    driver->key(VK_TAB);
    driver->key(VK_TAB);
    ASSERT_EQ(GetFocus(), driver->form->control("Button1"));
    driver->key(GetParam());
    EXPECT_EQ(text(), L"|cFFFF0000Orc|r |cFFFF0000Orc|r");
    EXPECT_EQ(GetFocus(), driver->memo());
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysPressAFocusedButton, ::testing::Values(UINT {VK_SPACE}, UINT {VK_RETURN}),
    [](const ::testing::TestParamInfo<UINT> &key) { return key.param == VK_SPACE ? "Space" : "Enter"; });

// A multi-line edit closes its parent on Escape when the dialog keys ask it
// about keys; the window, and the text in it, stay.
TEST_F(Form1Test, EscapeKeepsTheWindowAndItsText)
{
    type(L"keep");
    driver->key(VK_ESCAPE);
    driver->key(VK_TAB);
    driver->key(VK_ESCAPE);
    ASSERT_TRUE(IsWindow(driver->form->handle()));
    EXPECT_EQ(text(), L"keep");
    MSG quit {};
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST_F(Form1Test, EnterInTheBoxBreaksTheLine)
{
    type(L"ab");
    driver->key(VK_RETURN);
    type(L"cd ab");
    driver->key(VK_RETURN);
    type(L"cd");
    ASSERT_EQ(text(), L"ab\r\ncd ab\r\ncd");
    markWithMouse(1, 5);
    EXPECT_EQ(selection(), L"b\r\nc");
    click("Button1");
    EXPECT_EQ(text(), L"a|cFFFF0000b\r\nc|rd a|cFFFF0000b\r\nc|rd");
}

TEST_F(Form1Test, EveryPresetButtonColoursEveryOccurrence)
{
    for (std::size_t preset = 0; preset < markup::kPresets.size(); ++preset) {
        SetWindowTextW(driver->memo(), L"Deals damage. Damage, damage!");
        markWithMouse(6, 12);
        ASSERT_EQ(selection(), L"damage");
        const std::wstring code = Widen(markup::kPresets[preset].code);
        click("Button" + std::to_string(preset + 1));
        EXPECT_EQ(text(), L"Deals |c" + code + L"damage|r. Damage, |c" + code + L"damage|r!");
        EXPECT_EQ(selection(), L"damage");
    }
}

struct Release {
    const char *name;
    TMouseButton button;
    const wchar_t *expected;
};

void PrintTo(const Release &release, std::ostream *out)
{
    *out << release.name;
}

class MouseRelease : public Form1Test, public ::testing::WithParamInterface<Release> { };

// Marks "bar" with the keyboard after "foo" with the mouse, then releases a
// mouse button over the box: a left click unmarks, the right and middle
// buttons leave the marking, and every release takes what is marked then.
TEST_P(MouseRelease, TakesWhatTheBoxHasMarked)
{
    type(L"foo bar");
    markWithMouse(0, 3);
    EXPECT_EQ(selection(), L"foo");
    driver->key(VK_END);
    for (int i = 0; i < 3; ++i)
        driver->key(VK_LEFT, true);
    ASSERT_EQ(driver->marking(), std::make_pair(std::size_t {4}, std::size_t {7}));
    EXPECT_EQ(selection(), L"foo");
    // Nothing on the clipboard for the middle button to paste, where it does.
    ASSERT_TRUE(OpenClipboard(driver->form->handle()));
    EmptyClipboard();
    CloseClipboard();

    driver->clickWith(GetParam().button, driver->pointAt(5));
    EXPECT_EQ(selection(), GetParam().expected);
    EXPECT_EQ(text(), L"foo bar");
}

INSTANTIATE_TEST_SUITE_P(Buttons, MouseRelease,
    ::testing::Values(Release {"Left", TMouseButton::mbLeft, L""}, Release {"Right", TMouseButton::mbRight, L"bar"},
        Release {"Middle", TMouseButton::mbMiddle, L"bar"}),
    [](const ::testing::TestParamInfo<Release> &release) { return release.param.name; });

TEST_F(Form1Test, MarkingWithTheKeyboardIsNotRemembered)
{
    type(L"foo bar");
    markWithMouse(0, 3);
    driver->key(VK_END);
    for (int i = 0; i < 3; ++i)
        driver->key(VK_LEFT, true);
    click("Button1");
    EXPECT_EQ(text(), L"|cFFFF0000foo|r bar");
}

TEST_F(Form1Test, ColouringAgainNests)
{
    type(L"word");
    markWithMouse(0, 4);
    click("Button1");
    click("Button2");
    EXPECT_EQ(text(), L"|cFFFF0000|cFF0000FFword|r|r");
}

// A command that finds nothing to colour changes neither the text nor what
// undo takes back.
TEST_F(Form1Test, NothingToColourLeavesTextAndUndo)
{
    type(L"foo bar");
    markWithMouse(4, 7);
    driver->key(VK_BACK);
    type(L"z");
    click("Button1");
    EXPECT_EQ(text(), L"foo z");
    undo();
    const std::wstring undone = text();
    EXPECT_NE(undone, L"foo z");

    // The same edits without the command.
    driver.reset();
    auto plain = std::make_unique<FormDriver>();
    plain->type(L"foo bar");
    plain->markWithMouse(4, 7);
    plain->key(VK_BACK);
    plain->type(L"z");
    plain->key('Z', false, true);
    EXPECT_EQ(plain->text(), undone);
}

TEST_F(Form1Test, EmptySelectionLeavesText)
{
    type(L"foo bar");
    click("Button1");
    EXPECT_EQ(text(), L"foo bar");
    markWithMouse(2, 2);
    EXPECT_TRUE(selection().empty());
    click("Button6");
    EXPECT_EQ(text(), L"foo bar");
}

TEST_F(Form1Test, KeepsEveryCharacter)
{
    const struct {
        std::wstring text;
        std::size_t from;
        std::size_t to;
    } cases[] = {
        {L"10\u00a0Gold, 10\u00a0Gold", 0, 7},
        {L"a\tb\tc a\tb", 0, 3},
        {L"\U0001F525 Fire \U0001F525 fire", 0, 7},
        {L"\u706b\u7130\u4e4b\u738b \u706b\u7130", 0, 2},
        {L"Cafe\u0301 cafe\u0301 Cafe", 6, 11},
        {L"one\u2028two one\u2028two", 0, 7},
    };
    for (const auto &[original, from, to] : cases) {
        SetWindowTextW(driver->memo(), original.c_str());
        ASSERT_EQ(text(), original);
        markWithMouse(from, to);
        const std::wstring marked = original.substr(from, to - from);
        EXPECT_EQ(selection(), marked);
        click("Button1");
        const std::wstring expected = Colorized(original, marked, kRed);
        EXPECT_EQ(text(), expected);
        EXPECT_GT(expected.size(), original.size());
    }
}

// Random texts and selections: the box holds exactly what ColorizeText makes
// of its text, and undo gives the text back.
TEST_F(Form1Test, AgreesWithColorizeText)
{
    const std::wstring pieces[] = {L"a", L"b", L"ab", L" ", L"\r\n", L"|c", L"|r", L"F", L"\U0001F525",
        std::wstring(1, wchar_t {0xD800}), L"\ufeff"};
    std::mt19937 random(15122026);
    const auto below
        = [&random](std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random); };
    for (int round = 0; round < 200; ++round) {
        std::wstring original;
        for (std::size_t n = below(40); n > 0; --n)
            original += pieces[below(std::size(pieces))];
        SetWindowTextW(driver->memo(), original.c_str());
        ASSERT_EQ(text(), original);
        const std::size_t from = below(original.size() + 1);
        const std::size_t to = std::min(original.size(), from + below(6));
        driver->markAndTake(from, to);
        const std::wstring marked = original.substr(from, to - from);
        ASSERT_EQ(selection(), marked) << "round " << round;

        const bool red = round % 2 != 0;
        click(red ? "Button1" : "Button6");
        ASSERT_EQ(text(), Colorized(original, marked, red ? kRed : L"FFFF8800")) << "round " << round;
        if (text() != original) {
            undo();
            ASSERT_EQ(text(), original) << "round " << round;
        }
    }
}

TEST_F(Form1Test, CommandIsOneUndoStep)
{
    type(L"foo");
    markWithMouse(0, 3);
    click("Button1");
    EXPECT_EQ(text(), L"|cFFFF0000foo|r");
    EXPECT_EQ(GetFocus(), driver->memo());
    undo();
    EXPECT_EQ(text(), L"foo");
    // The edit control's undo takes back its own undo.
    undo();
    EXPECT_EQ(text(), L"|cFFFF0000foo|r");
}

// A long text: the view stays on the text that it showed, and the caret and
// the marking stay with the characters around them.
TEST_F(Form1Test, CaretAndViewStayWithTheText)
{
    std::wstring original;
    for (int line = 0; line < 30'000; ++line)
        original += L"Line " + std::to_wstring(line) + L": the grunt hits the peon.\r\n";
    SetWindowTextW(driver->memo(), original.c_str());
    const std::size_t lineStart = original.find(L"Line 20000:");
    SendMessageW(driver->memo(), EM_SETSEL, lineStart, static_cast<LPARAM>(lineStart));
    SendMessageW(driver->memo(), EM_SCROLLCARET, 0, 0);
    const auto firstVisible = static_cast<std::size_t>(
        SendMessageW(driver->memo(), EM_LINEINDEX, SendMessageW(driver->memo(), EM_GETFIRSTVISIBLELINE, 0, 0), 0));
    ASSERT_GT(firstVisible, original.find(L"Line 19990:"));

    const std::size_t grunt = lineStart + 16;
    markWithMouse(grunt, grunt + 5);
    ASSERT_EQ(selection(), L"grunt");
    click("Button1");

    // Every line before has one tag more.
    const auto tagsBefore = [&original](std::size_t position) {
        std::size_t lines = 0;
        for (std::size_t at = original.find(L"grunt"); at < position; at = original.find(L"grunt", at + 1))
            ++lines;
        return lines * markup::TagLength(8);
    };
    const auto firstVisibleNow = static_cast<std::size_t>(
        SendMessageW(driver->memo(), EM_LINEINDEX, SendMessageW(driver->memo(), EM_GETFIRSTVISIBLELINE, 0, 0), 0));
    EXPECT_EQ(firstVisibleNow, firstVisible + tagsBefore(firstVisible));
    const std::size_t tag = grunt + tagsBefore(grunt);
    EXPECT_EQ(driver->marking(), std::make_pair(tag, tag + 17));

    // A caret inside an occurrence keeps its place in the word, behind the
    // new tag's "|c" and code.
    SendMessageW(driver->memo(), EM_SETSEL, tag + 12, static_cast<LPARAM>(tag + 12));
    click("Button2");
    const std::size_t caret = driver->marking().first;
    EXPECT_EQ(driver->marking().second, caret);
    EXPECT_EQ(text().substr(caret - 12, 15), L"|cFF0000FFgrunt");
}

TEST_F(Form1Test, BackwardsMarkingKeepsItsCaretEnd)
{
    type(L"ogre and ogre");
    markWithMouse(13, 9);
    ASSERT_EQ(selection(), L"ogre");
    click("Button3");
    ASSERT_EQ(text(), L"|cFF00FFFFogre|r and |cFF00FFFFogre|r");
    // The marking covers the second tag, with the caret still at its front:
    // Shift+Right makes it one character shorter there.
    EXPECT_EQ(driver->marking(), std::make_pair(std::size_t {21}, std::size_t {37}));
    driver->key(VK_RIGHT, true);
    EXPECT_EQ(driver->marking(), std::make_pair(std::size_t {22}, std::size_t {37}));
}

struct PaletteCase {
    const char *name;
    bool confirm;
    const wchar_t *expected;
};

void PrintTo(const PaletteCase &answer, std::ostream *out)
{
    *out << answer.name;
}

class Palette : public ::testing::TestWithParam<PaletteCase> { };

// The colour dialog behind a seam: what the window asks of it, and what it
// does with the answer.
TEST_P(Palette, ColoursWithTheConfirmedColour)
{
    std::vector<CHOOSECOLORW> shown;
    FormDriver driver(std::make_unique<TForm1>(FindAll(), [&shown](CHOOSECOLORW &settings) {
        shown.push_back(settings);
        settings.rgbResult = RGB(255, 165, 0);
        return GetParam().confirm;
    }));
    driver.type(L"ring of fire");
    driver.markWithMouse(8, 12);
    driver.click("Button10");
    EXPECT_EQ(driver.text(), GetParam().expected);
    EXPECT_EQ(driver.form->selection(), L"fire");

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].hwndOwner, driver.form->handle());
    EXPECT_EQ(shown[0].rgbResult, RGB(0, 0, 0));
    EXPECT_EQ(shown[0].Flags, static_cast<DWORD>(CC_RGBINIT));
    ASSERT_NE(shown[0].lpCustColors, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Answers, Palette,
    ::testing::Values(
        PaletteCase {"Confirm", true, L"ring of |cFFFFA500fire|r"}, PaletteCase {"Cancel", false, L"ring of fire"}),
    [](const ::testing::TestParamInfo<PaletteCase> &answer) { return answer.param.name; });

TEST(PaletteStart, IsTheLastConfirmedColour)
{
    const std::pair<COLORREF, bool> answers[]
        = {{RGB(0, 255, 0), true}, {RGB(0, 0, 255), false}, {RGB(255, 0, 0), false}};
    std::size_t next = 0;
    std::vector<COLORREF> starts;
    std::vector<const COLORREF *> customColours;
    FormDriver driver(std::make_unique<TForm1>(FindAll(), [&](CHOOSECOLORW &settings) {
        starts.push_back(settings.rgbResult);
        customColours.push_back(settings.lpCustColors);
        settings.rgbResult = answers[next].first;
        return answers[next++].second;
    }));
    for (std::size_t i = 0; i < std::size(answers); ++i)
        driver.click("Button10");
    EXPECT_EQ(starts, (std::vector<COLORREF> {RGB(0, 0, 0), RGB(0, 255, 0), RGB(0, 255, 0)}));
    // The same custom colours every time, white in a fresh run.
    EXPECT_EQ(customColours[0], customColours[2]);
    EXPECT_EQ(customColours[0][0], RGB(255, 255, 255));
}

// The desktop's own colour dialog: it starts from black, and OK confirms it.
TEST_F(Form1Test, DesktopColourDialogStartsFromBlack)
{
    type(L"dark and dark");
    markWithMouse(0, 4);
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
}

struct Failure {
    const char *name;
    bool outOfMemory;
    const wchar_t *message;
};

void PrintTo(const Failure &failure, std::ostream *out)
{
    *out << failure.name;
}

class FailureKeepsText : public ::testing::TestWithParam<Failure> { };

TEST_P(FailureKeepsText, AndShowsTheErrorsMessage)
{
    const bool outOfMemory = GetParam().outOfMemory;
    FormDriver driver(std::make_unique<TForm1>(
        [outOfMemory](std::u16string_view, std::u16string_view) -> std::vector<std::size_t> {
            if (outOfMemory)
                throw std::bad_alloc();
            throw std::runtime_error("Zu viele Fundstellen");
        },
        TColorDialog::ShowDesktopDialog));
    driver.type(L"keep me");
    driver.markWithMouse(0, 4);

    std::wstring caption;
    std::wstring shown;
    WhenDialogOpens([&](HWND box) {
        caption = WindowText(box);
        // The message box's text (0xFFFF, as in Windows' own template).
        shown = ItemText(box, 0xFFFF);
        SendMessageW(box, WM_COMMAND, IDOK, 0);
    });
    driver.click("Button1");
    EXPECT_EQ(caption, L"Glintmark");
    EXPECT_EQ(shown, GetParam().message);
    EXPECT_EQ(driver.text(), L"keep me");

    // And the program goes on.
    driver.key(VK_END);
    driver.type(L"!");
    EXPECT_EQ(driver.text(), L"keep me!");
}

INSTANTIATE_TEST_SUITE_P(Errors, FailureKeepsText,
    ::testing::Values(Failure {"Error", false, L"Zu viele Fundstellen"},
        Failure {"OutOfMemory", true,
            L"F\u00fcr diesen Befehl reicht der Arbeitsspeicher nicht. Der Text bleibt, wie er war."}),
    [](const ::testing::TestParamInfo<Failure> &failure) { return failure.param.name; });

TEST(SystemColours, ComeFromTheDesktop)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    wchar_t expected[9];
    swprintf(expected, 9, L"FF%02X%02X%02X", GetRValue(face), GetGValue(face), GetBValue(face));
    const auto clBtnFace = static_cast<markup::TColor>(0xFF00000Fu);
    EXPECT_EQ(Widen(markup::ColorToCode(clBtnFace, DesktopSystemColor)), expected);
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
        EXPECT_EQ(FontOf(child).lfHeight, -MulDiv(form1::kFontPoints, 144, 72)) << control.name;
    }
}

} // namespace
