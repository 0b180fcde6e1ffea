#pragma once

#include <array>
#include <cstddef>
#include <span>

// Wine's edit control (Wine 8.0) refuses a change that it cannot make room
// for in its text buffer, with EN_ERRSPACE, and keeps its text. Once it has
// changed the text, though, it breaks the whole new text into lines anew
// (EDIT_WordBreakProc, through ScriptBreak): one byte a character that it
// keeps, and two arrays of two bytes a character for the while, which
// gdi32's BREAK_line takes from the heap and writes to without checking;
// where they cannot be had, the program crashes. So the memory that a change
// may take in the control is asked for, and given back, before the control
// is touched: its text buffer at the new length where the text grows, a copy
// of what the change replaces, the line breaks, and one of the pieces of at
// least 4 MB by which Wine's heap grows, for the lines that it lays out
// anew. `length` is the length of the control's text after the change,
// `replaced` the number of characters that the change takes out.
std::array<std::size_t, 6> BlocksForChange(std::size_t length, std::size_t replaced, bool grows);

// Whether blocks of these sizes can all be had at once from the heap that
// the edit control takes its memory from.
bool HeapHasRoom(std::span<const std::size_t> blocks);
