/*
 * Builds the texts and expected results that the cases compare the box with, and the checks of
 * what it shows. Colours are found by a button's name and handed to the markup library, so the
 * expected texts do not depend on the window. The generated texts come out the same on each call,
 * which lets a case compute positions in them.
 */
#include "ui/tests/contract_helpers.h"

#include <cstdio>
#include <stdexcept>

namespace contract {

namespace {

std::u16string CodeOf(std::string_view button)
{
    const std::string_view code = form1::PresetCode(button);
    // Copies the code character by character into UTF-16, which is enough as long as it is plain
    // ASCII.
    return {code.begin(), code.end()};
}

} // namespace

std::u16string Colorized(std::u16string_view text, std::u16string_view selection, std::string_view button)
{
    return markup::ColorizeText(text, selection, CodeOf(button));
}

markup::ColorCommand<char16_t> Command(std::u16string_view text, std::u16string_view selection, std::string_view button)
{
    return {text, selection, CodeOf(button)};
}

// The pieces go in one after another, each into the text that already holds the earlier marks. A
// piece that spans such a mark is therefore not found at that place.
std::u16string Marked(std::u16string_view text, std::initializer_list<std::u16string_view> pieces)
{
    std::u16string marked(text);
    for (const std::u16string_view piece : pieces) {
        const std::u16string unmarked = Unmarked(piece).text;
        const std::size_t at = marked.find(unmarked);
        if (at == std::u16string::npos)
            throw std::invalid_argument("a marked piece that is not in the text: " + Printable(unmarked));
        marked.replace(at, unmarked.size(), piece);
    }
    return marked;
}

std::u16string ThreeHundredLines()
{
    std::u16string lines;
    for (int line = 0; line < 300; ++line) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", line);
        lines += u'L';
        lines.append(number, number + 3);
        lines += u": a grunt.\n";
    }
    return lines;
}

std::u16string StringFile()
{
    std::u16string text;
    // The size is tested before each line, so the text ends with a whole line, at or shortly past
    // two million characters.
    for (int line = 0; text.size() < 2'000'000; ++line) {
        const std::string number = std::to_string(line);
        text += u"Line ";
        text.append(number.begin(), number.end());
        text += u": the footman attacks the grunt for 12 damage.\n";
    }
    return text;
}

std::u16string LinesOfLetters(std::size_t length)
{
    std::u16string lines;
    for (std::size_t i = 0; lines.size() < length; ++i)
        lines += i % 80 == 79 ? u'\n' : static_cast<char16_t>(u'a' + i % 26);
    return lines;
}

std::string Describe(const BoxState &state)
{
    char text[160];
    // The last line is tested first, since a caret there is in sight as well.
    std::snprintf(text, sizeof text, "marking %zu-%zu, top line %zu-%zu, caret %s", state.anchor, state.caret,
        state.topLineStart, state.topLineEnd,
        state.caretOnLastLine    ? "on the last line in sight"
            : state.caretVisible ? "in sight"
                                 : "out of sight");
    return text;
}

void ExpectTopKept(Checks &checks, const BoxState &state, std::size_t anchoredTop, const std::string &when)
{
    checks.Expect(state.caretVisible, "the caret's line in sight " + when + ": " + Describe(state));
    // Colouring can wrap lines anew, so the old top may now lie inside the top line rather than at
    // its start. For a place at 100, a top line of 90 to 130 passes, while 140 to 180 passes only
    // with the caret on the last line.
    const bool onTop = state.topLineStart <= anchoredTop && anchoredTop < state.topLineEnd;
    const bool scrolledToTheCaret = anchoredTop < state.topLineStart && state.caretOnLastLine;
    checks.Expect(onTop || scrolledToTheCaret,
        "the text at the top (now at " + std::to_string(anchoredTop) + ") kept at the top " + when + ": "
            + Describe(state));
}

Seen Look(WindowDriver &driver)
{
    const BoxState state = driver.State();
    // The values follow the order of the fields in Seen. Three of them share a type, so a mix-up
    // would still compile.
    return {driver.Text(), state.anchor, state.caret, state.topLineStart, state.topLineY};
}

void ExpectSeen(Checks &checks, const Seen &actual, const Seen &expected, const std::string &when)
{
    checks.Equal(actual.text, expected.text, "the text " + when);
    checks.Equal(actual.anchor, expected.anchor, "the marking's start " + when);
    checks.Equal(actual.caret, expected.caret, "the caret " + when);
    checks.Equal(actual.top, expected.top, "the line at the top " + when);
    checks.Equal(static_cast<std::size_t>(actual.topY), static_cast<std::size_t>(expected.topY),
        "the pixel that line stands at " + when);
}

} // namespace contract
