#include "markup/colorize.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define GLINTMARK_HAVE_SSE2 1
#endif

/*
 * ColorizeText works in two passes over the text. The first finds every
 * occurrence and records them as runs of back-to-back occurrences, so that
 * text made of nothing but the selection costs one record. The second writes
 * the result into a string allocated once at its exact size: the text between
 * runs in bulk, and each run as one tag repeated by block copies.
 *
 * Occurrences are found by testing the selection's first and last bytes at
 * sixteen positions at a time and comparing only the candidates that pass.
 * Candidates that keep failing (a text like "aaaa" with a selection like
 * "aa…ba…a") would make that quadratic, so once the failed comparisons
 * outweigh the text scanned, the search switches to Knuth-Morris-Pratt, which
 * reads every byte of the text at most twice.
 */

namespace markup {

namespace {

constexpr std::size_t kNotFound = std::numeric_limits<std::size_t>::max();

// How many bytes of failed comparisons per byte of text scanned, and how many
// failed candidates before any text counts, are tolerated before the search
// changes to the linear algorithm.
constexpr std::size_t kWastePerByte = 4;
constexpr std::size_t kFreeFailures = 16;

// The size of the block that repeated tags are copied in: small enough to stay
// in the first-level cache while it is read again and again.
constexpr std::size_t kRepeatBlock = 16 * 1024;

// memcmp, with short comparisons kept out of the library call: most
// selections are a word or two, and most candidates fail at the first byte.
bool Equal(const char *a, const char *b, std::size_t size)
{
    if (size > 16)
        return std::memcmp(a, b, size) == 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// `count` occurrences back to back, the first at `start`.
struct Run {
    std::size_t start;
    std::size_t count;
};

class RunFinder {
public:
    RunFinder(std::string_view text, std::string_view needle) : text_(text), needle_(needle) {}

    // Every occurrence, left to right, none overlapping the one before.
    std::vector<Run> FindAll() &&
    {
        if (needle_.size() <= text_.size()) {
            const std::size_t stoppedAt = FindFiltered();
            if (stoppedAt != kNotFound)
                FindLinear(stoppedAt);
        }
        return std::move(runs_);
    }

private:
    // Records the occurrence at `pos` together with those that follow it back
    // to back, and returns the position behind them.
    std::size_t Record(std::size_t pos)
    {
        const Run run{pos, 1 + RepeatsAt(pos + needle_.size())};
        runs_.push_back(run);
        return pos + run.count * needle_.size();
    }

    // How many occurrences follow back to back from `pos` on.
    std::size_t RepeatsAt(std::size_t pos) const
    {
        const std::size_t start = pos;
        if (needle_.size() == 1) {
            // Eight bytes at a time: text made of nothing but the selection
            // should cost about as much as reading it.
            std::uint64_t pattern;
            std::memset(&pattern, needle_[0], sizeof pattern);
            for (std::uint64_t chunk; text_.size() - pos >= 8; pos += 8) {
                std::memcpy(&chunk, text_.data() + pos, sizeof chunk);
                if (chunk != pattern)
                    break;
            }
            while (pos < text_.size() && text_[pos] == needle_[0])
                ++pos;
            return pos - start;
        }
        std::size_t count = 0;
        for (; needle_.size() <= text_.size() - pos && Equal(text_.data() + pos, needle_.data(), needle_.size());
             pos += needle_.size())
            ++count;
        return count;
    }

    // Whether the candidate at `pos`, whose first and last bytes already match,
    // is an occurrence.
    bool Confirm(std::size_t pos)
    {
        const std::size_t size = needle_.size();
        if (size <= 2 || Equal(text_.data() + pos + 1, needle_.data() + 1, size - 2))
            return true;
        wasted_ += size;
        return false;
    }

    bool TooMuchWaste(std::size_t scanned) const
    {
        return wasted_ > kWastePerByte * scanned + kFreeFailures * needle_.size();
    }

    // Finds occurrences through the first-and-last-byte filter. Returns where
    // it gave up for the linear search, or kNotFound when it got to the end.
    std::size_t FindFiltered()
    {
        const char *text = text_.data();
        const std::size_t lastStart = text_.size() - needle_.size();
        std::size_t pos = 0;
        std::size_t resume = 0; // candidates before this lie inside an occurrence
#ifdef GLINTMARK_HAVE_SSE2
        const __m128i first = _mm_set1_epi8(needle_.front());
        const __m128i last = _mm_set1_epi8(needle_.back());
        while (pos <= lastStart && lastStart - pos >= 15) {
            const __m128i firsts = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + pos));
            const __m128i lasts = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + pos + needle_.size() - 1));
            auto candidates = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(firsts, first), _mm_cmpeq_epi8(lasts, last))));
            for (; candidates != 0; candidates &= candidates - 1) {
                const std::size_t candidate = pos + static_cast<std::size_t>(std::countr_zero(candidates));
                if (candidate < resume)
                    continue;
                if (Confirm(candidate))
                    resume = Record(candidate);
                else if (TooMuchWaste(candidate))
                    return candidate;
            }
            pos = std::max(pos + 16, resume);
        }
