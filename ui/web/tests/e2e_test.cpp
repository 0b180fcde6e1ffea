#include "form_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The built page as a user has it: opened from disk, typed into, a number
// double-clicked and coloured with "Rot", and read as a screen reader reads
// it.
namespace {

TEST(Page, ColoursATooltipOpenedFromDisk)
{
    FormDriver driver(BuiltPage(), web_tests::Browser::Logging::Requests);
    // The browser's own start.
    driver.browser().Requests();
    driver.OpenFromDisk(BuiltPage());
    const std::u16string tooltip = u"Deals 2.5 damage per second to |cffffcc00nearby|r enemies.";
    driver.Type(tooltip);
    driver.DoubleClickInBox(tooltip.find(u"2.5") + 2, contract::Side::Before);
    EXPECT_EQ(driver.Selection(), u"2.5");
    driver.Click("Button1");
    EXPECT_EQ(driver.Text(), u"Deals |cFFFF00002.5|r damage per second to |cffffcc00nearby|r enemies.");
    EXPECT_TRUE(driver.DrainErrors().empty());
    // Nothing loaded or sent: no request besides the page itself, and the
    // data: URLs that carry what they load in themselves (its module).
    std::vector<std::string> requests = driver.browser().Requests();
    std::erase_if(requests, [](const std::string &url) { return url.starts_with("data:"); });
    const std::string page = "file://" + std::filesystem::absolute(BuiltPage()).string();
    EXPECT_EQ(requests, std::vector<std::string> {page});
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
