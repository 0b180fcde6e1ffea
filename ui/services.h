#pragma once

#include "markup/colorize.h"
#include "ui/german_texts.h"
#include "ui/undo_history.h"
#include "ui/window_error.h"

#include <cstddef>
#include <functional>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace form1 {

// The starts of the occurrences of a selection in a text.
using OccurrenceFinder
    = std::function<std::vector<std::size_t>(std::u16string_view text, std::u16string_view selection)>;

// markup::FindOccurrences, which the window searches with unless a test
// gives it a stand-in.
inline OccurrenceFinder DefaultOccurrenceFinder()
{
    return [](std::u16string_view text, std::u16string_view selection) {
        return markup::FindOccurrences(text, selection);
    };
}

// Whether blocks of these sizes can all be had at once, asked (and given
// back at once) before a step that would not survive running out half-way.
using MemoryProbe = std::function<bool(std::span<const std::size_t> blocks)>;

// What the window asks of the system besides the toolkit: where a selection
// occurs, and whether there is the memory for a step. The program's own, or
// a test's stand-ins.
struct Services {
    OccurrenceFinder findOccurrences = DefaultOccurrenceFinder();
    // A stand-in for the box's own check of memory; none for the box's own.
    // ({} for g++ 12, which warns of a designated initializer that leaves
    // out a member without an initializer of its own: GCC bug 96868.)
    MemoryProbe haveMemory {};
    // How much the box's undo history may hold.
    std::size_t undoByteLimit = UndoHistory::kByteLimit;
};

// The colour command of ApplyColor: the occurrences of `selection` in the
// box's `text`, as `find` gives them, coloured with `code`. Where there is
// not the memory for them, the command is refused with kColorRefused.
inline markup::ColorCommand<char16_t> MakeColorCommand(
    const OccurrenceFinder &find, std::u16string_view text, std::u16string_view selection, std::string_view code)
{
    try {
        return {find(text, selection), selection.size(), std::u16string(code.begin(), code.end())};
    } catch (const std::bad_alloc &) {
        throw WindowError(kColorRefused);
    }
}

} // namespace form1
