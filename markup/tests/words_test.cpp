#include "markup/words.h"

#include "markup/char_classes.h"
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
// code units, both halves of a surrogate pair among them.
void ExpectWordAt(std::initializer_list<std::u16string_view> rows)
{
    for (const std::u16string_view row : rows) {
        const MarkedText marked = Unmarked(row);
        const Span span {marked.start, marked.end};
        ASSERT_LT(span.start, span.end) << Utf8(row);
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

// Random texts of words, numbers, punctuation, blanks, emoji, markup and
// unpaired surrogates, cut as every segmentation must be.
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
        const std::optional<std::string> fault = markup::testing::FaultOfSegments(text);
        ASSERT_FALSE(fault) << Utf8(text) << ": " << *fault;
    }
}

/*
 * Unicode's own test of word boundaries: every line of WordBreakTest.txt, cut
 * by WordAt, as the file cuts it, bar the breaks that the program's
 * tailorings take away. Where WordAt joins what the file breaks, the
 * characters around the place must be a tailoring's; the test tells which
 * from Unicode's data files, not from the program's table. Where the file
 * joins or WordAt breaks in a tailoring's place, the line fails.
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
    // A file of lines "0041..005A ; Value # comment".
    static Property FromFile(const std::vector<std::string> &lines)
    {
        Property property;
        for (const std::string &line : lines) {
            const std::string data = line.substr(0, line.find('#'));
            const std::size_t semicolon = data.find(';');
            if (semicolon == std::string::npos)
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
    Property script;
    Property lineBreak;

    std::string WordBreakOf(char32_t c) const { return wordBreak.Of(c, "Other"); }
    std::string CategoryOf(char32_t c) const { return generalCategory.Of(c, "Cn"); }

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
                || value == "Single_Quote" || value == "Double_Quote");
    }
    bool IsIdeographOrKana(char32_t c) const
    {
        const std::string category = CategoryOf(c);
        const std::string ofScript = script.Of(c, "Unknown");
        return ideographic.Of(c, "") == "Ideographic" || WordBreakOf(c) == "Katakana"
            || ((ofScript == "Han" || ofScript == "Hiragana" || ofScript == "Katakana")
                && (category[0] == 'L' || category == "Nl"));
    }
    bool IsSouthEastAsianLetter(char32_t c) const { return lineBreak.Of(c, "XX") == "SA" && CategoryOf(c)[0] == 'L'; }
};

bool IsHyphen(char32_t c)
{
    return c == U'-' || c == U'\u2010' || c == U'\u2011';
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

/*
 * The tailoring, if any, whose place the break before characters[at] is. As
 * UAX #29 does (WB4), the characters that attach to the one before them are
 * passed over; `segmentStart` is where the file's segment before the place
 * begins.
 */
std::optional<std::string> TailoringAt(
    const UnicodeData &data, const std::vector<char32_t> &characters, std::size_t at, std::size_t segmentStart)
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
    const std::optional<std::size_t> farBefore
        = before > 0 ? std::optional<std::size_t>(unitStart(before)) : std::nullopt;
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

    if (data.IsNumber(b) && a == U'%')
        return "Percent";
    const bool hyphenBetweenLetters = (is(farBefore, &UnicodeData::IsLetter) && IsHyphen(b) && data.IsLetter(a))
        || (data.IsLetter(b) && IsHyphen(a) && is(farAfter, &UnicodeData::IsLetter));
    const bool hyphenOrSlashBetweenNumbers
        = (is(farBefore, &UnicodeData::IsNumber) && (IsHyphen(b) || b == U'/') && data.IsNumber(a))
        || (data.IsNumber(b) && (IsHyphen(a) || a == U'/') && is(farAfter, &UnicodeData::IsNumber));
    if (hyphenBetweenLetters || hyphenOrSlashBetweenNumbers)
        return "Hyphen and slash";
    const bool segmentOfPunctuation = std::all_of(characters.begin() + static_cast<std::ptrdiff_t>(segmentStart),
        characters.begin() + static_cast<std::ptrdiff_t>(at),
        [&](char32_t c) { return data.IsPunctuation(c) || data.IsAttached(c); });
    if (data.IsPunctuation(b) && data.IsPunctuation(a) && segmentOfPunctuation
        && !data.IsAttached(characters[segmentStart]))
        return "Punctuation runs";
    if ((data.IsIdeographOrKana(b) && data.IsIdeographOrKana(a))
        || (data.IsSouthEastAsianLetter(b) && data.IsSouthEastAsianLetter(a)))
        return "Scripts written without spaces";
    return std::nullopt;
}

TEST(WordBreak, UnicodesTestFilePassesButWhereATailoringJoins)
{
    const std::string testFile = UnicodeFile("auxiliary/WordBreakTest.txt");
    const std::vector<std::string> lines = ReadLines(testFile);
    ASSERT_FALSE(lines.empty()) << testFile << " is missing: install Debian's unicode-data";
    ASSERT_EQ(lines.front(), std::string("# WordBreakTest-") + markup::char_classes::kUnicodeVersion + ".txt")
        << "the word rule's table holds Unicode " << markup::char_classes::kUnicodeVersion
        << ": run markup/char_classes.py on the data files of the test's version";
    UnicodeData data;
    for (const auto &[name, property, general] : {
             std::tuple {"auxiliary/WordBreakProperty.txt", &data.wordBreak, false},
             std::tuple {"UnicodeData.txt", &data.generalCategory, true},
             std::tuple {"PropList.txt", &data.ideographic, false},
             std::tuple {"Scripts.txt", &data.script, false},
             std::tuple {"LineBreak.txt", &data.lineBreak, false},
         }) {
        const std::vector<std::string> file = ReadLines(UnicodeFile(name));
        ASSERT_FALSE(file.empty()) << UnicodeFile(name) << " is missing: install Debian's unicode-data";
        *property = general ? Property::GeneralCategories(file) : Property::FromFile(file);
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
            std::optional<std::string> tailoring;
            if (line.breaks[at])
                tailoring = TailoringAt(data, line.characters, at, segmentStart);
            EXPECT_EQ(breaks, line.breaks[at] && !tailoring)
                << where << "\n  at character " << at << (breaks ? ": WordAt breaks" : ": WordAt joins")
                << (tailoring ? " in the place of " + *tailoring : std::string(", and no tailoring's place"));
            if (tailoring && !breaks)
                tailorings.insert(*tailoring);
            if (line.breaks[at] && !tailoring)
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
