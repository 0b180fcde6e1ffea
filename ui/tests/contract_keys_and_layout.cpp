/*
 * Checks a window's layout, fonts, focus order, accessible names and key handling against the
 * tables in form1. Each case acts on the window through WindowDriver, reads the outcome back
 * through the same driver and reports to Checks with a label that names the control or moment. The
 * cases hand no state to one another; the Tab case counts on starting with an empty box and the
 * focus on the first control.
 */
#include "ui/tests/contract_cases.h"
#include "ui/tests/contract_helpers.h"

#include <algorithm>

namespace contract {

void ControlsStandWhereTheLayoutPutsThem(WindowDriver &driver, Checks &checks)
{
    for (const form1::Control &expected : form1::kControls) {
        const std::string name(expected.name);
        const ControlView control = driver.Control(expected.name);
        const form1::Rect &bounds = control.bounds;
        checks.Equal(control.caption, expected.caption, name + "'s caption");
        checks.Expect(bounds.left == expected.bounds.left && bounds.top == expected.bounds.top
                && bounds.height == expected.bounds.height,
            name + " at the layout's place and height");
        checks.Equal(control.fontName, form1::kFontName, name + "'s font");
        checks.Equal(static_cast<std::size_t>(control.fontPixelHeight),
            static_cast<std::size_t>(form1::FontPixelHeight()), name + "'s font height");
        if (expected.kind == form1::Kind::Label) {
            // A label may outgrow its layout width but never fall below it: with 24 in the layout
            // and a caption 30 wide, at least 30 is needed. Its right edge must still lie inside
            // the client area.
            checks.Expect(bounds.width >= std::max(expected.bounds.width, control.captionWidth),
                name + " as wide as the layout and its caption");
            checks.Expect(bounds.left + bounds.width <= form1::kClientArea.width, name + " inside the window");
        } else {
            checks.Equal(static_cast<std::size_t>(bounds.width), static_cast<std::size_t>(expected.bounds.width),
                name + "'s width");
        }
        if (expected.kind == form1::Kind::Button)
            checks.Expect(control.captionWidth < bounds.width - 8, name + "'s caption fitting with room to spare");
    }
}

void TabFollowsTheLayoutsOrder(WindowDriver &driver, Checks &checks)
{
    constexpr auto order = form1::TabOrder();
    checks.Equal(driver.FocusedControl(), order.front(), "the focus at the start");
    // Runs up to and including order.size(): the last press gives index size % size = 0, so the
    // focus has to wrap to the first control. Shift+Tab from there must then reach the last one.
    for (std::size_t presses = 1; presses <= order.size(); ++presses) {
        driver.PressTab(false);
        checks.Equal(driver.FocusedControl(), order[presses % order.size()],
            "the focus after " + std::to_string(presses) + " presses of Tab");
    }
    driver.PressTab(true);
    checks.Equal(driver.FocusedControl(), order.back(), "the focus after Shift+Tab");
    // A Tab or Shift+Tab that typed into the box instead of moving the focus would show here.
    checks.Equal(driver.Text(), u"", "the text");
}

void ScreenReadersReadTheNames(WindowDriver &driver, Checks &checks)
{
    for (const form1::Control &control : form1::kControls) {
        if (control.kind == form1::Kind::Label)
            continue;
        // The memo is announced by the caption of Label2, while a button is announced by its own.
        const std::string_view expected
            = control.kind == form1::Kind::Memo ? form1::Named("Label2").caption : control.caption;
        checks.Equal(driver.Control(control.name).accessibleName, expected, std::string(control.name) + "'s name");
    }
}

void CtrlAMarksTheWholeText(WindowDriver &driver, Checks &checks)
{
    driver.Paste(u"one\ntwo");
    driver.MarkWithKeyboard(2, 2);
    driver.SelectAllWithKeys();
    const BoxState state = driver.State();
    // Either end may be the anchor, so min and max put them in order. The text is 3 + 1 + 3 = 7
    // units long, the line break counting as one.
    checks.Equal(std::min(state.anchor, state.caret), std::size_t {0}, "the marking's start");
    checks.Equal(std::max(state.anchor, state.caret), std::size_t {7}, "the marking's end");
    checks.Equal(driver.Text(), u"one\ntwo", "the text");
}

// The key goes to the button, so the focus has to come back to the box once the command is done.
void KeyPressesTheFocusedButton(WindowDriver &driver, Checks &checks, Key key)
{
    driver.Paste(u"Orc Orc");
    driver.MarkWithMouse(0, 3);
    driver.Press(Button("Rot"), key);
    checks.Equal(driver.Text(), Colorized(u"Orc Orc", u"Orc", Button("Rot")), "the text");
    checks.Expect(driver.State().focused, "the keyboard back in the box");
}

} // namespace contract
