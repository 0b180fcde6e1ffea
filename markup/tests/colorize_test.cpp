#include "markup/colorize.h"
#include "markup/tests/reference_colorize.h"
#include "markup/tests/test_texts.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using markup::ColorCommand;
using markup::ColorizeText;
using markup::FindOccurrences;
using markup::testing::ReferenceColorize;
using markup::testing::Repeat;
using namespace std::string_literals;

// The same text in the character type under test: UTF-8 stays as it is, and
// becomes UTF-16 for char16_t.
template <typename Char> std::basic_string<Char> In(std::string_view utf8)
{
    if constexpr (sizeof(Char) == 1) {
        return std::string(utf8);
    } else {
        std::u16string utf16;
        for (std::size_t i = 0; i < utf8.size();) {
            const auto lead = static_cast<unsigned char>(utf8[i]);
            const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
            for (std::size_t k = 1; k < length; ++k)
                code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
            if (code >= 0x10000) {
                utf16 += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
                utf16 += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
            } else {
                utf16 += static_cast<char16_t>(code);
            }
            i += length;
        }
        return utf16;
    }
}

// The coloured text made the other way: the command's tag ends inserted one
// after the other.
template <typename Char>
std::basic_string<Char> InsertTagEnds(std::basic_string<Char> text, const ColorCommand<Char> &command)
{
    for (std::size_t i = 0; i < command.tagEndCount(); ++i)
        text.insert(command.tagEnd(i).position, command.tagEnd(i).text);
    return text;
}

// The text again: the tag ends taken out of the coloured text from its end.
template <typename Char>
std::basic_string<Char> RemoveTagEnds(std::basic_string<Char> colored, const ColorCommand<Char> &command)
{
    for (std::size_t i = command.tagEndCount(); i-- > 0;) {
        EXPECT_EQ(
            std::basic_string_view<Char>(colored).substr(command.tagEnd(i).position, command.tagEnd(i).text.size()),
            command.tagEnd(i).text);
        colored.erase(command.tagEnd(i).position, command.tagEnd(i).text.size());
    }
    return colored;
}

constexpr std::string_view kRed = "FFFF0000";
constexpr std::string_view kBlue = "FF0000FF";

template <typename Char> class ColorizeTextTest : public ::testing::Test {
protected:
    using String = std::basic_string<Char>;

    // ColorizeText on UTF-8 arguments, in the character type under test.
    static String Colorize(std::string_view text, std::string_view selection, std::string_view code = kRed)
    {
        return ColorizeText(In<Char>(text), In<Char>(selection), In<Char>(code));
    }

    static String Reference(const String &text, const String &selection, std::string_view code = kRed)
    {
        return ReferenceColorize<Char>(text, selection, In<Char>(code));
    }
};
using CharacterTypes = ::testing::Types<char, char16_t>;
TYPED_TEST_SUITE(ColorizeTextTest, CharacterTypes);

TYPED_TEST(ColorizeTextTest, WrapsEveryOccurrence)
{
    const struct {
        const char *name;
        std::string text;
        std::string selection;
        std::string expected;
    } cases[] = {
        {"one word", "Hello", "Hello", "|cFFFF0000Hello|r"},
        {"every occurrence", "a word, a word", "word", "a |cFFFF0000word|r, a |cFFFF0000word|r"},
        {"no overlap", "aaa", "aa", "|cFFFF0000aa|ra"},
        {"back to back", "abab", "ab", "|cFFFF0000ab|r|cFFFF0000ab|r"},
        {"case matters", "Word word", "word", "Word |cFFFF0000word|r"},
        {"across a line break", "ab\r\ncd", "b\r\nc", "a|cFFFF0000b\r\nc|rd"},
        {"empty text", "", "word", ""},
        {"selection longer than the text", "wor", "word", "wor"},
        {"ends at the last character", "a word", "word", "a |cFFFF0000word|r"},
        {"cut off by the end", "word wor", "word", "|cFFFF0000word|r wor"},
        {"not present", "some text", "word", "some text"},
        {"inside an earlier tag's digits", "|cFF0000FFx|r", "00", "|cFF|cFFFF000000|r|cFFFF000000|rFFx|r"},
        {"empty selection", "some text", "", "some text"},
        {"NUL characters", "a\0b a\0b"s, "\0b"s, "a|cFFFF0000\0b|r a|cFFFF0000\0b|r"s},
        {"beyond ASCII", "Grüße, grüße 🔥", "üß", "Gr|cFFFF0000üß|re, gr|cFFFF0000üß|re 🔥"},
        {"a character beyond the BMP", "🔥 Fire 🔥", "🔥", "|cFFFF0000🔥|r Fire |cFFFF0000🔥|r"},
    };
    for (const auto &row : cases)
        EXPECT_EQ(this->Colorize(row.text, row.selection), In<TypeParam>(row.expected)) << row.name;
}

