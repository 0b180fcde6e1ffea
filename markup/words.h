#pragma once

#include <cstddef>
#include <string_view>

namespace markup {

// The characters of [start, end) of a text.
struct Span {
    std::size_t start;
    std::size_t end;
    bool operator==(const Span &) const = default;
};

// The game's own markup in a text, as the game reads it: the opening of a
// colour tag ("|c" with the eight hexadecimal digits of its code), the
// closing of one ("|r") and a line break ("|n"), with the letter in either
// case. Returns the length of the markup that starts at `position`, or 0
// where none does.
std::size_t MarkupLengthAt(std::u16string_view text, std::size_t position);

/*
 * What a double click marks in `text` at the caret position `position` (0
 * to the text's length), the place between two characters that the click
 * puts the caret at:
 *
 * - Inside a piece of the game's markup (MarkupLengthAt), that piece alone.
 * - Otherwise, the word on either side of the position, the one behind it
 *   first: a run of word characters, which are letters, digits, marks and
 *   "_", in every script. Markup is never part of a word, so the word in
 *   "|cffffcc00History|r" is "History".
 * - With no word on either side, the run of blanks, or of punctuation and
 *   symbols, behind the position, or failing that before it; or the piece of
 *   markup that the position stands at.
 *
 * Words run across the lines that a box wraps them over and end at line
 * breaks, which are blanks. A surrogate pair is classed as the character it
 * makes; an unpaired surrogate belongs to words. Empty only for an empty
 * text.
 */
Span WordAt(std::u16string_view text, std::size_t position);

} // namespace markup
