#include "browser.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

/*
 * make bench-web: the page in headless Chromium, each figure against a floor
 * measured in the same run (bench.js says what the steps are measured
 * against). The first paint is the page's first contentful paint against
 * that of the same form without the program (the page without its script),
 * each loaded from disk in turn, the medians of kLoads loads each.
 */

namespace {

constexpr int kIterations = 7;
constexpr int kLoads = 15;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The first contentful paint of the page at `url`, in milliseconds.
double FirstPaint(web_tests::Browser &browser, const std::string &url)
{
    browser.Navigate(url);
    return browser
        .ExecuteAsync("const done = arguments[0]; (function painted() { const paint = performance"
                      ".getEntriesByName('first-contentful-paint')[0]; paint ? done(paint.startTime) : "
                      "setTimeout(painted, 5); })();")
        .number();
}

} // namespace

int main()
{
    const std::filesystem::path page = std::filesystem::absolute(GLINTMARK_WEB_PAGE);
    web_tests::Browser browser;
    browser.Navigate("file://" + page.string());
    browser.ExecuteAsync(
        "const done = arguments[0]; (function started() { window.Form1 ? done() : setTimeout(started, 5); })();");
    browser.Execute(web_tests::ReadFile(GLINTMARK_WEB_BENCH_SCRIPT));

    std::printf(
        "Each step against setting a bare text area's value to the text it leaves (median of %d):\n", kIterations);
    for (const bool sparse : {false, true}) {
        const web_tests::Json result
            = browser.Execute("return Bench.steps(arguments[0], arguments[1]);", {sparse, kIterations});
        for (const char *step : {"command", "undo", "redo"}) {
            const web_tests::Json &layout = result[step]["layout"];
            const web_tests::Json &prePaint = result[step]["prePaint"];
            std::printf("  %-7s on 1 MB, %-6s occurrences: %.3fx the floor (%.1f ms against %.1f ms); "
                        "to the pre-paint %.3fx (%.1f ms against %.1f ms)\n",
                step, sparse ? "3" : "10,000", layout["ratio"].number(), layout["step"].number(),
                layout["floor"].number(), prePaint["ratio"].number(), prePaint["step"].number(),
                prePaint["floor"].number());
        }
    }
    const double doubleClick = browser.Execute("return Bench.doubleClick(arguments[0]);", {21}).number();
    std::printf(
        "A double click in the middle of 1 MB: %.2f ms, %.2fx a frame of 16 ms\n", doubleClick, doubleClick / 16);
    const double inALongLine
        = browser.Execute("return Bench.doubleClick(arguments[0], Bench.longLine());", {21}).number();
    std::printf("A double click in the middle of a line of 1 MB: %.2f ms, %.2fx a frame of 16 ms\n", inALongLine,
        inALongLine / 16);

    // The same form without the program: the page without its script.
    std::string html = web_tests::ReadFile(page.string());
    const std::size_t script = html.find("<script>");
    html.erase(script, html.find("</script>", script) + 9 - script);
    const std::filesystem::path floor = page.parent_path() / "glintmark-floor.html";
    std::ofstream(floor, std::ios::binary) << html;
    std::vector<double> pagePaints;
    std::vector<double> floorPaints;
    for (int load = 0; load < kLoads; ++load) {
        pagePaints.push_back(FirstPaint(browser, "file://" + page.string()));
        floorPaints.push_back(FirstPaint(browser, "file://" + floor.string()));
    }
    std::printf("First paint: %.3fx the form without the program (%.1f ms against %.1f ms, medians of %d)\n",
        Median(pagePaints) / Median(floorPaints), Median(pagePaints), Median(floorPaints), kLoads);
    return 0;
}
