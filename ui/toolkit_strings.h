#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <utility>

namespace form1 {

// A toolkit's string of 16-bit code units (QString, or std::wstring on
// Windows) as the UTF-16 that it holds, and back.
template <typename String> std::u16string_view Utf16(const String &text)
{
    static_assert(sizeof(*std::data(text)) == sizeof(char16_t), "a string of 16-bit code units");
    return {reinterpret_cast<const char16_t *>(std::data(text)), static_cast<std::size_t>(std::size(text))};
}

template <typename String> String FromUtf16(std::u16string_view text)
{
    using Unit = std::remove_cvref_t<decltype(*std::data(std::declval<const String &>()))>;
    using Size = decltype(std::size(std::declval<const String &>()));
    static_assert(sizeof(Unit) == sizeof(char16_t), "a string of 16-bit code units");
    return String(reinterpret_cast<const Unit *>(text.data()), static_cast<Size>(text.size()));
}

} // namespace form1
