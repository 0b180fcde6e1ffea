#include "markup/colorize.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

/*
 * ColorizeText on the same texts in bytes and in UTF-16. Compare per case:
 * the UTF-16 case's time with the byte case's (the texts have as many
 * characters), and the adversarial cases' time per character with that of
 * Absent. versus_python.py runs the byte cases beside Python's str.replace
 * on the same texts, which it makes with the same generator.
 *
 * Where the system's page faults are slow, fresh memory for a result costs
 * more than the work; `make bench` raises glibc's mmap threshold so that
 * repeated calls reuse their memory, and versus_python.py does the same for
 * both sides.
 */

namespace {

constexpr std::size_t kBig = 16 << 20;
constexpr std::size_t kAdversarial = 4 << 20;

// A generator that a few lines of Python repeat exactly (versus_python.py).
class Random {
public:
    std::uint32_t Below(std::uint32_t bound)
    {
        state_ = state_ * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::uint32_t>(state_ >> 33) % bound;
    }

private:
    std::uint64_t state_ = 42;
};

// Words of tooltips with a rough English frequency; "the" makes up about 1%
// of the characters.
std::string EnglishLikeText(std::size_t size)
{
    static constexpr std::array<const char *, 32> kWords = {"of", "and", "to", "in", "is", "was", "that", "for", "on",
        "with", "as", "by", "at", "from", "his", "her", "they", "which", "unit", "attack", "damage", "armor", "health",
        "mana", "spell", "level", "nearby", "enemy", "target", "seconds", "Grants", "ability"};
    Random random;
    std::string text;
    text.reserve(size + 16);
    while (text.size() < size) {
        text += random.Below(100) < 2 ? "the" : kWords[random.Below(kWords.size())];
        text += random.Below(100) < 8 ? ".\r\n" : " ";
    }
    text.resize(size);
    return text;
}

template <typename Char> std::basic_string<Char> FromAscii(const std::string &ascii)
{
    return std::basic_string<Char>(ascii.begin(), ascii.end());
}

template <typename Char> void Colorize(benchmark::State &state, const std::string &text, const std::string &selection)
{
    const auto wideText = FromAscii<Char>(text);
    const auto wideSelection = FromAscii<Char>(selection);
    const auto code = FromAscii<Char>("FFFF0000");
    // A first call outside the timing, so that no case is timed only on
    // memory that the system hands out for the first time.
    const auto tags = (markup::ColorizeText(wideText, wideSelection, code).size() - text.size()) / 12;
    state.counters["occurrences"] = static_cast<double>(tags);
    for (auto _ : state) {
        auto result = markup::ColorizeText(wideText, wideSelection, code);
        benchmark::DoNotOptimize(result.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

template <typename Char> void BM_Sparse(benchmark::State &state)
{
    Colorize<Char>(state, EnglishLikeText(kBig), "the");
}

template <typename Char> void BM_Absent(benchmark::State &state)
{
    Colorize<Char>(state, EnglishLikeText(kBig), "Frostmourne");
}

template <typename Char> void BM_EveryCharacter(benchmark::State &state)
{
    Colorize<Char>(state, std::string(kBig, 'a'), "a");
}

template <typename Char> void BM_AdversarialPrefix(benchmark::State &state)
{
    Colorize<Char>(state, std::string(kAdversarial, 'a'), std::string(2000, 'a') + "b");
}

template <typename Char> void BM_AdversarialSuffix(benchmark::State &state)
{
    Colorize<Char>(state, std::string(kAdversarial, 'a'), "b" + std::string(2000, 'a'));
}

// The selection's first and last thousand characters match everywhere.
template <typename Char> void BM_AdversarialMiddle(benchmark::State &state)
{
    Colorize<Char>(state, std::string(kAdversarial, 'a'), std::string(1000, 'a') + "b" + std::string(1000, 'a'));
}

// Forty characters match at every other place, and the search falls back
// far each time.
template <typename Char> void BM_AdversarialNearMisses(benchmark::State &state)
{
    std::string filler;
    std::string selection;
    while (filler.size() < kAdversarial)
        filler += "ab";
    for (int i = 0; i < 20; ++i)
        selection += "ab";
    Colorize<Char>(state, filler, selection + "bb");
}

#define GLINTMARK_BENCHMARK_BOTH(name)                                                                                 \
    BENCHMARK_TEMPLATE(name, char)->Unit(benchmark::kMillisecond);                                                     \
    BENCHMARK_TEMPLATE(name, char16_t)->Unit(benchmark::kMillisecond)

GLINTMARK_BENCHMARK_BOTH(BM_Sparse);
GLINTMARK_BENCHMARK_BOTH(BM_Absent);
GLINTMARK_BENCHMARK_BOTH(BM_EveryCharacter);
GLINTMARK_BENCHMARK_BOTH(BM_AdversarialPrefix);
GLINTMARK_BENCHMARK_BOTH(BM_AdversarialSuffix);
GLINTMARK_BENCHMARK_BOTH(BM_AdversarialMiddle);
GLINTMARK_BENCHMARK_BOTH(BM_AdversarialNearMisses);

} // namespace