TYPED_TEST(ColorizeTextTest, NestsWhenTheSameSelectionIsColouredAgain)
{
    const auto word = In<TypeParam>("word");
    EXPECT_EQ(ColorizeText(ColorizeText(word, word, In<TypeParam>(kRed)), word, In<TypeParam>(kBlue)),
        In<TypeParam>("|cFFFF0000|cFF0000FFword|r|r"));
}

TYPED_TEST(ColorizeTextTest, InsertsTheCodeUnchecked)
{
    EXPECT_EQ(this->Colorize("x y x", "x", ""), In<TypeParam>("|cx|r y |cx|r"));
    EXPECT_EQ(this->Colorize("x", "x", "|r\0"s), In<TypeParam>("|c|r\0x|r"s));
    const std::string longCode(1000, '7');
    EXPECT_EQ(this->Colorize("x", "x", longCode), In<TypeParam>("|c" + longCode + "x|r"));
}

TYPED_TEST(ColorizeTextTest, FindsTheStartsOfTheOccurrences)
{
    const auto find = [](std::string_view text, std::string_view selection) {
        return FindOccurrences(In<TypeParam>(text), In<TypeParam>(selection));
    };
    using Starts = std::vector<std::size_t>;
    EXPECT_EQ(find("a word, a word", "word"), (Starts {2, 10}));
    EXPECT_EQ(find("aaaaa", "aa"), (Starts {0, 2}));
    EXPECT_EQ(find("abc", "abc"), (Starts {0}));
    EXPECT_EQ(find("abc", ""), Starts {});
    EXPECT_EQ(find("", "a"), Starts {});
    EXPECT_EQ(find("ab", "abc"), Starts {});
}

