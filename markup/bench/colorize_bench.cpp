#include "markup/colorize.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <random>
#include <string>

/*
 * Throughput of ColorizeText against memcpy of the same bytes in the same run.
 * The ratios to compare are each case's bytes_per_second over the memcpy
 * baseline's; the "every byte matches" case writes thirteen times its input,
 * so it compares with memcpy of the output's size. BM_NewString and
 * BM_NewFilledString are the second baseline: a string allocated and filled
 * anew on every call, as the result of ColorizeText is.
 */

namespace {

constexpr std::size_t kBig = 16 << 20;
constexpr std::size_t kAdversarial = 4 << 20;
constexpr std::string_view kCode = "FFFF0000";

// Words drawn with a rough English frequency; "the" makes up about 1% of the bytes.
std::string EnglishLikeText(std::size_t size)
{
    static constexpr std::array<const char *, 32> kWords = {"of", "and", "to", "in", "is", "was", "that", "for", "on",
        "with", "as", "by", "at", "from", "his", "her", "they", "which", "unit", "attack", "damage", "armor", "health",
        "mana", "spell", "level", "nearby", "enemy", "target", "seconds", "Grants", "ability"};
    std::mt19937 random(42);
    std::uniform_int_distribution<std::size_t> pick(0, kWords.size() - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    std::string text;
    text.reserve(size + 16);
    while (text.size() < size) {
        text += percent(random) < 2 ? "the" : kWords[pick(random)];
        text += percent(random) < 8 ? ".\r\n" : " ";
    }
    text.resize(size);
    return text;
}

void Colorize(benchmark::State &state, const std::string &text, const std::string &selection)
{
    for (auto _ : state) {
        std::string result = markup::ColorizeText(text, selection, kCode);
        benchmark::DoNotOptimize(result.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_Memcpy(benchmark::State &state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    const std::string source(size, 'x');
    std::string target(size, '\0');
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), size);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
// Input size of the big cases, and output size of the "every byte matches" case.
BENCHMARK(BM_Memcpy)->Arg(kBig)->Arg(kBig * 13)->Unit(benchmark::kMillisecond);

// A new string of the same sizes, filled by copying: like ColorizeText, it
// allocates its result on every call and writes it for the first time. Memory
// the allocator gets fresh from the system costs a page fault per page on its
// first write, which memcpy into a buffer written before never pays.
void BM_NewString(benchmark::State &state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    const std::string source(size, 'x');
    for (auto _ : state) {
        std::string copy(source);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_NewString)->Arg(kBig)->Arg(kBig * 13)->Unit(benchmark::kMillisecond);

// The same, filled with one byte: only writes, with no source to read, as the
// result of the "every byte matches" case is written from a cached tag.
void BM_NewFilledString(benchmark::State &state)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        std::string filled(size, 'x');
        benchmark::DoNotOptimize(filled.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_NewFilledString)->Arg(kBig)->Arg(kBig * 13)->Unit(benchmark::kMillisecond);

void BM_Sparse(benchmark::State &state)
{
    static const std::string text = EnglishLikeText(kBig);
    Colorize(state, text, "the");
}
BENCHMARK(BM_Sparse)->Unit(benchmark::kMillisecond);

void BM_Absent(benchmark::State &state)
{
    static const std::string text = EnglishLikeText(kBig);
    Colorize(state, text, "Frostmourne");
}
BENCHMARK(BM_Absent)->Unit(benchmark::kMillisecond);

void BM_EveryByte(benchmark::State &state)
{
    static const std::string text(kBig, 'a');
    Colorize(state, text, "a");
}
BENCHMARK(BM_EveryByte)->Unit(benchmark::kMillisecond);

void BM_AdversarialPrefix(benchmark::State &state)
{
    static const std::string text(kAdversarial, 'a');
    Colorize(state, text, std::string(2000, 'a') + "b");
}
BENCHMARK(BM_AdversarialPrefix)->Unit(benchmark::kMillisecond);

void BM_AdversarialSuffix(benchmark::State &state)
{
    static const std::string text(kAdversarial, 'a');
    Colorize(state, text, "b" + std::string(2000, 'a'));
}
BENCHMARK(BM_AdversarialSuffix)->Unit(benchmark::kMillisecond);

// First and last bytes match everywhere: every position is a candidate.
void BM_AdversarialMiddle(benchmark::State &state)
{
    static const std::string text(kAdversarial, 'a');
    Colorize(state, text, std::string(1000, 'a') + "b" + std::string(1000, 'a'));
}
BENCHMARK(BM_AdversarialMiddle)->Unit(benchmark::kMillisecond);

} // namespace
