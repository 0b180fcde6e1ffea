#include "form_driver.h"

#include "markup/tests/test_texts.h"
#include "ui/german_texts.h"
#include "ui/tests/contract_helpers.h"
#include "ui/text_box.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

// What only the page does: a drag of marked text within the box, which
// Chromium makes two edits, the deletion of the text (deleteByDrag) and its
// drop (insertFromDrop); a double click past the end of a wrapped line.
namespace {

using markup::testing::Unmarked;

// Tooltips with the text to drag between « and », and ‸ where it goes.
constexpr std::u16string_view kDrags[] = {
    u"Deals 2.5 damage to «nearby »Tsufuru-jin ‸warriors.",
    u"Deals ‸2.5 damage to «nearby »Tsufuru-jin warriors.",
};

// The text that the drag of `drag` leaves.
std::u16string Moved(const markup::testing::MarkedText &drag)
{
    const std::u16string dragged = drag.text.substr(drag.start, drag.end - drag.start);
    std::u16string moved = drag.text;
    moved.erase(drag.start, dragged.size());
    moved.insert(*drag.click < drag.start ? *drag.click : *drag.click - dragged.size(), dragged);
    return moved;
}

// Marks the text between « and » with the keyboard, and drags it from its
// middle to ‸.
void Drag(FormDriver &driver, const markup::testing::MarkedText &drag)
{
    driver.MarkWithKeyboard(drag.start, drag.end);
    const web_tests::Json from = driver.Ask("pointOn(arguments[0], 'after')", {(drag.start + drag.end) / 2});
    const web_tests::Json to = driver.Ask("pointAt(arguments[0])", {*drag.click});
    driver.Drag({from["x"].number(), from["y"].number()}, {to["x"].number(), to["y"].number()});
}

// The drag is one step: undo puts the text back, marked as it was, and redo
// moves it again.
TEST(Page, DragWithinTheBoxIsOneStep)
{
    for (const std::u16string_view marked : kDrags) {
        const markup::testing::MarkedText drag = Unmarked(marked);
        SCOPED_TRACE(contract::Printable(marked));
        FormDriver driver(BuiltPage());
        driver.StartWindow();
        driver.Paste(drag.text);
        Drag(driver, drag);
        const std::u16string moved = Moved(drag);
        ASSERT_EQ(driver.Text(), moved);
        driver.Undo();
        EXPECT_EQ(driver.Text(), drag.text);
        const contract::BoxState undone = driver.State();
        EXPECT_EQ(undone.anchor, drag.start);
        EXPECT_EQ(undone.caret, drag.end);
        driver.Redo();
        EXPECT_EQ(driver.Text(), moved);
        driver.Undo();
        driver.Undo();
        EXPECT_EQ(driver.Text(), u"") << "the paste before the drag";
        EXPECT_EQ(driver.DrainErrors(), std::vector<std::string> {});
    }
}

// Where there is not the memory for the deletion, or for the drop after it,
// the error box names the drop, and the text, its marking and the history
// are as they were before the drag.
TEST(Page, RefusedDragWithinTheBoxKeepsTheText)
{
    for (const std::u16string_view marked : kDrags) {
        const markup::testing::MarkedText drag = Unmarked(marked);
        for (const int refused : {1, 2}) {
            SCOPED_TRACE(contract::Printable(marked) + ", question for memory " + std::to_string(refused) + " refused");
            std::atomic<int> asked = 0;
            std::atomic<bool> starving = false;
            FormDriver driver(BuiltPage());
            driver.StartWindow(
                {.haveMemory = [&](std::span<const std::size_t>) { return !(starving && ++asked == refused); }});
            driver.Paste(drag.text);
            starving = true;
            Drag(driver, drag);
            starving = false;
            EXPECT_EQ(driver.DrainErrors(), std::vector<std::string> {std::string(form1::kDropRefused)});
            EXPECT_EQ(driver.Text(), drag.text);
            const contract::BoxState state = driver.State();
            EXPECT_EQ(state.anchor, drag.start);
            EXPECT_EQ(state.caret, drag.end);
            driver.Undo();
            EXPECT_EQ(driver.Text(), u"") << "the paste, the step before the drag";
        }
    }
}

// Past the end of a line that the box wraps, a double click marks beside the
// end of that line, not a word of the next, which starts at the same caret
// position.
TEST(Page, DoubleClickPastTheEndOfAWrappedLine)
{
    const std::u16string text
        = u"Deals 2.5 damage to nearby Tsufuru-jinwarriorsandtheirallies and to all of the enemies around";
    FormDriver driver(BuiltPage());
    driver.StartWindow();
    driver.Paste(text);
    // The box breaks the line behind "Tsufuru-".
    const std::size_t wrap = text.find(u"jin");
    const web_tests::Json end = driver.Ask("glyph(arguments[0])", {wrap - 1});
    ASSERT_LT(end["y"].number(), driver.Ask("glyph(arguments[0])", {wrap})["y"].number());
    const web_tests::Json area = driver.Ask("area()");
    const FormDriver::Point past {area["left"].number() + area["width"].number() - 2, end["y"].number()};
    ASSERT_GT(past.x, end["left"].number() + end["width"].number() + 2);
    driver.Clicks({past, past});
    const markup::Span beside = form1::WordUnder(text, {wrap, false});
    EXPECT_EQ(driver.Selection(), text.substr(beside.start, beside.end - beside.start));
}

// On a wrapped line that starts with right-to-left text, whose start the
// text area does not tell, a double click marks the word under the mouse.
TEST(Page, DoubleClickOnAWrappedLineThatStartsRightToLeft)
{
    std::u16string text = u"Deals 150 damage to nearby enemy units: ";
    for (int word = 0; word < 12; ++word)
        text += u"تسبب ضرر للأعداء ";
    FormDriver driver(BuiltPage());
    driver.StartWindow();
    driver.Paste(text);
    // The line of the box that shows the character at `at`, from the middle
    // of its glyph.
    const web_tests::Json area = driver.Ask("area()");
    const auto lineOf = [&](std::size_t at) {
        const double y = driver.Ask("glyph(arguments[0])", {at})["y"].number() - area["top"].number();
        return std::lround(y / area["line"].number() - 0.5);
    };
    // The line where the Arabic words start, after Latin ones, and the
    // next, which starts with them.
    const std::size_t arabic = text.find(u'\u062A');
    const long arabicLine = lineOf(arabic);
    ASSERT_EQ(lineOf(arabic - 2), arabicLine);
    std::size_t nextLine = arabic;
    while (nextLine < text.size() && lineOf(nextLine) == arabicLine)
        ++nextLine;
    ASSERT_LT(nextLine, text.size());
    int clicked = 0;
    for (std::size_t at = nextLine; at < text.size(); ++at) {
        if (text[at] == u' ' || (text[at - 1] != u' ' && at != nextLine))
            continue;
        if (lineOf(at) != arabicLine + 1)
            break;
        const markup::Span word = form1::WordUnder(text, {at + 1, true});
        driver.DoubleClickInBox(at + 1, contract::Side::After);
        EXPECT_EQ(driver.Selection(), text.substr(word.start, word.end - word.start)) << "at " << at + 1;
        ++clicked;
    }
    EXPECT_GT(clicked, 2);
}

} // namespace
