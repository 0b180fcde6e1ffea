#pragma once

#include "markup/char_classes.h"
#include "markup/utf16.h"
#include "markup/words.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace markup::testing {

/*
 * What is wrong with the segments that WordAt and WordBeside find in `text`,
 * or nothing: at every index WordAt's span must hold the index, cut neither
 * a tag end, a "|n" nor a surrogate pair, and be the span of every index
 * inside it; WordBeside's span at every position must be WordAt's on one
 * side of it, and empty only for an empty text. Whatever the rules, a
 * segmentation has to be so; the tests and the fuzz target hold WordAt to it
 * on texts that no one wrote by hand.
 */
inline std::optional<std::string> FaultOfSegments(std::u16string_view text)
{
    std::vector<std::optional<Span>> markup(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const std::size_t length = MarkupLengthAt(text, i))
            std::fill_n(markup.begin() + static_cast<std::ptrdiff_t>(i), length, Span {i, i + length});
    }
    const auto insidePair = [&](std::size_t position) {
        return position > 0 && position < text.size() && IsHighSurrogate(text[position - 1])
            && IsLowSurrogate(text[position]);
    };
    const auto describe = [](std::string_view what, std::size_t at, Span span) {
        return std::string(what) + " at " + std::to_string(at) + ": [" + std::to_string(span.start) + ", "
            + std::to_string(span.end) + ")";
    };

    std::vector<Span> spans;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const Span span = WordAt(text, index);
        if (span.start > index || index >= span.end || span.end > text.size())
            return describe("WordAt does not hold its index", index, span);
        if (insidePair(span.start) || insidePair(span.end))
            return describe("WordAt cuts a surrogate pair", index, span);
        if (markup[index] ? span != *markup[index]
                          : std::any_of(markup.begin() + static_cast<std::ptrdiff_t>(span.start),
                              markup.begin() + static_cast<std::ptrdiff_t>(span.end),
                              [](const std::optional<Span> &piece) { return piece.has_value(); }))
            return describe("WordAt cuts markup", index, span);
        // The span of the index before is this one, or ends here.
        if (index > 0 && span != spans.back() && (spans.back().end != index || span.start != index))
            return describe("WordAt disagrees with the index before", index, span);
        spans.push_back(span);
    }
    for (std::size_t position = 0; position <= text.size(); ++position) {
        const Span span = WordBeside(text, position);
        const bool behind = position < text.size() && span == spans[position];
        const bool before = position > 0 && span == spans[position - 1];
        if (!(behind || before || (text.empty() && span == Span {0, 0})))
            return describe("WordBeside is no segment beside the position", position, span);
    }
    return std::nullopt;
}

} // namespace markup::testing
