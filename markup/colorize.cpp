#include "markup/colorize.h"

#include "markup/utf16.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace markup {

namespace {

#if defined(__SSE2__)
// Sixteen bytes, or eight UTF-16 code units, at once.
__m128i Load(const void *units)
{
    return _mm_loadu_si128(static_cast<const __m128i *>(units));
}

__m128i Splat(char unit)
{
    return _mm_set1_epi8(unit);
}

__m128i Splat(char16_t unit)
{
    return _mm_set1_epi16(static_cast<short>(unit));
}

__m128i Equal(__m128i units, __m128i unit, char)
{
    return _mm_cmpeq_epi8(units, unit);
}

__m128i Equal(__m128i units, __m128i unit, char16_t)
{
    return _mm_cmpeq_epi16(units, unit);
}
#endif

// The next place at or behind `from` where `first` stands and `last` stands
// `distance` places further on, as at the start of an occurrence of a
// selection from `first` to `last`; npos where there is none. Looking at both
// ends passes over most places where the first character alone stands, as
// "d" stands in "deals" and "seconds" before "damage" does. Sixteen bytes at
// a time where the processor compares that many at once (SSE2). Not
// inlined: in the loop of ForEachOccurrence it made the search half as slow
// again where every character is an occurrence (BM_EveryCharacter).
template <typename Char>
[[gnu::noinline]] std::size_t FindCandidate(
    std::basic_string_view<Char> text, Char first, Char last, std::size_t distance, std::size_t from)
{
    std::size_t at = from;
#if defined(__SSE2__)
    constexpr std::size_t kUnits = sizeof(__m128i) / sizeof(Char);
    const __m128i wantedFirst = Splat(first);
    const __m128i wantedLast = Splat(last);
    for (; at + distance + kUnits <= text.size(); at += kUnits) {
        const __m128i both = _mm_and_si128(Equal(Load(text.data() + at), wantedFirst, Char {}),
            Equal(Load(text.data() + at + distance), wantedLast, Char {}));
        // sizeof(Char) bits of the mask for each place where both match.
        const auto matches = static_cast<unsigned>(_mm_movemask_epi8(both));
        if (matches != 0)
            return at + static_cast<std::size_t>(std::countr_zero(matches)) / sizeof(Char);
    }
#endif
    for (; at + distance < text.size(); ++at) {
        if (text[at] == first && text[at + distance] == last)
            return at;
    }
    return std::basic_string_view<Char>::npos;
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

// Knuth-Morris-Pratt: every character of the text is read once, and where
// the comparison fails after a partial match it goes on from the longest
// start of the selection that the characters matched so far end with. Hands
// the start of each occurrence at or behind `from`, from left to right, to
// `onOccurrence`, so that a caller that builds from them needs no list of
// them all.
template <typename Char, typename OnOccurrence>
void ForEachOccurrence(std::basic_string_view<Char> text, std::basic_string_view<Char> selection, std::size_t from,
    OnOccurrence &&onOccurrence)
{
    const std::size_t length = selection.size();
    if (length == 0 || length > text.size())
        return;

    // border[i]: the length of the longest proper prefix of selection[0, i]
    // that is also a suffix of it.
    std::vector<std::size_t> border(length, 0);
    for (std::size_t i = 1, k = 0; i < length; ++i) {
        while (k > 0 && selection[i] != selection[k])
            k = border[k - 1];
        if (selection[i] == selection[k])
            ++k;
        border[i] = k;
    }

    std::size_t matched = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        // With nothing matched, no occurrence starts before the next place
        // where the selection's first and last characters stand as in the
        // selection, and no match that the search has to carry on starts
        // among the characters passed over. Where the character at hand is
        // the first one, as where occurrences follow each other closely, a
        // call to look for that place would only cost.
        if (matched == 0 && text[i] != selection.front()) {
            i = FindCandidate(text, selection.front(), selection.back(), length - 1, i);
            if (i == std::basic_string_view<Char>::npos)
                break;
        }
        while (matched > 0 && text[i] != selection[matched])
            matched = border[matched - 1];
        if (text[i] == selection[matched])
            ++matched;
        if (matched == length) {
            const std::size_t start = i + 1 - length;
            if (SplitsCharacter(text, start, length)) {
                matched = border[matched - 1];
            } else {
                onOccurrence(start);
                matched = 0;
            }
        }
    }
}

template <typename Char>
std::vector<std::size_t> Occurrences(std::basic_string_view<Char> text, std::basic_string_view<Char> selection)
{
    std::vector<std::size_t> starts;
    ForEachOccurrence(text, selection, 0, [&starts](std::size_t start) { starts.push_back(start); });
    return starts;
}

template <typename Char> std::basic_string<Char> FromAscii(std::string_view ascii)
{
    return {ascii.begin(), ascii.end()};
}

// What ColorCommand(text, selection, code).Apply(text) gives, built while
// the search goes: a text with many occurrences would otherwise first fill a
// list of their starts as large as itself. An occurrence is the selection
// itself, so every one of them becomes the same tag, made once.
template <typename Char>
std::basic_string<Char> Colorize(
    std::basic_string_view<Char> text, std::basic_string_view<Char> selection, std::basic_string_view<Char> code)
{
    const std::basic_string<Char> tag
        = FromAscii<Char>(kTagOpening).append(code).append(selection).append(FromAscii<Char>(kTagClosing));
    std::basic_string<Char> colored;
    // At least the text; most texts hold few occurrences.
    colored.reserve(text.size());
    std::size_t copied = 0;
    ForEachOccurrence(text, selection, 0, [&](std::size_t start) {
        const std::size_t end = start + selection.size();
        // A text that outgrows the room for itself before half of it is
        // read is full of occurrences, and growing by doubling would copy
        // its coloured text several times over: counting the occurrences in
        // the rest gives the room for all of it at once. Outgrowing it
        // later, the string's doubling once more costs less than searching
        // the rest twice.
        if (colored.size() + (start - copied) + tag.size() > colored.capacity() && end < text.size() / 2) {
            std::size_t more = 1;
            ForEachOccurrence(text, selection, end, [&more](std::size_t) { ++more; });
            colored.reserve(colored.size() + (text.size() - copied) + more * (tag.size() - selection.size()));
        }
        // Occurrences back to back leave nothing to copy between them, and
        // appending nothing still costs the string's checks.
        if (start > copied)
            colored.append(text.substr(copied, start - copied));
        colored.append(tag);
        copied = end;
    });
    colored.append(text.substr(copied));
    return colored;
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

template <typename Char>
ColorCommand<Char>::ColorCommand(View text, View selection, View code)
    : ColorCommand(Occurrences(text, selection), selection.size(), code)
{ }

template <typename Char>
ColorCommand<Char>::ColorCommand(std::vector<std::size_t> starts, std::size_t selectionLength, View code)
    : starts_(std::move(starts))
    , selectionLength_(selectionLength)
    , opening_(FromAscii<Char>(kTagOpening).append(code))
    , closing_(FromAscii<Char>(kTagClosing))
{ }

template <typename Char> std::size_t ColorCommand<Char>::growth() const
{
    return starts_.size() * tagLength();
}

template <typename Char> auto ColorCommand<Char>::Apply(View text) const -> String
{
    String colored;
    colored.reserve(text.size() + growth());
    std::size_t copied = 0;
    for (const std::size_t start : starts_) {
        colored.append(text.substr(copied, start - copied))
            .append(opening_)
            .append(text.substr(start, selectionLength_))
            .append(closing_);
        copied = start + selectionLength_;
    }
    colored.append(text.substr(copied));
    return colored;
}

template <typename Char> auto ColorCommand<Char>::Revert(View colored) const -> String
{
    String text;
    text.reserve(colored.size() - growth());
    std::size_t copied = 0;
    for (std::size_t i = 0; i < tagEndCount(); ++i) {
        const TagEnd end = tagEnd(i);
        text.append(colored.substr(copied, end.position - copied));
        copied = end.position + end.text.size();
    }
    text.append(colored.substr(copied));
    return text;
}

template <typename Char> void ColorCommand<Char>::ColorInPlace(std::span<Char> buffer) const
{
    // From the back: the text behind each tag end moves up by the length of
    // that tag end and of all before it, and lands where it no longer stands
    // in the way of what is still to move.
    std::size_t textEnd = buffer.size() - growth();
    std::size_t shift = growth();
    for (std::size_t i = tagEndCount(); i-- > 0;) {
        const TagEnd end = tagEnd(i);
        const std::size_t behind = end.position + end.text.size();
        const std::size_t textStart = behind - shift;
        std::move_backward(buffer.begin() + static_cast<std::ptrdiff_t>(textStart),
            buffer.begin() + static_cast<std::ptrdiff_t>(textEnd),
            buffer.begin() + static_cast<std::ptrdiff_t>(behind + (textEnd - textStart)));
        std::copy(end.text.begin(), end.text.end(), buffer.begin() + static_cast<std::ptrdiff_t>(end.position));
        shift -= end.text.size();
        textEnd = textStart;
    }
}

template <typename Char> void ColorCommand<Char>::UncolorInPlace(std::span<Char> buffer) const
{
    if (empty())
        return;
    // From the front: the text behind each tag end moves down over it.
    std::size_t kept = tagEnd(0).position;
    for (std::size_t i = 0; i < tagEndCount(); ++i) {
        const TagEnd end = tagEnd(i);
        const std::size_t from = end.position + end.text.size();
        const std::size_t to = i + 1 < tagEndCount() ? tagEnd(i + 1).position : buffer.size();
        std::move(buffer.begin() + static_cast<std::ptrdiff_t>(from), buffer.begin() + static_cast<std::ptrdiff_t>(to),
            buffer.begin() + static_cast<std::ptrdiff_t>(kept));
        kept += to - from;
    }
}

template <typename Char> auto ColorCommand<Char>::tagEnd(std::size_t index) const -> TagEnd
{
    const std::size_t occurrence = index / 2;
    const std::size_t opening = starts_[occurrence] + occurrence * tagLength();
    if (index % 2 == 0)
        return {opening, opening_};
    return {opening + opening_.size() + selectionLength_, closing_};
}

template <typename Char> std::size_t ColorCommand<Char>::ColoredPosition(std::size_t position) const
{
    const auto before
        = static_cast<std::size_t>(std::lower_bound(starts_.begin(), starts_.end(), position) - starts_.begin());
    std::size_t moved = before * tagLength();
    // Inside the last occurrence before it, only that one's closing stays
    // behind.
    if (before > 0 && starts_[before - 1] + selectionLength_ > position)
        moved -= closing_.size();
    return position + moved;
}

template class ColorCommand<char>;
template class ColorCommand<char16_t>;

std::string ColorizeText(std::string_view text, std::string_view selection, std::string_view code)
{
    return Colorize(text, selection, code);
}

std::u16string ColorizeText(std::u16string_view text, std::u16string_view selection, std::u16string_view code)
{
    return Colorize(text, selection, code);
}

} // namespace markup
