#include "markup/words.h"

#include "markup/char_classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace markup {

void PrintTo(const Span &span, std::ostream *out)
{
    *out << "[" << span.start << ", " << span.end << ")";
}
} // namespace markup

namespace {

using markup::MarkupLengthAt;
using markup::Span;
using markup::WordAt;
using markup::WordBeside;

// A text with the span that a double click marks as "«" and "»", and the
// place of the click as "‸": for WordAt the character right after it, for
// WordBeside the caret position.
struct Marked {
    std::u16string text;
    std::optional<std::size_t> click;
    Span span {};
};

Marked Parse(std::u16string_view marked)
{
    Marked parsed;
    for (const char16_t unit : marked) {
        if (unit == u'‸')
            parsed.click = parsed.text.size();
        else if (unit == u'«')
            parsed.span.start = parsed.text.size();
        else if (unit == u'»')
            parsed.span.end = parsed.text.size();
        else
            parsed.text += unit;
    }
    return parsed;
}

std::string Utf8(std::u16string_view text)
{
    std::string utf8;
    for (const char16_t unit : text) {
        if (unit < 0x80) {
            utf8 += static_cast<char>(unit);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(unit));
            utf8 += escape;
        }
    }
    return utf8;
}

// Rows for WordAt. A row without "‸" means a click on each of the span's
// code units, both halves of a surrogate pair among them.
void ExpectWordAt(std::initializer_list<std::u16string_view> rows)
{
    for (const std::u16string_view row : rows) {
        const Marked marked = Parse(row);
        ASSERT_LT(marked.span.start, marked.span.end) << Utf8(row);
        if (marked.click) {
            EXPECT_EQ(WordAt(marked.text, *marked.click), marked.span) << Utf8(row);
            continue;
        }
        for (std::size_t index = marked.span.start; index < marked.span.end; ++index)
            EXPECT_EQ(WordAt(marked.text, index), marked.span) << Utf8(row) << " at " << index;
    }
}

TEST(WordAt, NumbersWithTheirPointsCommasPercentHyphensAndSlashes)
{
    ExpectWordAt({
        u"«2.5» Sekunden",
        u"«1,000» Gold",
        u"«12,5» Schaden",
        u"um «6.67%» mehr",
        u"Stufe 3: «150%» Schaden",
        u"«x3.5» Schaden",
        u"«50/75/100» Schaden",
        u"«70-80» Schaden",
        u"«1/5» der Stärke",
        u"«2.5-3.5» Sekunden",
        u"«٣٫٥» ثانية",
        // Only the one "%" right behind a number, and the number ends there.
        u"«50%»!",
        u"50%«!»",
        u"«50%»%",
        u"50%«%»",
        u"50 «%»",
        u"«50%»abc",
        // A point, comma, hyphen or slash without a number on both sides.
        u"«2».",
        u"«2»..5",
        u"2«..»5",
        u"Stufe «-»2",
        u"«1»-",
    });
}

TEST(WordAt, WordsWithApostrophesAndHyphens)
{
    ExpectWordAt({
        u"«couldn't» see",
        u"«Goku's» Kraft",
        u"des «Mage’s» Rüstung",
        u"«Tsufuru-jin»",
        u"«Left-handed» Sword",
        u"«Tsufuru\u2010jin»",
        u"«Tsufuru\u2011jin»",
        u"use «snake_case» here",
        u"«Grö‸ße»: 12",
        u"«Cafe\u0301» ok",
        u"«𐌰𐌱» x",
        // A hyphen or slash that does not stand between two letters or two
        // numbers stands apart.
        u"«-»co",
        u"-«co»",
        u"«Str»/Agi",
        u"Str«/»Agi",
        u"Str/«Agi»",
        u"a «-» b",
        u"«Level»-2",
        u"Level«-»2",
        u"Level-«2»",
        u"«Goku»'",
    });
}

TEST(WordAt, RunsOfPunctuationBlanksAndEmoji)
{
    ExpectWordAt({
        u"Was«!!!!» Nein",
        u"«<---» hier",
        u"«...»",
        u"Ende«.» Dann",
        u"«--»x",
        u"a«--»b",
        u"a«  ‸  »b",
        u"a« »b",
        u"one«\r\n»two",
        u"one\r\n«two»",
        u"«🔥🔥» heiß",
        u"«👨‍👩‍👧» Familie",
        u"«❤‸\uFE0F» ok",
        u"«❤️»",
        u"«👍🏽» gut",
        u"«1\uFE0F\u20E3» Stufe",
        u"«🇩🇪»🇫🇷",
        u"🇩🇪«🇫🇷»",
        u"🇩🇪🇫🇷«🇮»",
        u"fire«🔥»",
    });
}

