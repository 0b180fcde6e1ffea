#pragma once

#include <string>
#include <string_view>

namespace markup::testing {

// The colouring scan written the plain way: at each position either the
// selection starts there and is wrapped whole, or one character is copied.
// Quadratic, and obviously right; the tests hold ColorizeText against it.
inline std::string ReferenceColorize(std::string_view text, std::string_view selection, std::string_view code)
{
    if (selection.empty())
        return std::string(text);
    std::string output;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text.substr(pos, selection.size()) == selection) {
            output.append("|c").append(code).append(selection).append("|r");
            pos += selection.size();
        } else {
            output += text[pos];
            ++pos;
        }
    }
    return output;
}

} // namespace markup::testing
