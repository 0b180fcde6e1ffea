#pragma once

#include "markup/colorize.h"
#include "ui/undo_history.h"

#include <cstddef>
#include <limits>
#include <string_view>

/*
 * How the box's changes become steps of its undo history, decided once for
 * every toolkit: what an edit changed, how the changes of one event make one
 * step, what kind of run an edit belongs to, and where the user is after a
 * colour command. A box learns from its toolkit only what happened (the text
 * before and after, the key, the marking); what that makes is decided here.
 */

namespace form1 {

// Where `after` differs from `before`: everything between their common
// start and their common end, the `removed` characters of `before` from
// `start` on, which `inserted` characters of `after` took the place of.
// `startLimit` is the furthest the common start may reach: where a change
// stands inside a run of equal characters ("aa" becoming "aaa"), the box
// knows from the marking where it was made.
struct Difference {
    std::size_t start;
    std::size_t removed;
    std::size_t inserted;
};
Difference DifferenceBetween(std::u16string_view before, std::u16string_view after,
    std::size_t startLimit = std::numeric_limits<std::size_t>::max());

// The edit that turns `before` into `after`, as DifferenceBetween finds it.
Edit EditBetween(std::u16string_view before, std::u16string_view after,
    std::size_t startLimit = std::numeric_limits<std::size_t>::max());

// Two changes of one event as one edit of the text before both: `first`
// made to that text, and `second` made to `between`, the text that `first`
// left. A key that overtypes, for one, takes a character out and puts one in
// as two changes of some toolkits' documents.
Edit Combined(const Edit &first, const Edit &second, std::u16string_view between);

// The kind of run that a key's edit belongs to, where the key was pressed
// with text marked or not: deleting a marking is a step of its own, and a
// character typed over a marking takes its place, as typing, never
// overtyping.
UndoHistory::EditKind KindOfKeyEdit(UndoHistory::EditKind kind, bool marked);

// Where the user is after `command`, from where they were before it: the
// marking and the top line moved with the text, as the command's positions
// move (markup::ColorCommand::ColoredPosition).
Place PlaceAfter(const markup::ColorCommand<char16_t> &command, const Place &before);

} // namespace form1
