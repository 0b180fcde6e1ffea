#include "ui/steps.h"

#include <algorithm>
#include <string>

namespace form1 {

Difference DifferenceBetween(std::u16string_view before, std::u16string_view after, std::size_t startLimit)
{
    const std::size_t shorter = std::min(before.size(), after.size());
    const std::size_t limit = std::min(shorter, startLimit);
    const std::size_t prefix = static_cast<std::size_t>(
        std::mismatch(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(limit), after.begin()).first
        - before.begin());
    std::size_t suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return {prefix, before.size() - prefix - suffix, after.size() - prefix - suffix};
}

Edit EditBetween(std::u16string_view before, std::u16string_view after, std::size_t startLimit)
{
    const Difference difference = DifferenceBetween(before, after, startLimit);
    return {difference.start, std::u16string(before.substr(difference.start, difference.removed)),
        std::u16string(after.substr(difference.start, difference.inserted))};
}

Edit Combined(const Edit &first, const Edit &second, std::u16string_view between)
{
    // Both as places in `between`: what the first put in, and what the
    // second takes out.
    const std::size_t firstEnd = first.start + first.inserted.size();
    const std::size_t secondEnd = second.start + second.removed.size();
    const std::size_t start = std::min(first.start, second.start);
    const std::size_t end = std::max(firstEnd, secondEnd);
    const auto part = [between](std::size_t from, std::size_t to) {
        return from < to ? between.substr(from, to - from) : std::u16string_view();
    };
    std::u16string removed(part(start, first.start));
    removed.append(first.removed).append(part(firstEnd, end));
    std::u16string inserted(part(start, second.start));
    inserted.append(second.inserted).append(part(secondEnd, end));
    return {start, std::move(removed), std::move(inserted)};
}

UndoHistory::EditKind KindOfKeyEdit(UndoHistory::EditKind kind, bool marked)
{
    using Kind = UndoHistory::EditKind;
    if (!marked)
        return kind;
    switch (kind) {
    case Kind::DeletingBackward:
    case Kind::DeletingForward:
        return Kind::Other;
    case Kind::Overtyping:
        return Kind::Typing;
    default:
        return kind;
    }
}

Place PlaceAfter(const markup::ColorCommand<char16_t> &command, const Place &before)
{
    return {command.ColoredPosition(before.anchor), command.ColoredPosition(before.caret),
        command.ColoredPosition(before.top)};
}

} // namespace form1
