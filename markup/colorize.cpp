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
 * runs and single tags gathered in a small buffer and appended a buffer at a
 * time, and each longer run as one tag repeated by block copies.
 *
 * Occurrences are found by testing two bytes of the selection, its first and
 * (normally) its last, at sixty-four positions at a time and comparing only
 * the candidates that pass. Candidates that keep failing (a text like "abab"
 * with a selection like "aaab…ab") would make that quadratic, so once the
 * failed comparisons outweigh the text scanned, the search switches to
 * Knuth-Morris-Pratt, which reads every byte of the text at most twice.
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

// Short pieces of the result are copied in fixed blocks of kCopyBlock, which
// the compiler turns into single moves, and the text between occurrences in
// steps of kGapStep of them. A step that large covers most such texts at once,
// so that the copy loop seldom ends at a point that is hard to predict.
constexpr std::size_t kCopyBlock = 16;
constexpr std::size_t kGapStep = 128;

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

// How many runs are found before their number in the whole text is estimated.
constexpr std::size_t kSampleRuns = 256;

#ifdef GLINTMARK_HAVE_SSE2
// How many candidates the filter collects before they are checked.
constexpr std::size_t kBatch = 256;
// Fewer candidates than one per this many steps of the scan count as rare.
constexpr std::size_t kSparseSteps = 8;
// Set in a mask before its trailing zeros are counted, so that the count is
// defined, and needs no test for zero, even when the mask is empty.
constexpr std::uint64_t kTopBit = std::uint64_t {1} << 63;

struct Filter {
    __m128i first;
    __m128i second;
    std::size_t probe;

    // Lanes set where the sixteen positions from `at` on start with the first
    // byte and have the second at `probe` bytes further.
    __m128i Candidates(const char *at) const
    {
        const __m128i firsts = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        const __m128i seconds = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + probe));
        return _mm_and_si128(_mm_cmpeq_epi8(firsts, first), _mm_cmpeq_epi8(seconds, second));
    }

    static std::uint64_t Bits(__m128i lanes, int shift)
    {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(lanes))) << shift;
    }

    // Scans sixty-four start positions a step from `pos` until about a batch
    // of candidates is found or no full step fits before `lastStart`; writes
    // them to `batch` in order, advances `pos` and returns how many.
    template <bool kSkipEmpty>
    std::size_t Collect(const char *text, std::size_t &pos, std::size_t lastStart, std::size_t *batch) const
    {
        std::size_t found = 0;
        for (; found < kBatch && pos + 63 <= lastStart; pos += 64) {
            const char *at = text + pos;
            const __m128i c0 = Candidates(at);
            const __m128i c1 = Candidates(at + 16);
            const __m128i c2 = Candidates(at + 32);
            const __m128i c3 = Candidates(at + 48);
            if (kSkipEmpty && _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(c0, c1), _mm_or_si128(c2, c3))) == 0)
                continue;
            std::uint64_t mask = Bits(c0, 0) | Bits(c1, 16) | Bits(c2, 32) | Bits(c3, 48);
            // A few slots are written whether or not there are candidates for
            // them, so that the common counts take no branch.
            for (int slot = 0; slot < 4; ++slot) {
                batch[found] = pos + static_cast<std::size_t>(std::countr_zero(mask | kTopBit));
                found += mask != 0 ? 1 : 0;
                mask &= mask - 1;
            }
            for (; mask != 0; mask &= mask - 1)
                batch[found++] = pos + static_cast<std::size_t>(std::countr_zero(mask));
        }
        return found;
    }
};
#endif

// `count` occurrences back to back, the first at `start`.
struct Run {
    std::size_t start;
    std::size_t count;
};

