#include "markup/colorize.h"
#include "markup/tests/reference_colorize.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// Input: two length bytes, then the selection, the code and the text. Short
// selections over a text made of few distinct bytes are what find the faults,
// and the fuzzer arrives at those by itself.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    std::string_view input(reinterpret_cast<const char *>(data) + 2, size - 2);
    const std::string_view selection = input.substr(0, data[0] % 64);
    input.remove_prefix(selection.size());
    const std::string_view code = input.substr(0, data[1] % 16);
    input.remove_prefix(code.size());
    const std::string_view text = input;

    if (markup::ColorizeText(text, selection, code) != markup::testing::ReferenceColorize(text, selection, code))
        std::abort();
    return 0;
}
