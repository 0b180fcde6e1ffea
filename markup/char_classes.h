#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace markup {

// A character's Word_Break property (Unicode's UAX #29).
enum class WordBreak : std::uint8_t {
    Other,
    CR,
    LF,
    Newline,
    Extend,
    ZWJ,
    RegionalIndicator,
    Format,
    Katakana,
    HebrewLetter,
    ALetter,
    SingleQuote,
    DoubleQuote,
    MidNumLet,
    MidLetter,
    MidNum,
    Numeric,
    ExtendNumLet,
    WSegSpace,
};

// The run that a character forms with others of its kind where the word rule
// (words.h) joins what UAX #29 cuts apart; char_classes.py says which
// characters are in which.
enum class Run : std::uint8_t { None, Punctuation, Ideographs, SouthEastAsian };

// What the word rule knows of a character.
struct CharClass {
    WordBreak wordBreak;
    Run run;
    bool extendedPictographic;
};

namespace char_classes {
#include "markup/char_classes.inc"
} // namespace char_classes

// The class of a code point; an unpaired surrogate has one of its own (Other,
// in no run).
inline CharClass ClassOf(char32_t codePoint)
{
    using namespace char_classes;
    const std::size_t block = codePoint >> kBlockShift;
    const unsigned bits = block < std::size(kBlockNumbers)
        ? kBlocksOfClasses[std::size_t {kBlockNumbers[block]} << kBlockShift
            | (codePoint & ((char32_t {1} << kBlockShift) - 1))]
        : kClassBeyondTheBlocks;
    return {static_cast<WordBreak>(bits & ((1u << kRunShift) - 1)),
        static_cast<Run>((bits & ~kExtendedPictographic) >> kRunShift), (bits & kExtendedPictographic) != 0};
}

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
