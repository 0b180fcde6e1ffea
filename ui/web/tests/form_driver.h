#pragma once

#include "browser.h"
#include "http.h"
#include "ui/tests/window_contract.h"

#include <memory>
#include <string>
#include <vector>

/*
 * The page as the tests use it, in headless Chromium: typing, marking,
 * clicking and keys as WebDriver's actions give them, an input method's text
 * and the accessibility tree through the DevTools protocol, and what the box
 * shows read in the page (driver.js). The page comes from a server of the
 * driver's own on loopback, which also answers for the services that a case
 * gives stand-ins for: the page asks it while the case's step runs. The
 * colour chooser is a stand-in that answers as the contract asks; error
 * boxes are closed as they open, and their messages kept for DrainErrors().
 */
class FormDriver : public contract::WindowDriver {
public:
    // The page from `page`, the built glintmark.html, in a browser that logs
    // its pages' requests where `logging` says so.
    explicit FormDriver(std::string page, web_tests::Browser::Logging logging = web_tests::Browser::Logging::Off);

    void StartWindow(form1::Services services = {}) override;
    // Opens the page from the file `path`, as a user opens it, with the
    // program's services.
    void OpenFromDisk(const std::string &path);
    std::u16string Text() const override;
    std::u16string Selection() const override;
    contract::BoxState State() const override;
    bool WaitCursorShown() const override;
    bool BoxPaintedUnderWaitCursor() override;
    std::size_t LongLineLength() const override { return 1'000'000; }
    contract::ControlView Control(std::string_view name) const override;
    std::string FocusedControl() const override;
    void PressTab(bool shift) override;
    void Paste(std::u16string_view text) override;
    void Type(std::u16string_view text) override;
    void ScrollTo(std::size_t position) override;
    void MarkWithMouse(std::size_t from, std::size_t to) override;
    void MarkWithKeyboard(std::size_t anchor, std::size_t caret) override;
    void ClickInBox(contract::MouseButton button) override;
    void DoubleClickInBox(std::size_t position, contract::Side side) override;
    void DoubleClickAndDrag(std::size_t position, std::size_t to) override;
    int GlyphWidth(std::size_t position) const override;
    void DoubleClickOnGlyph(std::size_t position, int column) override;
    void SelectAllWithKeys() override;
    void PressOn(std::string_view control, const contract::Chord &chord) override;
    void PutOnClipboard(std::u16string_view text) override;
    void Click(std::string_view button) override;
    void DoubleClick(std::string_view button) override;
    void Press(std::string_view button, contract::Key key) override;
    void Undo() override;
    void Redo() override;
    void PressInsert() override;
    void CommitThroughInputMethod(std::u16string_view text) override;
    contract::UndoEntries ContextMenuUndoEntries() override;
    contract::Rgb UsePalette(std::optional<contract::Rgb> answer) override;
    std::vector<std::string> DrainErrors() override;

    // A value of the page's driver.js: `expression` on window.Driver, with
    // `args` as `arguments`.
    web_tests::Json Ask(std::string_view expression, web_tests::Json::Array args = {}) const;
    // The name that screen readers read for the element with that id, from
    // Chromium's accessibility tree.
    std::string AccessibleName(std::string_view id) const;
    web_tests::Browser &browser() { return *browser_; }

    struct Point {
        double x;
        double y;
    };
    // Presses and releases the left button at each point, in turn, as the
    // mouse moves on to the next; at `drag` with the button held after the
    // last press, where there is one. A first press near the last one made
    // waits until it no longer counts as that one's next, or, `pressAway`,
    // comes after a press on the page beside the form.
    void Clicks(
        std::vector<Point> points, int button = 0, std::optional<Point> drag = std::nullopt, bool pressAway = false);
    // Presses the left button at `from` and releases it at `to`, the mouse
    // moving there in steps, as a hand drags it: what a drag of marked text
    // needs to start.
    void Drag(Point from, Point to);
    // Presses keys: each a character, or one of WebDriver's keys
    // ("\uE009" Control ...), with `held` held down throughout.
    void Keys(std::u16string_view keys, std::u16string_view held = {});

private:
    web_tests::HttpServer::Answer Serve(const web_tests::HttpServer::Request &request);
    // Waits until the page has run every step of the input so far, then
    // closes the error boxes that it shows, keeping their messages.
    void Settle();
    Point PointOf(const web_tests::Json &point) const;
    void Open(const std::string &url);

    std::string page_;
    // The server ends after the browser, which may hold connections to it.
    std::unique_ptr<web_tests::HttpServer> server_;
    std::unique_ptr<web_tests::Browser> browser_;
    form1::Services services_;
    std::vector<std::string> errors_;
    // Where and when the mouse was last pressed, so that a press there soon
    // after is not taken for the second of a double click.
    Point lastPress_ {-100, -100};
    double lastPressTime_ = -1e9;
};

// The page that the build made, as the tests find it.
std::string BuiltPage();
