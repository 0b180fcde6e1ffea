#include "markup/words.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace markup {

namespace {

enum class CharClass { Word, Blank, Punctuation };

struct ClassRange {
    char32_t first;
    char32_t last;
    CharClass charClass;
};

constexpr ClassRange kNonWordRanges[] = {
#include "markup/char_classes.inc"
};

static_assert(std::is_sorted(std::begin(kNonWordRanges), std::end(kNonWordRanges),
    [](const ClassRange &a, const ClassRange &b) { return a.last < b.first; }));

CharClass ClassOf(char32_t codePoint)
{
    const auto *range = std::lower_bound(std::begin(kNonWordRanges), std::end(kNonWordRanges), codePoint,
        [](const ClassRange &candidate, char32_t value) { return candidate.last < value; });
    if (range != std::end(kNonWordRanges) && range->first <= codePoint)
        return range->charClass;
    return CharClass::Word;
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit < 0xDC00;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit < 0xE000;
}

// The class of the character that the code unit at `index` is part of.
CharClass ClassAt(std::u16string_view text, std::size_t index)
{
    std::size_t high = index;
    if (IsLowSurrogate(text[index]) && index > 0 && IsHighSurrogate(text[index - 1]))
        high = index - 1;
    if (IsHighSurrogate(text[high]) && high + 1 < text.size() && IsLowSurrogate(text[high + 1]))
        return ClassOf(0x10000 + ((char32_t {text[high]} - 0xD800) << 10) + (char32_t {text[high + 1]} - 0xDC00));
    return ClassOf(text[index]);
}

bool IsHexDigit(char16_t unit)
{
    return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f') || (unit >= u'A' && unit <= u'F');
}

// The piece of markup that the code unit at `index` is part of. Markup holds
// no "|" but at its start, so only the nearest one before can begin it.
std::optional<Span> MarkupAround(std::u16string_view text, std::size_t index)
{
    constexpr std::size_t kLongest = 10;
    for (std::size_t start = index + 1; start-- > 0 && index - start < kLongest;) {
        if (text[start] != u'|')
            continue;
        const std::size_t length = MarkupLengthAt(text, start);
        if (start + length > index)
            return Span {start, start + length};
        return std::nullopt;
    }
    return std::nullopt;
}

bool IsWordCharacter(std::u16string_view text, std::size_t index)
{
    return ClassAt(text, index) == CharClass::Word && !MarkupAround(text, index);
}

// The piece of markup at `index`, or else the run of characters of its class
// around it, which markup ends.
Span RunAround(std::u16string_view text, std::size_t index)
{
    if (const std::optional<Span> markup = MarkupAround(text, index))
        return *markup;
    const CharClass charClass = ClassAt(text, index);
    const auto inRun = [&](std::size_t i) { return ClassAt(text, i) == charClass && !MarkupAround(text, i); };
    Span run {index, index + 1};
    while (run.start > 0 && inRun(run.start - 1))
        --run.start;
    while (run.end < text.size() && inRun(run.end))
        ++run.end;
    return run;
}

} // namespace

std::size_t MarkupLengthAt(std::u16string_view text, std::size_t position)
{
    if (position + 1 >= text.size() || text[position] != u'|')
        return 0;
    switch (text[position + 1]) {
    case u'r':
    case u'R':
    case u'n':
    case u'N':
        return 2;
    case u'c':
    case u'C': {
        constexpr std::size_t kLength = 2 + 8;
        const std::u16string_view code = text.substr(position + 2, kLength - 2);
        return code.size() == kLength - 2 && std::all_of(code.begin(), code.end(), IsHexDigit) ? kLength : 0;
    }
    default:
        return 0;
    }
}

Span WordAt(std::u16string_view text, std::size_t position)
{
    position = std::min(position, text.size());
    const bool hasNext = position < text.size();
    const bool hasPrevious = position > 0;
    if (hasNext) {
        if (const std::optional<Span> markup = MarkupAround(text, position); markup && markup->start < position)
            return *markup;
    }
    if (hasNext && IsWordCharacter(text, position))
        return RunAround(text, position);
    if (hasPrevious && IsWordCharacter(text, position - 1))
        return RunAround(text, position - 1);
    if (hasNext)
        return RunAround(text, position);
    if (hasPrevious)
        return RunAround(text, position - 1);
    return {position, position};
}

} // namespace markup
