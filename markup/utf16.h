#pragma once

#include <cstddef>
#include <string_view>

// The surrogate pairs of UTF-16 texts, as both the search and the word rule
// read them.

namespace markup {

// A character of a UTF-16 text: its code point, and how many code units it
// takes.
struct Decoded {
    char32_t codePoint;
    std::size_t length;
};

inline bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit < 0xDC00;
}

inline bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit < 0xE000;
}

inline char32_t CodePointOfPair(char16_t high, char16_t low)
{
    return 0x10000 + ((char32_t {high} - 0xD800) << 10) + (char32_t {low} - 0xDC00);
}

// The character that starts at `index` (< the text's size): a surrogate pair,
// or else the code unit alone, an unpaired surrogate too.
inline Decoded DecodeAt(std::u16string_view text, std::size_t index)
{
    if (IsHighSurrogate(text[index]) && index + 1 < text.size() && IsLowSurrogate(text[index + 1]))
        return {CodePointOfPair(text[index], text[index + 1]), 2};
    return {text[index], 1};
}

// The character that ends at `end` (> 0).
inline Decoded DecodeBefore(std::u16string_view text, std::size_t end)
{
    if (IsLowSurrogate(text[end - 1]) && end >= 2 && IsHighSurrogate(text[end - 2]))
        return {CodePointOfPair(text[end - 2], text[end - 1]), 2};
    return {text[end - 1], 1};
}

} // namespace markup
