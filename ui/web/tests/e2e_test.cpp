#include "form_driver.h"

#include <gtest/gtest.h>

// The built page as a user has it: opened from disk, typed into, a number
// double-clicked and coloured with "Rot", and read as a screen reader reads
// it.
namespace {

TEST(Page, ColoursATooltipOpenedFromDisk)
{
    FormDriver driver(BuiltPage());
    driver.OpenFromDisk(BuiltPage());
    const std::u16string tooltip = u"Deals 2.5 damage per second to |cffffcc00nearby|r enemies.";
    driver.Type(tooltip);
    driver.DoubleClickInBox(tooltip.find(u"2.5") + 2, contract::Side::Before);
    EXPECT_EQ(driver.Selection(), u"2.5");
    driver.Click("Button1");
    EXPECT_EQ(driver.Text(), u"Deals |cFFFF00002.5|r damage per second to |cffffcc00nearby|r enemies.");
    EXPECT_TRUE(driver.DrainErrors().empty());
    // Nothing loaded or sent: no resource besides the page itself.
    EXPECT_EQ(driver.browser().Execute("return performance.getEntriesByType('resource').length;").count(), 0U);
}

TEST(Page, ScreenReadersReadTheBoxAsTextAndEachButtonByItsCaption)
{
    FormDriver driver(BuiltPage());
    driver.OpenFromDisk(BuiltPage());
    EXPECT_EQ(driver.AccessibleName("Memo1"), "Text:");
    for (const form1::Control &control : form1::kControls) {
        if (control.kind == form1::Kind::Button) {
            EXPECT_EQ(driver.AccessibleName(control.name), control.caption) << control.name;
        }
    }
}

} // namespace
