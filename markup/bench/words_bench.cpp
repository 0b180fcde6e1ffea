#include "markup/char_classes.h"
#include "markup/utf16.h"
#include "markup/words.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>

/*
 * A double click (WordAt, WordBeside) in the middle of a big string file, and
 * in the middle and at the end of long runs without a break, each against
 * BM_Scan of the same text in the same run, which looks up the class of
 * each of its characters once: the least that going over the text costs. A
 * click costs about as much as going over the segment it marks and a few
 * characters around it, not the text: far less than the scan for the string
 * file and for a short segment, and a few times as much for a run that is
 * one segment, the more where a click at its end goes back over all of it.
 * A run of flags is counted from its start. versus_python.py prints the
 * ratios.
 */

namespace {

constexpr std::size_t kStringFileSize = 2 << 20;
constexpr std::size_t kRunSize = 1 << 20;

std::u16string Number(std::uint32_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// A war3map.wts of tooltips as map makers write them: German and English,
// colour tags, "|n", numbers with points, commas, percent signs, ranges and
// slashes, and Windows' line breaks.
std::u16string MakeStringFile()
{
    std::mt19937 random(29);
    const auto below = [&](std::uint32_t bound) { return static_cast<std::uint32_t>(random() % bound); };
    const std::array<std::u16string_view, 8> names = {u"Sturmschlag", u"Frostnova", u"Heilende Welle", u"Donnerknall",
        u"Water Elemental", u"Blizzard", u"Goku's Kamehameha", u"Tsufuru-jin"};
    std::u16string text;
    for (std::uint32_t string = 1; text.size() < kStringFileSize; ++string) {
        const std::u16string level = Number(1 + below(3));
        text += u"STRING " + Number(string) + u"\r\n{\r\n";
        switch (below(3)) {
        case 0:
            text += u"Stufe " + level + u": Verursacht |cffffcc00" + Number(25 * (1 + below(8)))
                + u"|r Schaden und verlangsamt Einheiten in der Nähe um " + Number(10 + below(60)) + u"% für "
                + Number(below(5)) + u"." + Number(below(10)) + u" Sekunden.";
            break;
        case 1:
            text += u"Level " + level + u" - Deals |cffffcc00" + Number(50 + below(50)) + u"-" + Number(100 + below(50))
                + u"|r damage to nearby enemy units, " + Number(below(10)) + u"." + Number(10 + below(90))
                + u"% chance, costs 1,000 gold.|n|cff00ff00Str/Agi|r +" + Number(below(9));
            break;
        default:
            text += u"Lerne |cffffcc00" + std::u16string(names[below(names.size())]) + u"|r - [|cffffcc00Stufe " + level
                + u"|r]|nAbklingzeit " + Number(10 + below(5)) + u"/" + Number(5 + below(5)) + u"/" + Number(below(5))
                + u" Sek. Couldn't be simpler!";
            break;
        }
        text += u"\r\n}\r\n\r\n";
    }
    text.resize(kStringFileSize);
    return text;
}

// `piece` again and again, behind `first` and before `last`.
std::u16string Repeated(std::u16string_view first, std::u16string_view piece, std::u16string_view last = u"")
{
    std::u16string text(first);
    while (text.size() + piece.size() + last.size() <= kRunSize)
        text += piece;
    return text += last;
}

// A text, and the code unit that a double click is on.
struct Clicked {
    std::u16string text;
    std::size_t index;
};

Clicked InTheMiddle(std::u16string text)
{
    const std::size_t middle = text.size() / 2;
    return {std::move(text), middle};
}

// The texts, each made once, when the first benchmark of it runs; a run is
// clicked at its end too.
struct Case {
    const char *name;
    Clicked (*make)();
    bool isRun = true;
};

const Case kCases[] = {
    {"StringFile", [] { return InTheMiddle(MakeStringFile()); }, false},
    {"Letters", [] { return InTheMiddle(Repeated(u"", u"abcdefghijklmnopqrstuvwxyzäöüß")); }},
    {"Ideographs", [] { return InTheMiddle(Repeated(u"", u"火焰之王的攻击力")); }},
    {"CombiningMarks", [] { return InTheMiddle(Repeated(u"a", u"\u0301")); }},
    {"RegionalIndicators", [] { return InTheMiddle(Repeated(u"", u"🇩🇪")); }},
    {"DottedNumbers", [] { return InTheMiddle(Repeated(u"", u"1.", u"1")); }},
    {"Apostrophes", [] { return InTheMiddle(Repeated(u"", u"a'", u"a")); }},
    {"Punctuation", [] { return InTheMiddle(Repeated(u"", u"!")); }},
    {"Blanks", [] { return InTheMiddle(Repeated(u"", u" ")); }},
    {"Bars", [] { return InTheMiddle(Repeated(u"", u"|")); }},
    {"HebrewQuotes", [] { return InTheMiddle(Repeated(u"", u"\u05D0\"", u"\u05D0")); }},
    // A chat command's dash and hyphens, a sign and hyphens: one segment.
    {"DashedLetters", [] { return InTheMiddle(Repeated(u"", u"-a")); }},
    {"SignedRange", [] { return InTheMiddle(Repeated(u"+1", u"-1")); }},
    // Kanji, hiragana and katakana by turns: short segments; and a katakana
    // word of prolonged sound marks, which go on the kana before them.
    {"KanjiAndKana", [] { return InTheMiddle(Repeated(u"", u"魔法ダメージを与える")); }, false},
    {"ProlongedSoundMarks", [] { return InTheMiddle(Repeated(u"カ", u"ー")); }},
    {"ProlongedSoundMarksAlone", [] { return InTheMiddle(Repeated(u"", u"ー")); }},
    // Signs, points and dashes that begin no token: a run of punctuation,
    // as a line of dashes is.
    {"Dashes", [] { return InTheMiddle(Repeated(u"", u"-")); }},
    {"BracketsAndSigns", [] { return InTheMiddle(Repeated(u"", u"(+")); }},
    {"Underscores", [] { return InTheMiddle(Repeated(u"", u"_")); }},
    {"KatakanaAndUnderscores", [] { return InTheMiddle(Repeated(u"", u"カ_")); }},
    // The "!" behind a number of a million digits and its "%": a segment of
    // one character, which must not cost a scan of the number.
    {"PercentAfterALongNumber",
        [] {
            return Clicked {Repeated(u"", u"1", u"%!"), kRunSize - 1};
        },
        false},
};

const Clicked &TextOf(const Case &benchmarkCase)
{
    static std::map<const Case *, Clicked> made;
    auto found = made.find(&benchmarkCase);
    if (found == made.end())
        found = made.emplace(&benchmarkCase, benchmarkCase.make()).first;
    return found->second;
}

template <markup::Span (*Word)(std::u16string_view, std::size_t)>
void BM_Word(benchmark::State &state, const Case &benchmarkCase, bool atTheEnd)
{
    const Clicked &clicked = TextOf(benchmarkCase);
    const std::size_t index = atTheEnd ? clicked.text.size() - 1 : clicked.index;
    markup::Span span {};
    for (auto _ : state) {
        span = Word(clicked.text, index);
        benchmark::DoNotOptimize(span);
    }
    state.counters["segment"] = static_cast<double>(span.end - span.start);
}

// What any word rule costs at the least: the class of every character of the
// text, looked up once.
void BM_Scan(benchmark::State &state, const Case &benchmarkCase)
{
    const std::u16string &text = TextOf(benchmarkCase).text;
    for (auto _ : state) {
        unsigned classes = 0;
        for (std::size_t i = 0; i < text.size();) {
            const markup::Decoded character = markup::DecodeAt(text, i);
            classes += static_cast<unsigned>(markup::ClassOf(character.codePoint).wordBreak);
            i += character.length;
        }
        benchmark::DoNotOptimize(classes);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// A double click in the middle of each text (WordAt), and at the end of each
// run, against one scan of it; and beside a character of the string file
// (WordBeside).
const bool kRegistered = [] {
    benchmark::RegisterBenchmark("BM_WordBeside/StringFile", BM_Word<markup::WordBeside>, kCases[0], false)
        ->Unit(benchmark::kMicrosecond);
    for (const Case &benchmarkCase : kCases) {
        const std::string name(benchmarkCase.name);
        benchmark::RegisterBenchmark(("BM_WordAt/" + name).c_str(), BM_Word<markup::WordAt>, benchmarkCase, false)
            ->Unit(benchmark::kMicrosecond);
        if (benchmarkCase.isRun)
            benchmark::RegisterBenchmark(
                ("BM_WordAt/" + name + "AtTheEnd").c_str(), BM_Word<markup::WordAt>, benchmarkCase, true)
                ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_Scan/" + name).c_str(), BM_Scan, benchmarkCase)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace
