#include "markup/colorize.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

/*
 * The search tests two characters of the selection at every place of the
 * text, its first and the last one that differs from the first, eight bytes
 * of text at a time in a plain 64-bit word; only where both stand does it
 * compare the whole selection. So "aaab" is looked for by "a" and "b" three
 * apart, and a text of "a"s alone gives it no place to compare at.
 * Occurrences that follow each other back to back are found as one run, so
 * that a text made of nothing but the selection is not compared occurrence
 * by occurrence, and its tag is written once and then copied in ever larger
 * blocks.
 *
 * A text can still be made of near misses, with both characters everywhere
 * and the selection nowhere. Once the characters compared in vain outweigh
 * the text passed, the search changes to Knuth-Morris-Pratt, which reads
 * every character of the rest once, so that the whole stays linear.
 */

namespace markup {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Characters compared in vain that are tolerated per character of text
// passed, and in all before any text counts, before the search changes over.
constexpr std::size_t kWastePerCharacter = 2;
constexpr std::size_t kFreeWaste = 256;

// `count` occurrences back to back, the first at `start`.
struct Run {
    std::size_t start;
    std::size_t count;
};

// The places where one character stands and another one `offset` further,
// for all the characters that a 64-bit word holds at once.
template <typename Char> class PairFilter {
public:
    PairFilter(Char first, Char second, std::size_t offset)
        : first_(first)
        , second_(second)
        , firstLanes_(kOnes * Unsigned(first))
        , secondLanes_(kOnes * Unsigned(second))
        , offset_(offset)
    { }

    // The first place from `pos` up to `last` that may hold the pair, or
    // kNone. It may also be a place that does not hold it; no place that
    // does is passed over.
    std::size_t Next(const Char *text, std::size_t pos, std::size_t last) const
    {
        for (; pos + kLanes - 1 <= last; pos += kLanes) {
            const std::uint64_t both
                = Equal(Load(text + pos), firstLanes_) & Equal(Load(text + pos + offset_), secondLanes_);
            if (both != 0)
                return pos + FirstLane(both);
        }
        for (; pos <= last; ++pos) {
            if (text[pos] == first_ && text[pos + offset_] == second_)
                return pos;
        }
        return kNone;
    }

private:
    using UnsignedChar = std::make_unsigned_t<Char>;
    static constexpr std::size_t kLanes = sizeof(std::uint64_t) / sizeof(Char);
    static constexpr std::uint64_t kOnes = ~std::uint64_t {0} / std::numeric_limits<UnsignedChar>::max();
    static constexpr std::uint64_t kHighBits = kOnes << (8 * sizeof(Char) - 1);

    static std::uint64_t Unsigned(Char c) { return static_cast<UnsignedChar>(c); }

    static std::uint64_t Load(const Char *at)
    {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }

    // The high bit of every lane where `word` equals `lanes`, and perhaps of
    // some more significant lanes beyond such a one, where the borrow of the
    // subtraction runs on: a lane that matches is never missed, and a lane
    // marked that does not match only costs a comparison.
    static std::uint64_t Equal(std::uint64_t word, std::uint64_t lanes)
    {
        const std::uint64_t zeroWhereEqual = word ^ lanes;
        return (zeroWhereEqual - kOnes) & ~zeroWhereEqual & kHighBits;
    }

    static std::size_t FirstLane(std::uint64_t highBits)
    {
        const int bits
            = std::endian::native == std::endian::little ? std::countr_zero(highBits) : std::countl_zero(highBits);
        return static_cast<std::size_t>(bits) / (8 * sizeof(Char));
    }

    Char first_;
    Char second_;
    std::uint64_t firstLanes_;
    std::uint64_t secondLanes_;
    std::size_t offset_;
};

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit < 0xDC00;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit < 0xE000;
}

// Whether an occurrence at `start` would cut a surrogate pair in two: the
// selection begins with a low surrogate that a high one stands before, or
// ends with a high surrogate that a low one follows.
bool SplitsCharacter(std::string_view, std::size_t, std::size_t)
{
    return false;
}

bool SplitsCharacter(std::u16string_view text, std::size_t start, std::size_t length)
{
    const std::size_t end = start + length;
    return (start > 0 && IsLowSurrogate(text[start]) && IsHighSurrogate(text[start - 1]))
        || (end < text.size() && IsHighSurrogate(text[end - 1]) && IsLowSurrogate(text[end]));
}

// Whether occurrences of `selection` back to back can cut a pair in two
// between them, so that each has to be checked on its own.
bool MayJoinIntoPair(std::string_view)
{
    return false;
}

bool MayJoinIntoPair(std::u16string_view selection)
{
    return IsHighSurrogate(selection.back()) || IsLowSurrogate(selection.front());
}

template <typename Char, typename Visit>
void KnuthMorrisPratt(
    std::basic_string_view<Char> text, std::basic_string_view<Char> selection, std::size_t from, Visit &visit)
{
    // border[i]: the length of the longest proper prefix of selection[0, i]
    // that is also a suffix of it.
    std::vector<std::size_t> border(selection.size(), 0);
    for (std::size_t i = 1, k = 0; i < selection.size(); ++i) {
        while (k > 0 && selection[i] != selection[k])
            k = border[k - 1];
        if (selection[i] == selection[k])
            ++k;
        border[i] = k;
    }

    std::size_t matched = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        while (matched > 0 && text[i] != selection[matched])
            matched = border[matched - 1];
        if (text[i] == selection[matched])
            ++matched;
        if (matched == selection.size()) {
            const std::size_t start = i + 1 - selection.size();
            if (SplitsCharacter(text, start, selection.size())) {
                matched = border[matched - 1];
            } else {
                visit(Run {start, 1});
                matched = 0;
            }
        }
    }
}