class RunFinder {
public:
    RunFinder(std::string_view text, std::string_view needle)
        : text_(text)
        , needle_(needle)
        , probe_(Probe(needle))
    { }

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
        const Run run {pos, 1 + RepeatsAt(pos + needle_.size())};
        if (runs_.size() == kSampleRuns)
            ReserveLike(pos);
        runs_.push_back(run);
        return pos + run.count * needle_.size();
    }

    // Makes room for as many runs as the text up to `pos` suggests there are
    // in all, and a quarter more, rather than growing step by step.
    void ReserveLike(std::size_t pos)
    {
        const double expected = static_cast<double>(runs_.size()) * static_cast<double>(text_.size())
            / static_cast<double>(pos + 1) * 1.25;
        // Two runs are at least one byte apart, or they would be one.
        const std::size_t most = text_.size() / (needle_.size() + 1) + 1;
        runs_.reserve(std::min(most, static_cast<std::size_t>(expected)));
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

    // Where the second byte the filter tests lies: the last byte, unless it
    // equals the first. Two equal bytes would let every run of that byte
    // through ("    " for "  x  ", "aaaa" for "aabaa"), so then the last byte
    // that differs from the first is taken instead.
    static std::size_t Probe(std::string_view needle)
    {
        std::size_t probe = needle.size() - 1;
        while (probe > 0 && needle[probe] == needle.front())
            --probe;
        return probe == 0 ? needle.size() - 1 : probe;
    }

    // Whether the candidate at `pos`, whose first byte and probe byte already
    // match, is an occurrence.
    bool Confirm(std::size_t pos)
    {
        const std::size_t size = needle_.size();
        if (Equal(text_.data() + pos + 1, needle_.data() + 1, size - 1))
            return true;
        wasted_ += size;
        return false;
    }

    bool TooMuchWaste(std::size_t scanned) const
    {
        return wasted_ > kWastePerByte * scanned + kFreeFailures * needle_.size();
    }

    // Finds occurrences through the two-byte filter. Returns where it gave up
    // for the linear search, or kNotFound when it got to the end.
    std::size_t FindFiltered()
    {
        const char *text = text_.data();
        const std::size_t lastStart = text_.size() - needle_.size();
        std::size_t pos = 0;
        std::size_t resume = 0; // candidates before this lie inside an occurrence
#ifdef GLINTMARK_HAVE_SSE2
        const Filter filter {_mm_set1_epi8(needle_.front()), _mm_set1_epi8(needle_[probe_]), probe_};
        // Candidates are collected a batch at a time and checked afterwards,
        // so that the scan does not branch on each one. Where they are rare,
        // steps without any are skipped instead: then that branch is the one
        // that predicts well.
        std::size_t batch[kBatch + 64];
        bool sparse = true;
        while (pos + 63 <= lastStart) {
            const std::size_t from = pos;
            const std::size_t found = sparse ? filter.Collect<true>(text, pos, lastStart, batch)
                                             : filter.Collect<false>(text, pos, lastStart, batch);
            sparse = found * kSparseSteps < (pos - from) / 64;
            for (std::size_t i = 0; i < found; ++i) {
                const std::size_t candidate = batch[i];
                if (candidate < resume)
                    continue;
                if (Confirm(candidate))
                    resume = Record(candidate);
                else if (TooMuchWaste(candidate))
                    return candidate;
            }
            pos = std::max(pos, resume);
        }
#endif
        pos = std::max(pos, resume);
        while (pos <= lastStart) {
            const void *hit = std::memchr(text + pos, needle_.front(), lastStart - pos + 1);
            if (hit == nullptr)
                break;
            const auto candidate = static_cast<std::size_t>(static_cast<const char *>(hit) - text);
            pos = candidate + 1;
            if (text[candidate + probe_] != needle_[probe_])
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
    std::size_t probe_; // the offset of the second byte the filter tests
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

// Gathers the many short pieces of a result (the text between occurrences
// and single tags) in a buffer that stays in the first-level cache, and
// appends them to the result a buffer at a time: a library call per piece
// costs more than the copying. Short pieces are copied in whole blocks of
// kCopyBlock, which may run past their end into the spare room behind the
// buffer; the next piece or the flush then covers or drops those bytes.
class Writer {
public:
    explicit Writer(std::string &out)
        : out_(out)
    { }

    // Appends `size` bytes from `source`, after which at least kStep - 1 more
    // bytes may be read.
    template <std::size_t kStep> void PutPadded(const char *source, std::size_t size)
    {
        if (size > kStage - used_) {
            Flush();
            if (size > kStage / 2) {
                out_.append(source, size);
                return;
            }
        }
        char *target = stage_ + used_;
        for (std::size_t done = 0; done < size; done += kStep) {
            for (std::size_t block = 0; block < kStep; block += kCopyBlock)
                std::memcpy(target + done + block, source + done + block, kCopyBlock);
        }
        used_ += size;
    }

    // Appends `size` bytes from `source`, reading no further.
    void Put(const char *source, std::size_t size)
    {
        Flush();
        out_.append(source, size);
    }

    void Flush()
    {
        out_.append(stage_, used_);
        used_ = 0;
    }

private:
    static constexpr std::size_t kStage = 8 * 1024;

    std::string &out_;
    std::size_t used_ = 0;
    char stage_[kStage + kGapStep];
};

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

    // The tag followed by room for a block copy to run past its end.
    const std::string paddedTag = tag + std::string((kCopyBlock - 1), '\0');
    Writer writer(result);
    std::size_t copied = 0;
    for (const Run &run : runs) {
        const std::size_t gap = run.start - copied;
        if (text.size() - copied >= gap + (kGapStep - 1))
            writer.PutPadded<kGapStep>(text.data() + copied, gap);
        else
            writer.Put(text.data() + copied, gap);
        if (run.count == 1) {
            writer.PutPadded<kCopyBlock>(paddedTag.data(), tag.size());
        } else {
            writer.Flush();
            AppendRepeated(result, tag, run.count);
        }
        copied = run.start + run.count * selection.size();
    }
    writer.Put(text.data() + copied, text.size() - copied);
    return result;
}

} // namespace markup
