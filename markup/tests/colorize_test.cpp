#include "markup/colorize.h"
#include "markup/tests/reference_colorize.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using markup::ColorizeText;
using namespace std::string_literals;

std::string Repeat(std::string_view piece, std::size_t times)
{
    std::string repeated;
    for (; times > 0; --times)
        repeated += piece;
    return repeated;
}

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

// A selection whose filtered bytes match almost everywhere but which occurs
// nowhere, or only rarely, defeats a search that filters candidates by a few
// bytes; the result must still be right.
TEST(ColorizeText, StaysRightWhereCandidatesKeepFailing)
{
    const struct {
        std::string selection;
        std::string filler;
    } cases[] = {
        {std::string(40, 'a') + "b" + std::string(40, 'a'), std::string(200'000, 'a')},
        // First byte and last byte pass at every other position of the filler.
        {"aa" + Repeat("ab", 20), Repeat("ab", 100'000)},
        {Repeat("ab", 20) + "bb", Repeat("ab", 100'000)},
    };
    for (const auto &[selection, filler] : cases) {
        for (const std::string &text : {filler, filler + selection, filler + selection + filler + selection + "a",
                 "b" + filler + selection + "a" + filler}) {
            EXPECT_EQ(ColorizeText(text, selection, kRed), markup::testing::ReferenceColorize(text, selection, kRed))
                << selection << " in " << text.size();
        }
    }
}

// Long texts, so that the result is written in many pieces: occurrences close
// together and far apart, alone and back to back, near the end of the text,
// with short and long codes.
TEST(ColorizeText, AgreesWithThePlainScanOnLongTexts)
{
    std::mt19937 random(7);
    const auto below
        = [&random](std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random); };
    const std::string selections[] = {"the", "x", "ab"};
    const std::string codes[] = {std::string(kRed), std::string(3000, '7'), std::string(9000, '8')};
    for (int round = 0; round < 30; ++round) {
        const std::string &selection = selections[below(std::size(selections))];
        const std::string &code = codes[below(std::size(codes))];
        std::string text;
        for (std::size_t pieces = below(300); pieces > 0; --pieces) {
            const std::size_t lengths[] = {below(20), 100 + below(200), 3000 + below(7000)};
            for (std::size_t n = lengths[below(3)]; n > 0; --n)
                text += "tha yb"[below(6)];
            for (std::size_t n = below(4) == 0 ? 1 + below(5) : 1; n > 0; --n)
                text += selection;
        }
        for (std::size_t n = below(200); n > 0; --n)
            text += "tha yb"[below(6)];
        ASSERT_EQ(ColorizeText(text, selection, code), markup::testing::ReferenceColorize(text, selection, code))
            << "round " << round;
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
