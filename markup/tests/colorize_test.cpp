#include "markup/colorize.h"
#include "markup/tests/reference_colorize.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using markup::ColorizeText;
using namespace std::string_literals;

constexpr std::string_view kRed = "FFFF0000";
constexpr std::string_view kBlue = "FF0000FF";

struct ColorizeCase {
    const char *name;
    std::string text;
    std::string selection;
    std::string expected;
};

void PrintTo(const ColorizeCase &row, std::ostream *out)
{
    *out << row.name;
}

class ColorizeTextTest : public ::testing::TestWithParam<ColorizeCase> { };

TEST_P(ColorizeTextTest, WrapsEveryOccurrence)
{
    EXPECT_EQ(ColorizeText(GetParam().text, GetParam().selection, kRed), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColorizeTextTest,
    ::testing::Values(ColorizeCase {"OneWord", "Hello", "Hello", "|cFFFF0000Hello|r"},
        ColorizeCase {"EveryOccurrence", "a word, a word", "word", "a |cFFFF0000word|r, a |cFFFF0000word|r"},
        ColorizeCase {"NoOverlap", "aaa", "aa", "|cFFFF0000aa|ra"},
        ColorizeCase {"BackToBack", "abab", "ab", "|cFFFF0000ab|r|cFFFF0000ab|r"},
        ColorizeCase {"CaseMatters", "Word word", "word", "Word |cFFFF0000word|r"},
        ColorizeCase {"AcrossLineBreak", "ab\r\ncd", "b\r\nc", "a|cFFFF0000b\r\nc|rd"},
        ColorizeCase {"EmptyText", "", "word", ""}, ColorizeCase {"SelectionLongerThanText", "wor", "word", "wor"},
        ColorizeCase {"EndsAtLastCharacter", "a word", "word", "a |cFFFF0000word|r"},
        ColorizeCase {"CutOffByTheEnd", "word wor", "word", "|cFFFF0000word|r wor"},
        ColorizeCase {"NotPresent", "some text", "word", "some text"},
        ColorizeCase {"InsideEarlierTagDigits", "|cFF0000FFx|r", "00", "|cFF|cFFFF000000|r|cFFFF000000|rFFx|r"},
        ColorizeCase {"EmptySelection", "some text", "", "some text"},
        ColorizeCase {"NulBytes", "a\0b a\0b"s, "\0b"s, "a|cFFFF0000\0b|r a|cFFFF0000\0b|r"s},
        ColorizeCase {"Utf8", "Grüße, grüße", "üß", "Gr|cFFFF0000üß|re, gr|cFFFF0000üß|re"}),
    [](const ::testing::TestParamInfo<ColorizeCase> &row) { return row.param.name; });

TEST(ColorizeText, NestsWhenTheSameSelectionIsColouredAgain)
{
    EXPECT_EQ(ColorizeText(ColorizeText("word", "word", kRed), "word", kBlue), "|cFFFF0000|cFF0000FFword|r|r");
}

TEST(ColorizeText, InsertsTheCodeUnchecked)
{
    EXPECT_EQ(ColorizeText("x y x", "x", ""), "|cx|r y |cx|r");
    EXPECT_EQ(ColorizeText("x", "x", "|r\0"s), "|c|r\0x|r"s);
    const std::string longCode(1000, '7');
    EXPECT_EQ(ColorizeText("x", "x", longCode), "|c" + longCode + "x|r");
}

TEST(ColorizeText, HandlesLongRunsOfTheSelection)
{
    const std::string text = "<" + std::string(100'000, 'a') + ">";
    const std::string result = ColorizeText(text, "a", kRed);
    EXPECT_EQ(result.size(), text.size() + 100'000 * 12);
    EXPECT_EQ(result, markup::testing::ReferenceColorize(text, "a", kRed));
}

// A selection whose first and last bytes match almost everywhere but which
// occurs nowhere, or only rarely, defeats a search that filters candidates by
// those bytes; the result must still be right.
TEST(ColorizeText, StaysRightWhereCandidatesKeepFailing)
{
    const std::string selection = std::string(40, 'a') + "b" + std::string(40, 'a');
    const std::string filler(200'000, 'a');
    for (const std::string &text : {filler, filler + selection, filler + selection + filler + selection + "a"}) {
        EXPECT_EQ(ColorizeText(text, selection, kRed), markup::testing::ReferenceColorize(text, selection, kRed))
            << text.size();
    }
}

// Random texts over small alphabets, with selections cut from them, cut off by
// their end, longer than them or made up, compared with the plain scan.
TEST(ColorizeText, AgreesWithThePlainScan)
{
    const std::vector<std::vector<std::string>> alphabets = {
        {"a", "b"},
        {"a", "\r\n"},
        {"a", "\r", "\n", " "},
        {"ä", "€", "😀", "e\u0301", "a", "\u00a0"},
        {"|c", "FF", "00", "|r", "w"},
        {"x", "\0"s, "y"},
    };
    std::mt19937 random(20261215);
    const auto below
        = [&random](std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random); };
    for (int round = 0; round < 20'000; ++round) {
        const auto &alphabet = alphabets[below(alphabets.size())];
        std::string text;
        for (std::size_t n = below(round % 10 == 0 ? 400 : 60); n > 0; --n)
            text += alphabet[below(alphabet.size())];

        std::string selection;
        switch (below(4)) {
        case 0: { // a piece of the text
            const std::size_t start = below(text.size() + 1);
            selection = text.substr(start, 1 + below(8));
            break;
        }
        case 1: // the end of the text with one more character
            selection = text.substr(text.size() - std::min(text.size(), below(6))) + alphabet[below(alphabet.size())];
            break;
        case 2: // longer than the text
            selection = text + alphabet[0];
            break;
        default: // made up
            for (std::size_t n = 1 + below(4); n > 0; --n)
                selection += alphabet[below(alphabet.size())];
        }
        if (selection.empty())
            selection = alphabet[0];

        const std::string expected = markup::testing::ReferenceColorize(text, selection, kRed);
        const std::string actual = ColorizeText(text, selection, kRed);
        ASSERT_EQ(actual, expected) << "round " << round << ", selection \"" << selection << "\" in \"" << text << "\"";
        ASSERT_EQ((actual.size() - text.size()) % 12, 0u);
    }
}

} // namespace
