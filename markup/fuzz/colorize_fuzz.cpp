#include "markup/colorize.h"
#include "markup/tests/reference_colorize.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

/*
 * Input: a byte that chooses bytes or UTF-16 (its lowest bit), two bytes of
 * selection length (up to the whole input), a byte of code length, then
 * selection, code and text. For UTF-16 the bytes are read in pairs. Short
 * selections over a text made of few distinct characters are what find the
 * faults, and the fuzzer arrives at those by itself; long selections reach
 * the fallback search.
 */

namespace {

template <typename Char>
void Check(const std::uint8_t *data, std::size_t size, std::size_t selectionLength, std::size_t codeLength)
{
    std::basic_string<Char> input(size / sizeof(Char), Char());
    std::memcpy(input.data(), data, input.size() * sizeof(Char));
    std::basic_string_view<Char> rest(input);
    const auto selection = rest.substr(0, selectionLength);
    rest.remove_prefix(selection.size());
    const auto code = rest.substr(0, codeLength);
    rest.remove_prefix(code.size());
    const auto text = rest;

    if (markup::ColorizeText(text, selection, code) != markup::testing::ReferenceColorize<Char>(text, selection, code))
        std::abort();
    std::size_t next = 0;
    for (const std::size_t start : markup::FindOccurrences(text, selection)) {
        if (start < next || text.substr(start, selection.size()) != selection)
            std::abort();
        next = start + selection.size();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    const std::size_t selectionLength = static_cast<std::size_t>(data[1] | data[2] << 8);
    const std::size_t codeLength = data[3] % 16;
    if (data[0] & 1)
        Check<char16_t>(data + 4, size - 4, selectionLength, codeLength);
    else
        Check<char>(data + 4, size - 4, selectionLength, codeLength);
    return 0;
}
