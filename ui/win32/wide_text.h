#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The window works in UTF-16 as its wchar_t strings, which form1::Utf16 shows
// to the colour markup as the char16_t strings that they are.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "the Win32 window needs 16-bit wchar_t");

// Text in the given code page (the layout's captions, colour codes and the
// window's messages are UTF-8; the message of an error from elsewhere is in
// the ANSI code page) as UTF-16.
std::wstring Widen(std::string_view text, UINT codePage = CP_UTF8);

// UTF-16 as UTF-8.
std::string Narrow(std::wstring_view text);
