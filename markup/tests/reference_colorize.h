#pragma once

#include <string>
#include <string_view>

namespace markup::testing {

// The colouring scan written the plain way: at each position either the
// selection starts there and is wrapped whole, or one character is copied.
// Quadratic, and obviously right; the tests hold ColorizeText against it. In
// UTF-16 an occurrence that would cut a surrogate pair in two is no
// occurrence.
template <typename Char>
std::basic_string<Char> ReferenceColorize(
    std::basic_string_view<Char> text, std::basic_string_view<Char> selection, std::basic_string_view<Char> code)
{
    const auto high = [](Char unit) { return sizeof(Char) == 2 && unit >= 0xD800 && unit < 0xDC00; };
    const auto low = [](Char unit) { return sizeof(Char) == 2 && unit >= 0xDC00 && unit < 0xE000; };
    const auto occursAt = [&](std::size_t pos) {
        const std::size_t end = pos + selection.size();
        return !selection.empty() && text.substr(pos, selection.size()) == selection
            && !(pos > 0 && high(text[pos - 1]) && low(text[pos]))
            && !(end < text.size() && high(text[end - 1]) && low(text[end]));
    };
    std::basic_string<Char> output;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (occursAt(pos)) {
            output += Char('|');
            output += Char('c');
            output.append(code).append(selection);
            output += Char('|');
            output += Char('r');
            pos += selection.size();
        } else {
            output += text[pos];
            ++pos;
        }
    }
    return output;
}

inline std::string ReferenceColorize(std::string_view text, std::string_view selection, std::string_view code)
{
    return ReferenceColorize<char>(text, selection, code);
}

inline std::u16string ReferenceColorize(
    std::u16string_view text, std::u16string_view selection, std::u16string_view code)
{
    return ReferenceColorize<char16_t>(text, selection, code);
}

} // namespace markup::testing