template <typename Char, typename Visit>
void ForEachRun(std::basic_string_view<Char> text, std::basic_string_view<Char> selection, Visit visit)
{
    const std::size_t length = selection.size();
    if (length == 0 || length > text.size())
        return;
    const std::size_t lastStart = text.size() - length;
    const std::size_t second = selection.find_last_not_of(selection.front()) == std::basic_string_view<Char>::npos
        ? length - 1
        : selection.find_last_not_of(selection.front());
    const PairFilter<Char> filter(selection.front(), selection[second], second);
    const bool runs = !MayJoinIntoPair(selection);

    std::size_t waste = 0;
    for (std::size_t pos = 0; pos <= lastStart;) {
        const std::size_t start = filter.Next(text.data(), pos, lastStart);
        if (start == kNone)
            return;
        const auto differs = std::mismatch(selection.begin(), selection.end(), text.begin() + start).first;
        if (differs == selection.end() && !SplitsCharacter(text, start, length)) {
            std::size_t count = 1;
            if (runs) {
                // The text repeats itself every `length` characters for as
                // long as the occurrences follow each other.
                const std::basic_string_view<Char> rest = text.substr(start);
                const auto periodic = std::mismatch(rest.begin() + length, rest.end(), rest.begin()).first;
                count += (static_cast<std::size_t>(periodic - rest.begin()) - length) / length;
            }
            visit(Run {start, count});
            pos = start + count * length;
            continue;
        }
        waste += static_cast<std::size_t>(differs - selection.begin()) + 1;
        pos = start + 1;
        if (waste > kFreeWaste + kWastePerCharacter * pos)
            return KnuthMorrisPratt(text, selection, pos, visit);
    }
}

template <typename Char>
std::vector<std::size_t> Occurrences(std::basic_string_view<Char> text, std::basic_string_view<Char> selection)
{
    std::vector<std::size_t> starts;
    ForEachRun(text, selection, [&](Run run) {
        for (std::size_t i = 0; i < run.count; ++i)
            starts.push_back(run.start + i * selection.size());
    });
    return starts;
}

template <typename Char>
std::basic_string<Char> Colorize(
    std::basic_string_view<Char> text, std::basic_string_view<Char> selection, std::basic_string_view<Char> code)
{
    std::vector<Run> runs;
    std::size_t occurrences = 0;
    ForEachRun(text, selection, [&](Run run) {
        runs.push_back(run);
        occurrences += run.count;
    });

    std::basic_string<Char> tagged {Char('|'), Char('c')};
    tagged.append(code).append(selection).append({Char('|'), Char('r')});
    std::basic_string<Char> result;
    result.reserve(text.size() + occurrences * TagLength(code.size()));
    std::size_t copied = 0;
    for (const auto [start, count] : runs) {
        result.append(text.substr(copied, start - copied)).append(tagged);
        // A run's further tags are copies of its first, in blocks that
        // double as the run is written.
        const std::size_t runStart = result.size() - tagged.size();
        for (std::size_t written = 1; written < count;) {
            const std::size_t block = std::min(written, count - written);
            result.append(result.data() + runStart, block * tagged.size());
            written += block;
        }
        copied = start + count * selection.size();
    }
    result.append(text.substr(copied));
    return result;
}

template <typename Char>
std::basic_string<Char> Wrap(std::basic_string_view<Char> text, std::span<const std::size_t> starts,
    std::size_t selectionLength, std::basic_string_view<Char> code)
{
    const Char open[] = {Char('|'), Char('c')};
    const Char close[] = {Char('|'), Char('r')};
    std::basic_string<Char> result;
    result.reserve(text.size() + starts.size() * TagLength(code.size()));
    std::size_t copied = 0;
    for (const std::size_t start : starts) {
        result.append(text.substr(copied, start - copied))
            .append(open, std::size(open))
            .append(code)
            .append(text.substr(start, selectionLength))
            .append(close, std::size(close));
        copied = start + selectionLength;
    }
    result.append(text.substr(copied));
    return result;
}

} // namespace

std::vector<std::size_t> FindOccurrences(std::string_view text, std::string_view selection)
{
    return Occurrences(text, selection);
}

std::vector<std::size_t> FindOccurrences(std::u16string_view text, std::u16string_view selection)
{
    return Occurrences(text, selection);
}

std::string ColorizeText(std::string_view text, std::string_view selection, std::string_view code)
{
    return Colorize(text, selection, code);
}

std::u16string ColorizeText(std::u16string_view text, std::u16string_view selection, std::u16string_view code)
{
    return Colorize(text, selection, code);
}

std::string WrapOccurrences(
    std::string_view text, std::span<const std::size_t> starts, std::size_t selectionLength, std::string_view code)
{
    return Wrap(text, starts, selectionLength, code);
}

std::u16string WrapOccurrences(std::u16string_view text, std::span<const std::size_t> starts,
    std::size_t selectionLength, std::u16string_view code)
{
    return Wrap(text, starts, selectionLength, code);
}

std::size_t ColoredPosition(
    std::span<const std::size_t> starts, std::size_t selectionLength, std::size_t codeLength, std::size_t position)
{
    const auto before
        = static_cast<std::size_t>(std::lower_bound(starts.begin(), starts.end(), position) - starts.begin());
    std::size_t moved = before * TagLength(codeLength);
    // Inside the last occurrence before it, only that one's "|r" stays behind.
    if (before > 0 && starts[before - 1] + selectionLength > position)
        moved -= 2;
    return position + moved;
}

} // namespace markup
