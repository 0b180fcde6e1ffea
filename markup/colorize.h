#pragma once

#include <string>
#include <string_view>

namespace markup {

// Wraps every occurrence of `selection` in `text` in a colour tag: "|c", then
// `code`, then the occurrence, then "|r". Occurrences are taken from left to
// right and never overlap: after one, the search goes on behind it. Line
// breaks and tags already in the text are ordinary characters.
//
// Matching is byte for byte, with no case or other folding. For UTF-8 text
// and selection that is matching character for character: UTF-8 never lets
// one character's bytes stand inside another's, so no encoding knowledge is
// needed here.
//
// An empty selection leaves the text unchanged. `code` is inserted as it is,
// whatever its length or content.
//
// Runs in time linear in the sizes of text and result, whatever the inputs.
std::string ColorizeText(std::string_view text, std::string_view selection, std::string_view code);

} // namespace markup
