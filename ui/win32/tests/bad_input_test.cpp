#include "form_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

// Large, long and malformed input: a colour command either does its work or
// leaves the text as it was, and never loses any of it.
namespace {

class BadInput : public ::testing::Test {
protected:
    FormDriver driver;
};

struct Malformed {
    const char *name;
    std::wstring text;
    std::wstring selection;
    std::wstring expected;
};

void PrintTo(const Malformed &input, std::ostream *out)
{
    *out << input.name;
}

class LoneSurrogates : public BadInput, public ::testing::WithParamInterface<Malformed> { };

// Unpaired surrogates, pasted from broken sources, and byte order marks stay
// where they are, whether the command finds anything or not.
TEST_P(LoneSurrogates, StayWhereTheyAre)
{
    const Malformed &input = GetParam();
    driver.paste(input.text);
    ASSERT_EQ(driver.text(), input.text);
    const std::size_t from = input.text.find(input.selection);
    driver.markAndTake(from, from + input.selection.size());
    ASSERT_EQ(driver.form->selection(), input.selection);
    driver.click("Button1");
    EXPECT_EQ(driver.text(), input.expected);
}

const wchar_t kHigh = 0xD83D;
const wchar_t kLow = 0xDD25;

INSTANTIATE_TEST_SUITE_P(Texts, LoneSurrogates,
    ::testing::Values(Malformed {"LoneHigh", L"Fire" + std::wstring(1, kHigh) + L" and fire, Fire!", L"Fire",
                          L"|cFFFF0000Fire|r" + std::wstring(1, kHigh) + L" and fire, |cFFFF0000Fire|r!"},
        Malformed {"LoneLowMarked", std::wstring {kLow, L'x', kHigh, kLow}, std::wstring(1, kLow),
            L"|cFFFF0000" + std::wstring(1, kLow) + L"|rx" + std::wstring {kHigh, kLow}},
        Malformed {"ByteOrderMarkFirst", L"\ufeffHero", L"", L"\ufeffHero"},
        Malformed {"ByteOrderMarkAfterALoneHigh", L"a" + std::wstring {kHigh, 0xFEFF} + L"a", L"a",
            L"|cFFFF0000a|r" + std::wstring {kHigh, 0xFEFF} + L"|cFFFF0000a|r"}),
    [](const ::testing::TestParamInfo<Malformed> &input) { return input.param.name; });

// A NUL ends a text on the clipboard: the box takes what stands before it.
TEST_F(BadInput, PasteWithANulKeepsWhatComesBefore)
{
    const wchar_t pasted[] = L"Gold\0Lumber";
    ASSERT_TRUE(OpenClipboard(driver.form->handle()));
    EmptyClipboard();
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof pasted);
    ASSERT_NE(memory, nullptr);
    std::memcpy(GlobalLock(memory), pasted, sizeof pasted);
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();

    SendMessageW(driver.memo(), WM_PASTE, 0, 0);
    ASSERT_EQ(driver.text(), L"Gold");
    driver.markAndTake(0, 4);
    driver.click("Button5");
    EXPECT_EQ(driver.text(), L"|cFFFFFF00Gold|r");
}

TEST_F(BadInput, TenMegabytePaste)
{
    std::wstring text;
    text.reserve(10'500'000);
    for (int line = 0; text.size() < 10'000'000; ++line)
        text += L"Line " + std::to_wstring(line) + L": the footman attacks the grunt for 12 damage.\r\n";
    driver.paste(text);
    ASSERT_EQ(driver.text().size(), text.size());
    driver.markAndTake(12, 19);
    ASSERT_EQ(driver.form->selection(), L"footman");

    driver.click("Button3");
    EXPECT_EQ(driver.text(), Colorized(text, L"footman", L"FF00FFFF"));
}

// Wine's edit control wraps a line in time that grows with the square of its
// length (a 40,000-character line takes it seconds, a million hours), so
// under Wine the single long line is shorter than on Windows.
bool UnderWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

TEST_F(BadInput, LongSingleLine)
{
    const std::size_t length = UnderWine() ? 20'000 : 1'000'000;
    std::wstring text;
    for (int word = 0; text.size() < length; ++word)
        text += word % 100 == 0 ? L"gold " : L"lumber ";
    driver.paste(text);
    SendMessageW(driver.memo(), EM_SETSEL, 0, 0);
    SendMessageW(driver.memo(), EM_SCROLLCARET, 0, 0);
    driver.markWithMouse(0, 4);
    ASSERT_EQ(driver.form->selection(), L"gold");

    driver.click("Button5");
    EXPECT_EQ(driver.text(), Colorized(text, L"gold", L"FFFFFF00"));
}

// A marking of many lines, as a user would make it in a long text.
TEST_F(BadInput, HundredThousandCharacterSelection)
{
    std::wstring piece;
    for (int i = 0; piece.size() < 100'000; ++i)
        piece += i % 80 == 79 ? std::wstring(L"\r\n") : std::wstring(1, static_cast<wchar_t>(L'a' + i % 26));
    piece.resize(100'000);
    const std::wstring text = piece + L"\r\n--\r\n" + piece + L"\r\n" + piece.substr(0, 99'999);
    driver.paste(text);
    driver.markAndTake(0, 100'000);
    ASSERT_EQ(driver.form->selection().size(), 100'000u);

    driver.click("Button4");
    const std::wstring tag = L"|cFFFF00FF" + piece + L"|r";
    EXPECT_EQ(driver.text(), tag + L"\r\n--\r\n" + tag + L"\r\n" + piece.substr(0, 99'999));
}

TEST_F(BadInput, RapidRepeatedClicks)
{
    driver.type(L"Archmage");
    driver.markWithMouse(0, 8);
    std::wstring expected = driver.text();
    for (int click = 0; click < 50; ++click) {
        const bool red = click % 2 != 0;
        driver.click(red ? "Button1" : "Button2");
        expected = Colorized(expected, L"Archmage", red ? L"FFFF0000" : L"FF0000FF");
    }
    EXPECT_EQ(driver.text(), expected);
}

} // namespace
