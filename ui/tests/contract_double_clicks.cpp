#include "markup/words.h"
#include "ui/tests/contract_cases.h"
#include "ui/tests/contract_helpers.h"

#include <algorithm>
#include <vector>

namespace contract {

namespace {

// A text without its marks, and the pieces of it that stood between "«" and
// "»".
struct MarkedPieces {
    std::u16string text;
    std::vector<markup::Span> pieces;
};

MarkedPieces UnmarkedPieces(std::u16string_view marked)
{
    MarkedPieces unmarked;
    for (const char16_t unit : marked) {
        if (unit == u'«')
            unmarked.pieces.push_back({unmarked.text.size(), unmarked.text.size()});
        else if (unit == u'»')
            unmarked.pieces.back().end = unmarked.text.size();
        else
            unmarked.text += unit;
    }
    return unmarked;
}

} // namespace

void DoubleClickMarksTheWord(WindowDriver &driver, Checks &checks, const DoubleClickRow &row)
{
    const MarkedText marks = Unmarked(row.text);
    const std::size_t click = marks.click.value();
    const std::u16string word = marks.text.substr(marks.start, marks.end - marks.start);
    driver.Paste(marks.text);
    driver.ScrollTo(0);
    if (row.wrapped) {
        const BoxState state = driver.State();
        checks.Expect(state.topLineStart < click && state.topLineEnd <= click,
            "the click on the second line of the word: " + Describe(state));
    }
    driver.DoubleClickInBox(click, row.side);
    checks.Equal(driver.Selection(), word, "the selection after a double click");
    const BoxState state = driver.State();
    const std::size_t start = std::min(state.anchor, state.caret);
    const std::size_t end = std::max(state.anchor, state.caret);
    checks.Equal(std::u16string_view(driver.Text()).substr(start, end - start), word, "the marking");
}

void EveryColumnMarksTheSegment(WindowDriver &driver, Checks &checks, const GlyphColumnsRow &row)
{
    const MarkedPieces marked = UnmarkedPieces(row.text);
    driver.Paste(marked.text);
    driver.ScrollTo(0);
    for (const markup::Span segment : marked.pieces) {
        const std::u16string_view expected
            = std::u16string_view(marked.text).substr(segment.start, segment.end - segment.start);
        int columns = 0;
        for (std::size_t position = segment.start; position < segment.end; ++position) {
            const int width = driver.GlyphWidth(position);
            std::string wrong;
            for (int column = 0; column < width; ++column) {
                driver.DoubleClickOnGlyph(position, column);
                if (const std::u16string selection = driver.Selection(); selection != expected)
                    wrong += ", " + std::to_string(column) + " (\"" + Printable(selection) + "\")";
            }
            checks.Expect(wrong.empty(),
                "the segment \"" + Printable(expected) + "\" from every column of the glyph at "
                    + std::to_string(position) + ", " + std::to_string(width) + " wide, not from columns" + wrong);
            columns += width;
        }
        checks.Expect(columns > 0, "the segment \"" + Printable(expected) + "\" drawn");
    }
}

void ColouringADoubleClickedWordAgainNests(WindowDriver &driver, Checks &checks)
{
    driver.Paste(u"Deals 20 damage.");
    driver.DoubleClickInBox(11, Side::Before);
    driver.Click(Button("Rot"));
    driver.DoubleClickInBox(driver.Text().find(u"damage") + 2, Side::Before);
    checks.Equal(driver.Selection(), u"damage", "the selection after a double click inside the tag");
    driver.Click(Button("Blau"));
    checks.Equal(driver.Text(), u"Deals 20 |cFFFF0000|cFF0000FFdamage|r|r.", "the text after Rot and Blau");
}

void DoubleClickAndDragMarksWholeWords(WindowDriver &driver, Checks &checks)
{
    const std::u16string text = u"Deals |cffffcc00fire|r damage to nearby enemies.";
    const std::size_t fire = text.find(u"fire");
    driver.Paste(text);
    driver.DoubleClickAndDrag(fire + 1, fire + 2);
    checks.Equal(driver.Selection(), u"fire", "the selection after a double click that trembles");
    driver.DoubleClickAndDrag(fire + 1, text.find(u"damage") + 2);
    checks.Equal(driver.Selection(), u"fire|r damage", "the selection after dragging on to \"damage\"");
    driver.DoubleClickAndDrag(text.find(u"nearby") + 1, fire + 1);
    checks.Equal(driver.Selection(), u"fire|r damage to nearby", "the selection after dragging back to \"fire\"");
    checks.Equal(driver.Text(), text, "the text");
}

} // namespace contract