TEST(WordAt, ScriptsWrittenWithoutSpaces)
{
    ExpectWordAt({
        u"«火焰之王的攻击力» 火焰",
        u"«人々»",
        u"«ひらがなカタカナ»",
        u"火焰«。»",
        u"«ภาษาไทย» ok",
        u"«สวัสดี»",
        u"«ភាសាខ្មែរ»",
        u"火焰«ภาษา»",
    });
}

TEST(WordAt, MarksTheWordAndNeverTheGamesMarkup)
{
    ExpectWordAt({
        // Words among the game's markup, in the shape of real tooltips.
        u"[|cffffcc00«History»|r]",
        u"|cff00ff00fire|r«ball»",
        u"Attack|n«Speed»: 12",
        u"|cffffcc00Gold|r|cff00ff00«Lumber»|r",
        u"|CFFFFCC00«Damage»|R",
        u"Schaden|N«Rüstung»",
        u"|cFFFF0000|cFF0000FF«damage»|r|r",
        u"|cffffcc00«150%»|r",
        // The markup itself, each piece alone.
        u"«|cffffcc00»History|r",
        u"«|cffffcc00»150%|r",
        u"|cffffcc00150%«|r»",
        u"History«|r»",
        u"«|n»Speed",
        u"a«|n»b",
        u"|cFFFF0000«|cFF0000FF»damage|r|r",
        u"|r«\u0301»",
        u"|r«\u0301\u0301»",
        // What is not markup: a lone "|" is punctuation, and a code needs all
        // eight hexadecimal digits.
        u"fire«|»ball",
        u"a «|;» b",
        u"|«cffffcc0Word»",
        u"|«cffffcc0g»",
        u"|«cfff»",
        u"«|»|r",
    });
}

TEST(WordAt, TakesUnpairedSurrogatesForCharactersOfTheirOwn)
{
    ExpectWordAt({
        u"a «\xD800»\xD800"
        u"b",
        u"a \xD800«\xD800»b",
        u"a \xD800\xD800«b»",
        u"«\xDC00»\xD800",
        u"\xDC00«\xD800»",
    });
}

TEST(WordAt, TakesIndexesAtOrBeyondTheEndAsTheCaretAtTheEnd)
{
    for (const std::u16string_view text : {u"fire", u"fire ", u"fire!", u"|r", u"🔥", u""}) {
        for (const std::size_t index : {text.size(), text.size() + 1, std::size_t {99}})
            EXPECT_EQ(WordAt(text, index), WordBeside(text, text.size())) << Utf8(text) << " at " << index;
    }
    EXPECT_EQ(WordAt(u"", 0), (Span {0, 0}));
}

// Rows for WordBeside, with "‸" at the caret position.
TEST(WordBeside, ChoosesTheWordOnEitherSideOfTheCaret)
{
    const std::u16string_view rows[] = {
        // Inside a segment, that segment.
        u"75 «Scha‸den» und mehr",
        u"«|cffffcc0‸0»History|r",
        u"History«|‸r»",
        u"a«|‸n»b",
        u"a«  ‸  »b",
        u"«\xD800‸\xDF30»",
        u"one«\r‸\n»two",
        // Between two, the word behind the caret, else the word before it.
        u"[|cffffcc00«‸History»|r]",
        u"[|cffffcc00«History‸»|r]",
        u"Attack|n«‸Speed»: 12",
        u"75 «Schaden‸» und mehr",
        u"deals «damage‸». Then",
        u"«Cafe\u0301‸» ok",
        u"«fire‸»|ball",
        u"fire|«‸ball»",
        u"\ufeff«‸Hero»",
        u"one\r\n«‸two»",
        u"«one‸»\r\ntwo",
        u"«Schaden‸»",
        u"«50%‸»!",
        u"!!!‸«Gold»",
        u"«Gold‸»🔥",
        u"🔥‸«Gold»",
        u"«火焰‸»。",
        u"«_‸»!",
        u"a \xD800\xD800«b‸»",
        // With no word on either side, the segment behind the caret, else
        // the one before it: markup, blanks, punctuation and emoji are no
        // words.
        u"«‸|cffffcc00»History|r",
        u"fire «‸|r»",
        u"a «‸|;» b",
        u"fire «‸🔥» now",
        u"!!!‸«  »!!!",
        u"x «!!!‸»",
        u"«‸...»",
        u"|r‸«|n»",
        u"‸",
    };
    for (const std::u16string_view row : rows) {
        const Marked marked = Parse(row);
        ASSERT_TRUE(marked.click) << Utf8(row);
        EXPECT_EQ(WordBeside(marked.text, *marked.click), marked.span) << Utf8(row);
    }
    EXPECT_EQ(WordBeside(u"fire", 99), (Span {0, 4}));
}

