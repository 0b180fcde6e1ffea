#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace markup {

// The starts of the occurrences of `selection` in `text`, taken from left to
// right and never overlapping: after one, the search goes on behind it. Line
// breaks and tags already in the text are ordinary characters, and matching
// is exact, with no case or other folding. An empty selection occurs nowhere.
//
// The byte form matches byte for byte, which for UTF-8 is character for
// character: UTF-8 never lets one character's bytes stand inside another's.
// The UTF-16 form matches code unit for code unit, except that an occurrence
// never splits a surrogate pair, so that it too matches whole characters even
// where the selection begins or ends with an unpaired surrogate.
//
// Runs in time linear in the size of the text, whatever the inputs.
std::vector<std::size_t> FindOccurrences(std::string_view text, std::string_view selection);
std::vector<std::size_t> FindOccurrences(std::u16string_view text, std::u16string_view selection);

// The text with every occurrence of `selection` (as FindOccurrences finds
// them) wrapped in a colour tag: "|c", then `code`, then the occurrence, then
// "|r". `code` is inserted as it is, whatever its length or content. Linear in
// the sizes of text and result.
std::string ColorizeText(std::string_view text, std::string_view selection, std::string_view code);
std::u16string ColorizeText(std::u16string_view text, std::u16string_view selection, std::u16string_view code);

// The text with a colour tag with `code` around the `selectionLength`
// characters at each of `starts`, which are in order and do not overlap:
// ColorizeText for occurrences that are already known.
std::string WrapOccurrences(
    std::string_view text, std::span<const std::size_t> starts, std::size_t selectionLength, std::string_view code);
std::u16string WrapOccurrences(std::u16string_view text, std::span<const std::size_t> starts,
    std::size_t selectionLength, std::u16string_view code);

// The length of the tag that ColorizeText puts around each occurrence.
constexpr std::size_t TagLength(std::size_t codeLength)
{
    return 2 + codeLength + 2;
}

// Where `position` in the text lands in the coloured text, given the starts of
// the occurrences that were wrapped. A position on the edge of an occurrence
// stays outside its tag, one inside it stays inside: a caret behind a word
// stays behind its "|r", and a marking of the whole word grows to cover the
// whole tag.
std::size_t ColoredPosition(
    std::span<const std::size_t> starts, std::size_t selectionLength, std::size_t codeLength, std::size_t position);

} // namespace markup
