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
// (words.h) joins or cuts otherwise than UAX #29; char_classes.py says which
// characters are in which.
enum class Run : std::uint8_t {
    None,
    Punctuation,
    Kanji,
    Hiragana,
    Katakana,
    ProlongedSound,
    SouthEastAsian,
    Emoji,
};

// What the word rule knows of a character.
struct CharClass {
    // Unicode's value, with the word rule's changes (char_classes.py).
    WordBreak wordBreak;
    Run run;
    // Whether a sign, point or dash right behind it starts a token.
    bool startsToken;
};

namespace char_classes {
#include "markup/char_classes.inc"
} // namespace char_classes

// The class of a code point; an unpaired surrogate's is Other, in no run, as
// for a code point that is not assigned.
inline CharClass ClassOf(char32_t codePoint)
{
    using namespace char_classes;
    const std::size_t block = codePoint >> kBlockShift;
    const std::uint8_t number = block < std::size(kBlockNumbers)
        ? kBlocksOfClasses[std::size_t {kBlockNumbers[block]} << kBlockShift
            | (codePoint & ((char32_t {1} << kBlockShift) - 1))]
        : kClassBeyondTheBlocks;
    return kClasses[number];
}

} // namespace markup