// A long run of occurrences, and texts whose characters match the
// selection's almost everywhere, where a search keeps finding candidates
// that fail late, and one that does not fall back right loses or invents
// occurrences.
TYPED_TEST(ColorizeTextTest, StaysRightWhereCandidatesKeepFailing)
{
    const struct {
        std::string selection;
        std::string filler;
    } cases[] = {
        {"a", std::string(100'000, 'a')},
        {std::string(40, 'a') + "b" + std::string(40, 'a'), std::string(200'000, 'a')},
        // Forty characters match at every other place.
        {Repeat("ab", 20) + "bb", Repeat("ab", 100'000)},
        {"aa" + Repeat("ab", 20), Repeat("ab", 100'000)},
        {Repeat("abc", 30) + "abd", Repeat("abc", 60'000) + "abd"},
    };
    for (const auto &[selection, filler] : cases) {
        for (const std::string &text : {filler, filler + selection, filler + selection + filler + selection + "a",
                 "b" + filler + selection + "a" + filler}) {
            const auto wide = In<TypeParam>(text);
            const auto wideSelection = In<TypeParam>(selection);
            ASSERT_EQ(ColorizeText(wide, wideSelection, In<TypeParam>(kRed)), this->Reference(wide, wideSelection))
                << selection << " in " << text.size();
        }
    }
}

// Random texts over small alphabets, with selections cut from them, cut off by
// their end, longer than them or made up, compared with the plain scan; and
// the command's coloured text, which ColorizeText does not build through it,
// and its tag ends, inserted and taken out again, against the same.
TYPED_TEST(ColorizeTextTest, AgreesWithThePlainScan)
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
        const auto pick = [&] { return alphabet[below(alphabet.size())]; };
        std::vector<std::string> pieces;
        for (std::size_t n = below(round % 100 == 0 ? 5000 : round % 10 == 0 ? 400 : 60); n > 0; --n)
            pieces.push_back(pick());
        const auto join = [&pieces](std::size_t from, std::size_t count) {
            std::string joined;
            for (std::size_t i = from; i < std::min(pieces.size(), from + count); ++i)
                joined += pieces[i];
            return joined;
        };
        const std::string text = join(0, pieces.size());

        std::string selection;
        switch (below(4)) {
        case 0: // a piece of the text
            selection = join(below(pieces.size() + 1), 1 + below(round % 7 == 0 ? 80 : 8));
            break;
        case 1: // the end of the text with one more character
            selection = join(pieces.size() - std::min(pieces.size(), below(6)), 6) + pick();
            break;
        case 2: // longer than the text
            selection = text + alphabet[0];
            break;
        default: // made up
            for (std::size_t n = 1 + below(4); n > 0; --n)
                selection += pick();
        }
        if (selection.empty())
            selection = alphabet[0];

        const auto wide = In<TypeParam>(text);
        const auto wideSelection = In<TypeParam>(selection);
        const auto expected = this->Reference(wide, wideSelection);
        const auto actual = ColorizeText(wide, wideSelection, In<TypeParam>(kRed));
        ASSERT_EQ(actual, expected) << "round " << round << ", selection \"" << selection << "\" in \"" << text << "\"";
        const ColorCommand<TypeParam> command(
            FindOccurrences(wide, wideSelection), wideSelection.size(), In<TypeParam>(kRed));
        ASSERT_EQ(command.growth(), actual.size() - wide.size());
        ASSERT_EQ(command.starts().size() * markup::TagLength(kRed.size()), command.growth());
        ASSERT_EQ(command.Apply(wide), expected) << "round " << round;
        ASSERT_EQ(InsertTagEnds(wide, command), expected) << "round " << round;
        ASSERT_EQ(RemoveTagEnds(expected, command), wide) << "round " << round;
        ASSERT_EQ(command.Revert(expected), wide) << "round " << round;
        auto inPlace = wide;
        inPlace.resize(wide.size() + command.growth());
        command.ColorInPlace(inPlace);
        ASSERT_EQ(inPlace, expected) << "round " << round;
        command.UncolorInPlace(inPlace);
        inPlace.resize(wide.size());
        ASSERT_EQ(inPlace, wide) << "round " << round;
    }
}

// Unpaired surrogates, pasted from broken sources, are characters of their
// own; a selection that begins or ends with one never cuts a pair in two.
TEST(ColorizeTextUtf16, KeepsSurrogatePairsWhole)
{
    const char16_t high = 0xD83D;
    const char16_t low = 0xDD25;
    const std::u16string fire {high, low};
    const std::u16string red = u"FFFF0000";
    const struct {
        const char *name;
        std::u16string text;
        std::u16string selection;
        std::u16string expected;
    } cases[] = {
        {"lone high", u"a" + std::u16string {high} + u"b" + fire, {high},
            u"a|cFFFF0000" + std::u16string {high} + u"|rb" + fire},
        {"lone low", fire + std::u16string {low}, {low}, fire + u"|cFFFF0000" + std::u16string {low} + u"|r"},
        {"pair", fire + u" " + fire, fire, u"|cFFFF0000" + fire + u"|r |cFFFF0000" + fire + u"|r"},
        {"ends with a high that a low follows", u"x" + fire + u" x" + std::u16string {high},
            u"x" + std::u16string {high}, u"x" + fire + u" |cFFFF0000x" + std::u16string {high} + u"|r"},
        {"swapped pair", std::u16string {low, high}, std::u16string {low, high},
            u"|cFFFF0000" + std::u16string {low, high} + u"|r"},
        {"NUL and U+FEFF", std::u16string {u'\xFEFF', 0, u'a'}, std::u16string {u'\xFEFF'},
            u"|cFFFF0000\xFEFF|r" + std::u16string {0, u'a'}},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(ColorizeText(row.text, row.selection, red), row.expected) << row.name;
        EXPECT_EQ(ReferenceColorize(row.text, row.selection, red), row.expected) << row.name;
    }
}

TEST(ColorCommand, MovesPositionsAlongByTheTagsBeforeThem)
{
    // "a word, a word" with "word" wrapped in a tag:
    // "a |cFFFF0000word|r, a |cFFFF0000word|r"
    const ColorCommand<char> command("a word, a word", "word", kRed);
    const std::size_t tag = markup::TagLength(kRed.size());
    const std::size_t opening = markup::kTagOpening.size() + kRed.size();
    const struct {
        std::size_t position;
        std::size_t expected;
    } cases[] = {
        {0, 0}, // before everything
        {2, 2}, // at the start of a word: before its tag
        {3, 3 + opening}, // inside a word: behind its opening
        {6, 6 + tag}, // at the end of a word: behind its closing
        {8, 8 + tag}, // between the words
        {10, 10 + tag}, // at the start of the second word
        {14, 14 + 2 * tag}, // at the end of the text
    };
    for (const auto &[position, expected] : cases)
        EXPECT_EQ(command.ColoredPosition(position), expected) << position;
    EXPECT_EQ(ColorCommand<char>("a word", "none", kRed).ColoredPosition(5), 5u);
}

TEST(ColorCommand, GivesTheEndsOfEveryTagInTheOrderOfTheText)
{
    const ColorCommand<char> command("ab ab", "b", kRed);
    ASSERT_EQ(command.tagEndCount(), 4u);
    const std::pair<std::size_t, std::string_view> expected[]
        = {{1, "|cFFFF0000"}, {12, "|r"}, {16, "|cFFFF0000"}, {27, "|r"}};
    for (std::size_t i = 0; i < command.tagEndCount(); ++i) {
        EXPECT_EQ(command.tagEnd(i).position, expected[i].first) << i;
        EXPECT_EQ(command.tagEnd(i).text, expected[i].second) << i;
    }
    EXPECT_EQ(command.Apply("ab ab"), "a|cFFFF0000b|r a|cFFFF0000b|r");
    EXPECT_TRUE(ColorCommand<char>("ab", "", kRed).empty());
}

} // namespace
