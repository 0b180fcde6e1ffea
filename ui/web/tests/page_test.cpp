#include "form_driver.h"

#include "markup/tests/test_texts.h"
#include "ui/german_texts.h"
#include "ui/tests/contract_helpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

// What only the page does: a drag of marked text within the box, which
// Chromium makes two edits, the deletion of the text (deleteByDrag) and its
// drop (insertFromDrop).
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

} // namespace
