#pragma once

#include "markup/utf16.h"

#include <cstddef>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/*
 * The users' read-mes as the tests of their examples read them, at test
 * time: README.md and the Windows ZIP's read-me (ui/win32/README.txt.in),
 * both UTF-8. Each example that a test checks is a snippet of the read-me,
 * which must stand in it as the test writes it, but for the blanks and line
 * breaks between its words: the read-me may wrap its lines anywhere. A
 * read-me that words an example otherwise, or a test that checks one that
 * the read-me no longer gives, fails.
 */

namespace readme {

// The file's bytes; nothing where it cannot be read.
inline std::optional<std::string> Read(const char *path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// `text` with every run of blanks and line breaks (space, tab, CR, LF) as
// one space, and none at either end. A no-break space is a character of the
// text, as in the examples that hold one.
inline std::string Flowed(std::string_view text)
{
    std::string flowed;
    bool blank = false;
    for (const char byte : text) {
        if (byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n') {
            blank = true;
            continue;
        }
        if (blank && !flowed.empty())
            flowed += ' ';
        blank = false;
        flowed += byte;
    }
    return flowed;
}

// Whether `snippet` stands in `flowed`, a Flowed text.
inline bool Says(std::string_view flowed, std::string_view snippet)
{
    return flowed.find(Flowed(snippet)) != std::string_view::npos;
}

// The lines of `text`, without their line breaks (LF or CR LF).
inline std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

// Whether `lines[index]` is a heading: "## Heading" in Markdown, or in plain
// text a line underlined with "-" or "=" in the line after it.
inline bool IsHeading(const std::vector<std::string_view> &lines, std::size_t index)
{
    if (lines[index].starts_with('#'))
        return true;
    if (lines[index].empty() || index + 1 >= lines.size() || lines[index + 1].empty())
        return false;
    const std::string_view underline = lines[index + 1];
    return underline.find_first_not_of(underline.front()) == std::string_view::npos
        && (underline.front() == '-' || underline.front() == '=');
}

// The lines of the section under the heading `heading` ("## Keys", or
// "Keys" underlined) up to the next heading; none where there is no such
// heading.
inline std::vector<std::string_view> Section(std::string_view text, std::string_view heading)
{
    const std::vector<std::string_view> lines = Lines(text);
    std::vector<std::string_view> section;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        std::string_view title = lines[index];
        while (title.starts_with('#') || title.starts_with(' '))
            title.remove_prefix(1);
        if (!IsHeading(lines, index) || title != heading)
            continue;
        index += lines[index].starts_with('#') ? 1 : 2;
        for (; index < lines.size() && !IsHeading(lines, index); ++index)
            section.push_back(lines[index]);
        break;
    }
    return section;
}

// UTF-16 as UTF-8; an unpaired surrogate as U+FFFD.
inline std::string Utf8(std::u16string_view text)
{
    std::string utf8;
    for (std::size_t index = 0; index < text.size();) {
        const markup::Decoded character = markup::DecodeAt(text, index);
        index += character.length;
        const bool unpaired = character.codePoint >= 0xD800 && character.codePoint < 0xE000;
        const char32_t code = unpaired ? U'\uFFFD' : character.codePoint;
        const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
        if (code < 0x80) {
            utf8 += byte(code);
        } else if (code < 0x800) {
            utf8 += {byte(0xC0 | code >> 6), byte(0x80 | (code & 0x3F))};
        } else if (code < 0x10000) {
            utf8 += {byte(0xE0 | code >> 12), byte(0x80 | (code >> 6 & 0x3F)), byte(0x80 | (code & 0x3F))};
        } else {
            utf8 += {byte(0xF0 | code >> 18), byte(0x80 | (code >> 12 & 0x3F)), byte(0x80 | (code >> 6 & 0x3F)),
                byte(0x80 | (code & 0x3F))};
        }
    }
    return utf8;
}

} // namespace readme