TEST(MarkupLengthAt, KnowsTheGamesMarkupInEitherCase)
{
    const struct {
        std::u16string_view text;
        std::size_t position;
        std::size_t length;
    } cases[] = {
        {u"|cffffcc00x", 0, 10},
        {u"|CFFFFCC00", 0, 10},
        {u"|cAbCdEf09", 0, 10},
        {u"|r", 0, 2},
        {u"|R", 0, 2},
        {u"|n", 0, 2},
        {u"|N", 0, 2},
        {u"a|r", 1, 2},
        {u"a|r", 0, 0},
        {u"|", 0, 0},
        {u"|x", 0, 0},
        {u"||r", 0, 0},
        {u"|cffffcc0", 0, 0},
        {u"|cffffcc0g", 0, 0},
        {u"|c ffffcc00", 0, 0},
        {u"|r", 5, 0},
    };
    for (const auto &row : cases)
        EXPECT_EQ(MarkupLengthAt(row.text, row.position), row.length) << Utf8(row.text) << " at " << row.position;
}

// Random texts of words, numbers, punctuation, blanks, emoji, markup and
// unpaired surrogates. At every index WordAt's span holds the index, cuts
// neither markup nor a surrogate pair, and is what every index inside it
// gives; WordBeside's span at every position is one of WordAt's on either
// side.
TEST(WordAt, CutsRandomTextsIntoSegmentsThatEveryIndexAgreesOn)
{
    const std::u16string_view pieces[]
        = {u"ab", u"Ü", u"x3", u"2.5", u"1,000", u"7", u"%", u"-", u"/", u"'", u".", u"!!", u" ", u"  ", u"\r\n", u"\n",
            u"\r", u"🔥", u"👨‍👩‍👧", u"❤️", u"🇩🇪", u"🇫", u"\u0301", u"\u200D", u"火", u"カ", u"ก", u"_",
            u"|", u"|c", u"|cffffcc00", u"|CFF00FF00", u"|r", u"|n", u"c", u"0f", u"\xD800", u"\xDC00"};
    std::mt19937 random(16122026);
    for (int round = 0; round < 3'000; ++round) {
        std::u16string text;
        for (int n = std::uniform_int_distribution<int>(0, 14)(random); n > 0; --n)
            text += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
        std::vector<std::optional<Span>> markup(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (const std::size_t length = MarkupLengthAt(text, i))
                std::fill_n(markup.begin() + static_cast<std::ptrdiff_t>(i), length, Span {i, i + length});
        }
        const auto insidePair = [&](std::size_t position) {
            return position > 0 && position < text.size() && markup::IsHighSurrogate(text[position - 1])
                && markup::IsLowSurrogate(text[position]);
        };
        std::vector<Span> spans;
        for (std::size_t index = 0; index < text.size(); ++index) {
            const Span span = WordAt(text, index);
            const std::string where = Utf8(text) + " at " + std::to_string(index);
            ASSERT_LE(span.start, index) << where;
            ASSERT_LT(index, span.end) << where;
            ASSERT_LE(span.end, text.size()) << where;
            ASSERT_FALSE(insidePair(span.start) || insidePair(span.end)) << where;
            if (markup[index]) {
                ASSERT_EQ(span, *markup[index]) << where;
            } else {
                for (std::size_t i = span.start; i < span.end; ++i)
                    ASSERT_FALSE(markup[i]) << where << ": markup at " << i;
            }
            // The span of the index before ends here, or is this one.
            if (index > 0) {
                const Span previous = spans.back();
                ASSERT_TRUE(span == previous || (previous.end == index && span.start == index))
                    << where << ": " << testing::PrintToString(span) << " after " << testing::PrintToString(previous);
            }
            spans.push_back(span);
        }
        for (std::size_t position = 0; position <= text.size(); ++position) {
            const Span span = WordBeside(text, position);
            const std::string where = Utf8(text) + " at " + std::to_string(position);
            if (text.empty()) {
                ASSERT_EQ(span, (Span {0, 0})) << where;
                continue;
            }
            const bool behind = position < text.size() && span == spans[position];
            const bool before = position > 0 && span == spans[position - 1];
            ASSERT_TRUE(behind || before) << where << ": " << testing::PrintToString(span);
        }
    }
}

} // namespace
