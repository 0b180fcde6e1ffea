#include "markup/words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

// A text with the caret position written as "‸" and the span that a double
// click there marks as "«" and "»".
struct Marked {
    std::u16string text;
    std::size_t position = 0;
    Span word {};
};

Marked Parse(std::u16string_view marked)
{
    Marked parsed;
    for (const char16_t unit : marked) {
        if (unit == u'‸')
            parsed.position = parsed.text.size();
        else if (unit == u'«')
            parsed.word.start = parsed.text.size();
        else if (unit == u'»')
            parsed.word.end = parsed.text.size();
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

TEST(WordAt, MarksTheWordAndNeverTheGamesMarkup)
{
    const std::u16string_view cases[] = {
        // Words among the game's markup, in the shape of real tooltips.
        u"[|cffffcc00«His‸tory»|r]",
        u"[|cffffcc00«History‸»|r]",
        u"[|cffffcc00«‸History»|r]",
        u"|cff00ff00fire|r«ba‸ll»",
        u"Attack|n«Sp‸eed»: 12",
        u"Attack|n«‸Speed»: 12",
        u"|cffffcc00Gold|r|cff00ff00«Lum‸ber»|r",
        u"|CFFFFCC00«Da‸mage»|R",
        u"Schaden|N«Rü‸stung»",
        u"|cFFFF0000|cFF0000FF«dam‸age»|r|r",
        // The markup itself, each piece alone.
        u"«|cff‸ffcc00»History|r",
        u"«‸|cffffcc00»History|r",
        u"«|cffffcc0‸0»History|r",
        u"History«|‸r»",
        u"fire «‸|r»",
        u"a«|‸n»b",
        u"|cFFFF0000«|‸cFF0000FF»damage|r|r",
        // What is not markup: a lone "|" is punctuation, and a code needs all
        // eight hexadecimal digits.
        u"«fire‸»|ball",
        u"fire|«‸ball»",
        u"a «‸|;» b",
        u"|«cffff‸cc0Word»",
        u"|«cffff‸cc0g»",
        u"|«cf‸ff»",
        u"|cffffcc00«a‸bc»",
        // Words, as before.
        u"75 «Scha‸den» und mehr",
        u"75 «Schaden‸» und mehr",
        u"deals «damage‸». Then",
        u"«Grö‸ße»: 12",
        u"«Cafe\u0301‸» ok",
        u"«火焰‸之王» 火焰",
        u"use «snake_‸case» here",
        u"«12‸»,5 Schaden",
        u"«don‸»'t",
        u"\ufeff«‸Hero»",
        u"«𐌰‸𐌱» x",
        // Unpaired surrogates, as pasted from broken sources.
        u"a «\xD800\xD800"
        u"b‸»",
        // Line breaks end words; with nothing but blanks or punctuation
        // around, the run of them.
        u"one\r\n«‸two»",
        u"«one‸»\r\ntwo",
        u"a«  ‸  »b",
        u"fire «‸🔥» now",
        u"«‸...»",
        u"«Schaden‸»",
        u"‸",
    };
    for (const std::u16string_view row : cases) {
        const Marked marked = Parse(row);
        EXPECT_EQ(WordAt(marked.text, marked.position), marked.word) << Utf8(row);
    }
}

TEST(WordAt, TakesPositionsBeyondTheEndAsTheEnd)
{
    EXPECT_EQ(WordAt(u"fire", 99), (Span {0, 4}));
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

// Random texts of words, blanks, punctuation and markup: at every position
// the span touches the position, and it is one piece of markup, or a run of
// characters that holds none.
TEST(WordAt, NeverCutsMarkupInRandomTexts)
{
    const std::u16string_view pieces[]
        = {u"ab", u"Ü", u" ", u"\r\n", u".", u"|", u"|c", u"|cffffcc00", u"|CFF00FF00", u"|r", u"|n", u"c", u"0f"};
    std::mt19937 random(16122026);
    for (int round = 0; round < 2'000; ++round) {
        std::u16string text;
        for (int n = std::uniform_int_distribution<int>(0, 12)(random); n > 0; --n)
            text += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
        std::vector<bool> inMarkup(text.size(), false);
        std::vector<std::size_t> markupStart(text.size(), 0);
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t length = MarkupLengthAt(text, i);
            for (std::size_t k = i; k < i + std::max<std::size_t>(length, 1); ++k) {
                inMarkup[k] = length > 0;
                markupStart[k] = i;
            }
            i += std::max<std::size_t>(length, 1);
        }
        for (std::size_t position = 0; position <= text.size(); ++position) {
            const Span span = WordAt(text, position);
            const std::string where = Utf8(text) + " at " + std::to_string(position);
            ASSERT_LE(span.start, position) << where;
            ASSERT_GE(span.end, position) << where;
            ASSERT_LE(span.end, text.size()) << where;
            ASSERT_EQ(span.start == span.end, text.empty()) << where;
            if (text.empty())
                continue;
            if (inMarkup[span.start]) {
                EXPECT_EQ(span.start, markupStart[span.start]) << where;
                EXPECT_EQ(span.end, span.start + MarkupLengthAt(text, span.start)) << where;
            } else {
                for (std::size_t i = span.start; i < span.end; ++i)
                    EXPECT_FALSE(inMarkup[i]) << where;
            }
        }
    }
}

} // namespace
