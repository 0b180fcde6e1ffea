#include "markup/words.h"

#include "markup/char_classes.h"
#include "markup/tests/reference_words.h"
#include "markup/tests/segment_checks.h"
#include "markup/tests/test_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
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
using markup::testing::FaultAgainstTheReference;
using markup::testing::MarkedText;
using markup::testing::Unmarked;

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
// code units, both halves of a surrogate pair among them. The whole text of
// each row is also cut as the plain forward reference of the rule
// (reference_words.h) cuts it.
void ExpectWordAt(std::initializer_list<std::u16string_view> rows)
{
    for (const std::u16string_view row : rows) {
        const MarkedText marked = Unmarked(row);
        const Span span {marked.start, marked.end};
        ASSERT_LT(span.start, span.end) << Utf8(row);
        const std::optional<std::string> fault = FaultAgainstTheReference(marked.text);
        EXPECT_FALSE(fault) << Utf8(row) << ": " << *fault;
        if (marked.click) {
            EXPECT_EQ(WordAt(marked.text, *marked.click), span) << Utf8(row);
            continue;
        }
        for (std::size_t index = span.start; index < span.end; ++index)
            EXPECT_EQ(WordAt(marked.text, index), span) << Utf8(row) << " at " << index;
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
        // Percent signs of other scripts, and a no-break space before one;
        // a number never ends in the space.
        u"ＭＰ回復«１０％»",
        u"«١٥٠٪» ضرر",
        u"«50\u00A0%» de dégâts",
        u"«50\u202F%» de dégâts",
        u"«1\u202F000» or",
        u"«50»\u00A0Gold",
        u"«50»\u202FGold",
        u"50«\u202F»Gold",
        u"«50»\u00A0\u00A0%",
        // A point, comma, hyphen or slash without a number on both sides.
        u"«2».",
        u"«2»..5",
        u"2«..»5",
        u"«1»-",
    });
}