#endif
        pos = std::max(pos, resume);
        while (pos <= lastStart) {
            const void *hit = std::memchr(text + pos, needle_.front(), lastStart - pos + 1);
            if (hit == nullptr)
                break;
            const auto candidate = static_cast<std::size_t>(static_cast<const char *>(hit) - text);
            pos = candidate + 1;
            if (text[candidate + needle_.size() - 1] != needle_.back())
                continue;
            if (Confirm(candidate))
                pos = Record(candidate);
            else if (TooMuchWaste(candidate))
                return candidate;
        }
        return kNotFound;
    }

    // Knuth-Morris-Pratt from `pos` to the end.
    void FindLinear(std::size_t pos)
    {
        // failure[i]: the length of the longest proper prefix of the needle's
        // first i + 1 bytes that is also a suffix of them.
        std::vector<std::size_t> failure(needle_.size(), 0);
        for (std::size_t i = 1, k = 0; i < needle_.size(); ++i) {
            while (k > 0 && needle_[i] != needle_[k])
                k = failure[k - 1];
            if (needle_[i] == needle_[k])
                ++k;
            failure[i] = k;
        }
        std::size_t matched = 0;
        while (pos < text_.size()) {
            while (matched > 0 && text_[pos] != needle_[matched])
                matched = failure[matched - 1];
            if (text_[pos] == needle_[matched])
                ++matched;
            ++pos;
            if (matched == needle_.size()) {
                pos = Record(pos - matched);
                matched = 0;
            }
        }
    }

    std::string_view text_;
    std::string_view needle_;
    std::size_t wasted_ = 0;
    std::vector<Run> runs_;
};

// Appends `count` copies of `tag`: the first from the tag itself, the rest as
// copies of what is already written, doubling up to a cache-sized block.
void AppendRepeated(std::string &out, std::string_view tag, std::size_t count)
{
    const std::size_t begin = out.size();
    out.append(tag);
    const std::size_t total = tag.size() * count;
    const std::size_t block = std::max(tag.size(), kRepeatBlock / tag.size() * tag.size());
    for (std::size_t written = tag.size(); written < total;) {
        const std::size_t chunk = std::min({written, block, total - written});
        out.append(out, begin, chunk);
        written += chunk;
    }
}

} // namespace

std::string ColorizeText(std::string_view text, std::string_view selection, std::string_view code)
{
    if (selection.empty())
        return std::string(text);
    const std::vector<Run> runs = RunFinder(text, selection).FindAll();
    if (runs.empty())
        return std::string(text);

    std::size_t occurrences = 0;
    for (const Run &run : runs)
        occurrences += run.count;
    const std::string tag = "|c" + std::string(code) + std::string(selection) + "|r";
    const std::size_t tagOverhead = tag.size() - selection.size();
    std::string result;
    if (tagOverhead > (result.max_size() - text.size()) / occurrences)
        throw std::length_error("ColorizeText: the coloured text would be too long");
    // Reserved, not resized: appending into the reserved space writes every
    // byte once, where resizing would clear it all first.
    result.reserve(text.size() + occurrences * tagOverhead);

    std::size_t copied = 0;
    for (const Run &run : runs) {
        result.append(text.substr(copied, run.start - copied));
        AppendRepeated(result, tag, run.count);
        copied = run.start + run.count * selection.size();
    }
    result.append(text.substr(copied));
    return result;
}

} // namespace markup
