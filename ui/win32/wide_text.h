#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// UTF-16 as the window has it (wchar_t) and as the colour markup takes it
// (char16_t): the same 16-bit code units, seen through the other type.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "the Win32 window needs 16-bit wchar_t");

inline std::u16string_view Utf16(std::wstring_view text)
{
    return {reinterpret_cast<const char16_t *>(text.data()), text.size()};
}

inline std::wstring_view Wide(std::u16string_view text)
{
    return {reinterpret_cast<const wchar_t *>(text.data()), text.size()};
}

// Text in the given code page (the layout's captions and colour codes are
// UTF-8, an error's message is in the ANSI code page) as UTF-16.
std::wstring Widen(std::string_view text, UINT codePage = CP_UTF8);