TEST(WordAt, SignsAndPointsThatStartANumber)
{
    ExpectWordAt({
        u"Strength «+15»",
        u"«-20%» movement speed",
        u"Armor («+10%»)",
        u"Armor «(»+10%)",
        u"Armor (+10%«)»",
        u"Stufe «-2»",
        u"«\u221215» Schaden",
        u"|cffffcc00«+15»|r Stärke",
        u"Leben|n«-5»",
        u"x\r\n«+3»",
        u"„«-20%»“",
        u"«[»+5]",
        u"bash 10% «.5» sec",
        u"Slow amount: «.05%» per level",
        u"(«.087»)",
        // In a formula, or between two numbers, the sign is an operator or a
        // hyphen.
        u"«2»+10",
        u"2«+»10",
        u"lvl*«2»+10",
        u"lvl*2«+»10",
        u"lvl*2+«10»",
        u"«70-80» Schaden",
        u"«-5-10» Schaden",
        u"«x»-5",
        u"x«-»5",
        u"«--»5",
        u"--«5»",
        u"«+-»5",
        u"«2»..5",
        u"Ende«...»5",
        u"Armor«:+»5",
        u"Armor:+«5»",
        // A run of punctuation goes on up to a sign that begins a number.
        u"«!!(»-5",
        u"!!(«-5»",
        u"«-----»",
        u"«(-(-(»-5",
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
        // A dash that starts a token belongs to the word after it, as chat
        // commands have it.
        u"«-afk»",
        u"type «-co» now",
        u"«-x3» mode",
        u"(«-afk»)",
        u"\"«-afk»\"",
        u"«--»help",
        // A colon joins no letters.
        u"«Dmg»:int*lvl*2+10",
        u"Dmg«:»int*lvl*2+10",
        u"Dmg:«int»*lvl*2+10",
        u"«Damage»: 50",
        u"«Dmg»\uFF1Aint",
        u"«Dmg»\uFE13int",
        // A hyphen or slash that does not stand between two letters or two
        // numbers stands apart.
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
        // Each emoji is a segment of its own.
        u"«🔥»🔥 heiß",
        u"🔥«🔥» heiß",
        u"«🔥»💧",
        u"🔥«💧»",
        u"«❤️»❤️",
        u"❤️«❤️»",
        u"!«🔥»!",
        u"«!!»🔥",
        u"«👨‍👩‍👧» Familie",
        u"«❤‸\uFE0F» ok",
        u"«❤️»",
        u"«👍🏽» gut",
        u"«1\uFE0F\u20E3» Stufe",
        u"«#\uFE0F\u20E3»#\uFE0F\u20E3",
        u"#\uFE0F\u20E3«*\uFE0F\u20E3»",
        u"«!!»#\uFE0F\u20E3",
        u"!!«#\uFE0F\u20E3»!",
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
        // Japanese, cut where kanji, hiragana and katakana give way to each
        // other; a prolonged sound mark goes on the kana before it.
        u"«は»魔法ダメージを与える",
        u"は«魔法»ダメージを与える",
        u"は魔法«ダメージ»を与える",
        u"は魔法ダメージ«を»与える",
        u"は魔法ダメージを«与»える",
        u"は魔法ダメージを与«える»",
        u"«攻撃力»が上がる",
        u"«ひらがな»カタカナ",
        u"ひらがな«カタカナ»",
        u"«時々»は",
        // Kanji, the iteration mark too, join no letter or digit.
        u"時々«10%»の確率で",
        u"«日々»2回",
        u"«人々»abc",
        u"a«々人»",
        u"«すごーい»。",
        u"«ラーメン»を",
        u"«ーカ»",
        u"すー«カ»",
        u"«ｶﾀｶﾅ»",
        u"火焰«。»",
        u"«ภาษาไทย» ok",
        u"«สวัสดี»",
        u"«ភាសាខ្មែរ»",
        u"火焰«ภาษา»",
        // The Khitan filler, an ideograph that attaches to the character
        // before it, is of no run, where it stands alone.
        u"«\U00016FE4»火焰",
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
        u"魔法‸«ダメージ»",
        u"は«‸魔法»",
        u"🔥«‸🔥»",
        u"«+15‸»!",
        u"(«‸-afk»)",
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
        const MarkedText marked = Unmarked(row);
        const Span span {marked.start, marked.end};
        ASSERT_TRUE(marked.click) << Utf8(row);
        const std::optional<std::string> fault = FaultAgainstTheReference(marked.text);
        EXPECT_FALSE(fault) << Utf8(row) << ": " << *fault;
        EXPECT_EQ(WordBeside(marked.text, *marked.click), span) << Utf8(row);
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

// Random texts of words, numbers, signs, punctuation, blanks, emoji, kana,
// markup and unpaired surrogates, cut as every segmentation must be, and as
// the reference cuts them.
TEST(WordAt, CutsRandomTextsAsTheReferenceDoes)
{
    const std::u16string_view pieces[] = {u"ab", u"Ü", u"x3", u"2.5", u"1,000", u"7", u"%", u"％", u"٪", u"-", u"+",
        u"\u2212", u"/", u"'", u"\"", u".", u":", u"(", u"!!", u" ", u"  ", u"\u00A0", u"\u202F", u"\r\n", u"\n", u"\r",
        u"🔥", u"👨‍👩‍👧", u"❤️", u"🇩🇪", u"🇫", u"\u0301", u"\u200D", u"火", u"魔法", u"は", u"カ", u"ー",
        u"々", u"ก", u"א", u"_", u"|", u"|c", u"|cffffcc00", u"|CFF00FF00", u"|r", u"|n", u"c", u"0f", u"\xD800",
        u"\xDC00"};
    std::mt19937 random(16122026);
    for (int round = 0; round < 6'000; ++round) {
        std::u16string text;
        for (int n = std::uniform_int_distribution<int>(0, 14)(random); n > 0; --n)
            text += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
        const std::optional<std::string> fault = markup::testing::FaultOfSegments(text);
        ASSERT_FALSE(fault) << Utf8(text) << ": " << *fault;
        const std::optional<std::string> disagreement = FaultAgainstTheReference(text);
        ASSERT_FALSE(disagreement) << Utf8(text) << ": " << *disagreement;
    }
}

// Long runs, where WordAt goes over the run without asking each place: a
// click at either end, in the middle and beside them, as the reference cuts
// them.
TEST(WordAt, CutsLongRunsAsTheReferenceDoes)
{
    const std::u16string_view runs[] = {u"ab", u"1.", u"a'", u"\u05D0\"", u"!", u"|", u" ", u"火", u"すー", u"カーは",
        u"🇩🇪", u"🇩", u"(+", u"%", u"!-", u"-!!", u"-a", u"a\u0301", u"ก", u"1\u202F", u"-", u".", u"(-\u0301", u"ー",
        u"ー\uFE0F", u"はーーカーー", u"_", u"カ_", u"ー_", u"時々", u"!#\uFE0F\u20E3"};
    for (const std::u16string_view run : runs) {
        for (const std::u16string_view around : {u"", u"x", u" ", u"5", u"|r", u"!", u"\u0301"}) {
            const std::u16string text
                = std::u16string(around) + markup::testing::Repeat(run, 40) + std::u16string(around);
            const std::optional<std::string> fault = FaultAgainstTheReference(text);
            EXPECT_FALSE(fault) << Utf8(text) << ": " << *fault;
        }
    }
}

/*
 * Unicode's own test of word boundaries: every line of WordBreakTest.txt, cut
 * by WordAt, as the file cuts it, bar the places that the program's
 * tailorings change. Where WordAt joins what the file breaks, or breaks what
 * the file joins, the characters around the place must be a tailoring's
 * that does so; the test tells which from Unicode's data files, not from the
 * program's table, and names the tailorings that change each line.
 */

std::string UnicodeFile(std::string_view name)
{
    return std::string(GLINTMARK_UNICODE_DATA) + "/" + std::string(name);
}

std::vector<std::string> ReadLines(const std::string &path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// One property of the characters, from a file of Unicode's data: a value for
// each range of code points that the file lists.
class Property {
public:
    // A file of lines "0041..005A ; Value # comment"; of a file of many
    // properties, the lines of `wanted` alone.
    static Property FromFile(const std::vector<std::string> &lines, std::string_view wanted = "")
    {
        Property property;
        for (const std::string &line : lines) {
            const std::string data = line.substr(0, line.find('#'));
            const std::size_t semicolon = data.find(';');
            if (semicolon == std::string::npos
                || (!wanted.empty() && data.find(std::string(wanted), semicolon) == std::string::npos))
                continue;
            const std::size_t dots = data.find("..");
            const char32_t first = static_cast<char32_t>(std::stoul(data.substr(0, dots), nullptr, 16));
            const char32_t last
                = dots < semicolon ? static_cast<char32_t>(std::stoul(data.substr(dots + 2), nullptr, 16)) : first;
            std::istringstream value(data.substr(semicolon + 1));
            property.Add(first, last, [&] {
                std::string word;
                value >> word;
                return word;
            }());
        }
        return property;
    }

    // UnicodeData.txt's general categories: "0041;LATIN CAPITAL LETTER
    // A;Lu;...", and ranges as a "<..., First>" and a "<..., Last>" line.
    static Property GeneralCategories(const std::vector<std::string> &lines)
    {
        Property property;
        char32_t first = 0;
        for (const std::string &line : lines) {
            std::istringstream fields(line);
            std::string code, name, category;
            std::getline(fields, code, ';');
            std::getline(fields, name, ';');
            std::getline(fields, category, ';');
            const char32_t codePoint = static_cast<char32_t>(std::stoul(code, nullptr, 16));
            if (name.ends_with(", First>"))
                first = codePoint;
            else
                property.Add(name.ends_with(", Last>") ? first : codePoint, codePoint, category);
        }
        return property;
    }

    std::string Of(char32_t codePoint, std::string_view missing) const
    {
        const auto range = ranges_.upper_bound(codePoint);
        if (range == ranges_.begin() || std::prev(range)->second.last < codePoint)
            return std::string(missing);
        return std::prev(range)->second.value;
    }

private:
    struct Range {
        char32_t last;
        std::string value;
    };

    void Add(char32_t first, char32_t last, std::string value) { ranges_[first] = {last, std::move(value)}; }

    std::map<char32_t, Range> ranges_;
};

// The properties that tell a tailoring's place, from the files that the
// table is made from.
struct UnicodeData {
    Property wordBreak;
    Property generalCategory;
    Property ideographic;
    Property whiteSpace;
    Property extendedPictographic;
    Property script;
    Property lineBreak;

    std::string WordBreakOf(char32_t c) const { return wordBreak.Of(c, "Other"); }
    std::string CategoryOf(char32_t c) const { return generalCategory.Of(c, "Cn"); }
    std::string ScriptOf(char32_t c) const { return script.Of(c, "Unknown"); }

    bool IsAttached(char32_t c) const
    {
        const std::string value = WordBreakOf(c);
        return value == "Extend" || value == "Format" || value == "ZWJ";
    }
    bool IsLineBreak(char32_t c) const
    {
        const std::string value = WordBreakOf(c);
        return value == "CR" || value == "LF" || value == "Newline";
    }
    bool IsLetter(char32_t c) const
    {
        const std::string value = WordBreakOf(c);
        return value == "ALetter" || value == "Hebrew_Letter";
    }
    bool IsNumber(char32_t c) const { return WordBreakOf(c) == "Numeric"; }
    bool IsPunctuation(char32_t c) const
    {
        const std::string category = CategoryOf(c);
        const std::string value = WordBreakOf(c);
        return ((category[0] == 'P' && category != "Pc") || category[0] == 'S')
            && (value == "Other" || value == "MidLetter" || value == "MidNum" || value == "MidNumLet"
                || value == "Single_Quote" || value == "Double_Quote")
            && extendedPictographic.Of(c, "").empty();
    }
    bool StartsToken(char32_t c) const
    {
        const std::string category = CategoryOf(c);
        return !whiteSpace.Of(c, "").empty() || category == "Ps" || category == "Pi" || c == U'"';
    }
    // Kanji, Hiragana, Katakana or Prolonged, the kinds of Japanese; empty
    // for the rest.
    std::string KanaOf(char32_t c) const
    {
        const std::string category = CategoryOf(c);
        const std::string ofScript = ScriptOf(c);
        const bool isLetter = category[0] == 'L';
        if (!ideographic.Of(c, "").empty() || (ofScript == "Han" && (isLetter || category == "Nl")))
            return "Kanji";
        if (ofScript == "Hiragana" && isLetter)
            return "Hiragana";
        if (WordBreakOf(c) == "Katakana")
            return ofScript == "Common" ? "Prolonged" : "Katakana";
        return ofScript == "Katakana" && isLetter ? "Katakana" : "";
    }
    bool IsSouthEastAsianLetter(char32_t c) const { return lineBreak.Of(c, "XX") == "SA" && CategoryOf(c)[0] == 'L'; }
};

bool IsHyphen(char32_t c)
{
    return c == U'-' || c == U'\u2010' || c == U'\u2011';
}

bool IsPercentSign(char32_t c)
{
    return c == U'%' || c == U'\uFF05' || c == U'\u066A';
}

bool IsNoBreakSpace(char32_t c)
{
    return c == U'\u00A0' || c == U'\u202F';
}

bool IsColon(char32_t c)
{
    return c == U':' || c == U'\uFE13' || c == U'\uFE55' || c == U'\uFF1A';
}

// A line of the file: its characters, and which of the places between them
// (0 before the first, size() after the last) it breaks.
struct TestLine {
    std::size_t number;
    std::string source;
    std::vector<char32_t> characters;
    std::vector<bool> breaks;
};

std::optional<TestLine> ParseTestLine(std::size_t number, const std::string &line)
{
    std::string source = line.substr(0, line.find('#'));
    source.erase(source.find_last_not_of(" \t") + 1);
    TestLine parsed {number, source, {}, {}};
    std::istringstream tokens(parsed.source);
    for (std::string token; tokens >> token;) {
        if (token == "÷" || token == "×")
            parsed.breaks.push_back(token == "÷");
        else
            parsed.characters.push_back(static_cast<char32_t>(std::stoul(token, nullptr, 16)));
    }
    if (parsed.characters.empty())
        return std::nullopt;
    return parsed;
}

// A tailoring's place: its name, and whether it joins there or breaks.
struct Tailoring {
    std::string name;
    bool joins;
};

/*
 * The tailoring, if any, whose place the place before characters[at] is,
 * where the file breaks (`fileBreaks`) or joins. As UAX #29 does (WB4), the
 * characters that attach to the one before them are passed over;
 * `segmentStart` is where the segment before the place begins as the
 * tailorings cut it.
 */
std::optional<Tailoring> TailoringAt(const UnicodeData &data, const std::vector<char32_t> &characters, std::size_t at,
    std::size_t segmentStart, bool fileBreaks)
{
    // The characters that the rules compare: the last ones before `at`, the
    // first ones from it, with what attaches to them passed over.
    const auto unitStart = [&](std::size_t end) {
        std::size_t start = end - 1;
        while (start > 0 && data.IsAttached(characters[start]) && !data.IsLineBreak(characters[start - 1]))
            --start;
        return start;
    };
    const std::size_t before = unitStart(at);
    std::optional<std::size_t> farBefore;
    if (before > 0)
        farBefore = unitStart(before);
    std::optional<std::size_t> farAfter;
    for (std::size_t i = at + 1; i < characters.size() && !farAfter; ++i) {
        if (!data.IsAttached(characters[i]) || data.IsLineBreak(characters[i - 1]))
            farAfter = i;
    }
    const char32_t b = characters[before];
    const char32_t a = characters[at];
    const auto is = [&](std::optional<std::size_t> i, bool (UnicodeData::*test)(char32_t) const) {
        return i && (data.*test)(characters[*i]);
    };
    const auto isCharacter
        = [&](std::optional<std::size_t> i, bool (*test)(char32_t)) { return i && test(characters[*i]); };
    // A sign, point or dash at `mark` that starts a token before what it
    // belongs to.
    const auto leads = [&](std::optional<std::size_t> previous, std::size_t mark, std::optional<std::size_t> next) {
        const char32_t c = characters[mark];
        return (!previous || data.StartsToken(characters[*previous]))
            && (((c == U'+' || c == U'-' || c == U'\u2212' || c == U'.') && is(next, &UnicodeData::IsNumber))
                || (c == U'-' && is(next, &UnicodeData::IsLetter)));
    };
    const bool lettersAround = is(farBefore, &UnicodeData::IsLetter) && data.IsLetter(a);
    const bool lettersAroundNext = data.IsLetter(b) && is(farAfter, &UnicodeData::IsLetter);
    const bool numbersAround = is(farBefore, &UnicodeData::IsNumber) && data.IsNumber(a);
    const bool numbersAroundNext = data.IsNumber(b) && is(farAfter, &UnicodeData::IsNumber);

    // The kana that a prolonged sound mark before the place goes on.
    const std::string kanaAfter = data.KanaOf(a);
    std::string kanaBefore;
    for (std::size_t i = before + 1; i-- > segmentStart;) {
        if (data.IsAttached(characters[i]) || data.KanaOf(characters[i]) == "Prolonged")
            continue;
        kanaBefore = data.KanaOf(characters[i]);
        break;
    }
    const bool japanese = !data.KanaOf(b).empty() && !kanaAfter.empty();
    const bool japaneseJoins = kanaAfter == "Prolonged" || kanaAfter == (kanaBefore.empty() ? "Katakana" : kanaBefore);

    if (!fileBreaks) {
        if (japanese && !japaneseJoins)
            return Tailoring {"Japanese", false};
        if ((IsColon(b) && lettersAround) || (IsColon(a) && lettersAroundNext))
            return Tailoring {"Colon", false};
        const bool spaceJoins
            = (b == U'\u202F'
                  && (lettersAround || numbersAround || (is(farBefore, &UnicodeData::IsNumber) && IsPercentSign(a))))
            || (a == U'\u202F'
                && (lettersAroundNext || numbersAroundNext
                    || (data.IsNumber(b) && isCharacter(farAfter, IsPercentSign))));
        if ((a == U'\u202F' || b == U'\u202F') && !spaceJoins)
            return Tailoring {"Narrow no-break space", false};
        return std::nullopt;
    }
    if (leads(farBefore, before, at))
        return Tailoring {"Signs, points and dashes", true};
    if (leads(before, at, farAfter))
        return std::nullopt;
    if ((data.IsNumber(b) && IsPercentSign(a))
        || (data.IsNumber(b) && IsNoBreakSpace(a) && isCharacter(farAfter, IsPercentSign))
        || (is(farBefore, &UnicodeData::IsNumber) && IsNoBreakSpace(b) && IsPercentSign(a)))
        return Tailoring {"Percent", true};
    if ((is(farBefore, &UnicodeData::IsLetter) && IsHyphen(b) && data.IsLetter(a))
        || (data.IsLetter(b) && IsHyphen(a) && is(farAfter, &UnicodeData::IsLetter))
        || (numbersAround && (IsHyphen(b) || b == U'/')) || (numbersAroundNext && (IsHyphen(a) || a == U'/')))
        return Tailoring {"Hyphen and slash", true};
    const bool segmentOfPunctuation = std::all_of(characters.begin() + static_cast<std::ptrdiff_t>(segmentStart),
        characters.begin() + static_cast<std::ptrdiff_t>(at),
        [&](char32_t c) { return data.IsPunctuation(c) || data.IsAttached(c); });
    if (data.IsPunctuation(b) && data.IsPunctuation(a) && segmentOfPunctuation
        && !data.IsAttached(characters[segmentStart]))
        return Tailoring {"Punctuation runs", true};
    if (japanese && japaneseJoins)
        return Tailoring {"Japanese", true};
    if (data.IsSouthEastAsianLetter(b) && data.IsSouthEastAsianLetter(a))
        return Tailoring {"Scripts written without spaces", true};
    return std::nullopt;
}

TEST(WordBreak, UnicodesTestFilePassesButWhereATailoringChangesIt)
{
    const std::string testFile = UnicodeFile("auxiliary/WordBreakTest.txt");
    const std::vector<std::string> lines = ReadLines(testFile);
    ASSERT_FALSE(lines.empty()) << testFile << " is missing: install Debian's unicode-data";
    ASSERT_EQ(lines.front(), std::string("# WordBreakTest-") + markup::char_classes::kUnicodeVersion + ".txt")
        << "the word rule's table holds Unicode " << markup::char_classes::kUnicodeVersion
        << ": run markup/char_classes.py on the data files of the test's version";
    UnicodeData data;
    for (const auto &[name, property, wanted] : {
             std::tuple {"auxiliary/WordBreakProperty.txt", &data.wordBreak, ""},
             std::tuple {"UnicodeData.txt", &data.generalCategory, ""},
             std::tuple {"PropList.txt", &data.ideographic, "Ideographic"},
             std::tuple {"PropList.txt", &data.whiteSpace, "White_Space"},
             std::tuple {"emoji/emoji-data.txt", &data.extendedPictographic, "Extended_Pictographic"},
             std::tuple {"Scripts.txt", &data.script, ""},
             std::tuple {"LineBreak.txt", &data.lineBreak, ""},
         }) {
        const std::vector<std::string> file = ReadLines(UnicodeFile(name));
        ASSERT_FALSE(file.empty()) << UnicodeFile(name) << " is missing: install Debian's unicode-data";
        *property
            = property == &data.generalCategory ? Property::GeneralCategories(file) : Property::FromFile(file, wanted);
    }

    std::map<std::string, std::vector<const TestLine *>> changedBy;
    std::vector<TestLine> tested;
    tested.reserve(lines.size());
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        if (std::optional<TestLine> line = ParseTestLine(number, lines[number - 1]))
            tested.push_back(std::move(*line));
    }
    ASSERT_GT(tested.size(), 1000u);
    for (const TestLine &line : tested) {
        // The line in UTF-16, and where each character begins in it.
        std::u16string text;
        std::vector<std::size_t> offsets;
        for (const char32_t c : line.characters) {
            offsets.push_back(text.size());
            if (c >= 0x10000) {
                text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                text += static_cast<char16_t>(c);
            }
        }
        offsets.push_back(text.size());
        const std::string where = "line " + std::to_string(line.number) + ": " + line.source;

        std::set<std::size_t> starts {text.size()};
        for (std::size_t index = 0; index < text.size(); ++index) {
            const Span span = WordAt(text, index);
            ASSERT_TRUE(span.start <= index && index < span.end) << where << " at " << index;
            ASSERT_EQ(span, WordAt(text, span.start)) << where << " at " << index;
            starts.insert(span.start);
        }
        std::set<std::string> tailorings;
        std::size_t segmentStart = 0;
        for (std::size_t at = 1; at < line.characters.size(); ++at) {
            const bool breaks = starts.erase(offsets[at]) > 0;
            const std::optional<Tailoring> tailoring
                = TailoringAt(data, line.characters, at, segmentStart, line.breaks[at]);
            const bool shouldBreak = tailoring ? !tailoring->joins : line.breaks[at];
            EXPECT_EQ(breaks, shouldBreak)
                << where << "\n  at character " << at << (breaks ? ": WordAt breaks" : ": WordAt joins")
                << (tailoring ? " in the place of " + tailoring->name : std::string(", and no tailoring's place"));
            if (tailoring && breaks == shouldBreak)
                tailorings.insert(tailoring->name);
            if (shouldBreak)
                segmentStart = at;
        }
        starts.erase(0);
        starts.erase(text.size());
        EXPECT_TRUE(starts.empty()) << where << ": WordAt breaks inside a character";
        for (const std::string &tailoring : tailorings)
            changedBy[tailoring].push_back(&line);
    }

    std::printf("%zu lines of %s, which the tailorings change:\n", tested.size(), testFile.c_str());
    for (const auto &[tailoring, changed] : changedBy) {
        std::printf("  %s: %zu lines, such as\n", tailoring.c_str(), changed.size());
        for (std::size_t i = 0; i < std::min<std::size_t>(changed.size(), 3); ++i)
            std::printf("    line %zu: %s\n", changed[i]->number, changed[i]->source.c_str());
    }
}

} // namespace
