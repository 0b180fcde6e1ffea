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
 * faults, and the fuzzer arrives at those by itself; long ones make the
 * search fall back far after a partial match.
 *
 * ColorizeText must equal the plain scan, and so must the colour command's
 * coloured text, which ColorizeText does not build through it; the command's
 * tag ends, inserted one by one, must make the same text, with every position
 * of the text mapped into it in order.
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

    const std::basic_string<Char> colored = markup::ColorizeText(text, selection, code);
    if (colored != markup::testing::ReferenceColorize<Char>(text, selection, code))
        std::abort();
    std::size_t next = 0;
    for (const std::size_t start : markup::FindOccurrences(text, selection)) {
        if (start < next || text.substr(start, selection.size()) != selection)
            std::abort();
        next = start + selection.size();
    }

    const markup::ColorCommand<Char> command(text, selection, code);
    if (command.Apply(text) != colored)
        std::abort();
    std::basic_string<Char> inserted(text);
    for (std::size_t i = 0; i < command.tagEndCount(); ++i)
        inserted.insert(command.tagEnd(i).position, command.tagEnd(i).text);
    if (inserted != colored)
        std::abort();
    std::basic_string<Char> inPlace(text);
    inPlace.resize(text.size() + command.growth());
    command.ColorInPlace(inPlace);
    if (inPlace != colored)
        std::abort();
    command.UncolorInPlace(inPlace);
    inPlace.resize(text.size());
    if (inPlace != text)
        std::abort();
    for (std::size_t position = 1; position <= text.size(); ++position) {
        if (command.ColoredPosition(position) <= command.ColoredPosition(position - 1)
            || command.ColoredPosition(position) > colored.size())
            std::abort();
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
