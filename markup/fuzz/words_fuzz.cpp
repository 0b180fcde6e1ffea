#include "markup/tests/reference_words.h"
#include "markup/tests/segment_checks.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

/*
 * Input: a UTF-16 text, its code units in pairs of bytes, little end first;
 * unpaired surrogates and halves of markup are what the fuzzer is after.
 * WordAt and WordBeside must cut it as every segmentation must be cut
 * (segment_checks.h), and as the plain forward reference of the rule cuts
 * it (reference_words.h).
 */

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    if (markup::testing::FaultOfSegments(text) || markup::testing::FaultAgainstTheReference(text))
        std::abort();
    return 0;
}
