#include "form_driver.h"

#include <cstdio>
#include <fstream>

// make screenshot-web: the page opened from disk, a tooltip in the box with
// a word coloured and its tag marked, taken as the README shows it.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PICTURE.png\n", argv[0]);
        return 2;
    }
    FormDriver driver(BuiltPage());
    driver.OpenFromDisk(BuiltPage());
    const std::u16string tooltip = u"Summons a |cffffcc00Water Elemental|r to fight for 60 seconds.|n|nLevel 1 - "
                                   u"|cffffcc00525|r hit points. Deals 2.5 damage per second.";
    driver.Paste(tooltip);
    driver.DoubleClickInBox(tooltip.find(u"Water") + 2, contract::Side::Before);
    driver.Click("Button1");
    const web_tests::Json form = driver.browser().Execute(
        "const rect = document.getElementById('Form1').getBoundingClientRect();"
        "return {x: rect.left - 12, y: rect.top - 12, width: rect.width + 24, height: rect.height + 24};");
    const web_tests::Json shot = driver.browser().Devtools("Page.captureScreenshot",
        {{"format", "png"},
            {"clip",
                web_tests::Json::Object {{"x", form["x"]}, {"y", form["y"]}, {"width", form["width"]},
                    {"height", form["height"]}, {"scale", 1}}}});
    std::ofstream(argv[1], std::ios::binary) << web_tests::FromBase64(shot["data"].string());
    return 0;
}
