#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace markup::testing {

// A test's text with its marks taken out: "«" and "»" around the marking or
// the word, "‸" at a click, "⊤" at the top of the box, as
// u"Deals «2‸.5» damage".
struct MarkedText {
    // The text without its marks.
    std::u16string text;
    // Where "«" and "»" stood, and "⊤" (0 without one), and "‸".
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t top = 0;
    std::optional<std::size_t> click;
};

inline MarkedText Unmarked(std::u16string_view marked)
{
    MarkedText unmarked;
    for (const char16_t unit : marked) {
        if (unit == u'«')
            unmarked.start = unmarked.text.size();
        else if (unit == u'»')
            unmarked.end = unmarked.text.size();
        else if (unit == u'‸')
            unmarked.click = unmarked.text.size();
        else if (unit == u'⊤')
            unmarked.top = unmarked.text.size();
        else
            unmarked.text += unit;
    }
    return unmarked;
}

// `piece`, `times` times over.
template <typename Char> std::basic_string<Char> Repeat(std::basic_string_view<Char> piece, std::size_t times)
{
    std::basic_string<Char> repeated;
    repeated.reserve(piece.size() * times);
    for (; times > 0; --times)
        repeated += piece;
    return repeated;
}

inline std::string Repeat(std::string_view piece, std::size_t times)
{
    return Repeat<char>(piece, times);
}

inline std::u16string Repeat(std::u16string_view piece, std::size_t times)
{
    return Repeat<char16_t>(piece, times);
}

} // namespace markup::testing
