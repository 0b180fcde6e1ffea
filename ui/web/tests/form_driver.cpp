#include "form_driver.h"

#include "ui/german_texts.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

using web_tests::Json;

namespace {

// WebDriver's keys.
constexpr std::u16string_view kControl = u"\uE009";
constexpr std::u16string_view kShift = u"\uE008";
constexpr char16_t kTab = u'\uE004';
constexpr char16_t kEnter = u'\uE007';
constexpr char16_t kReturn = u'\uE006';
constexpr char16_t kSpace = u'\uE00D';
constexpr char16_t kInsert = u'\uE016';
constexpr char16_t kBackspace = u'\uE003';
constexpr char16_t kDelete = u'\uE017';
constexpr char16_t kLeft = u'\uE012';
constexpr char16_t kRight = u'\uE014';
constexpr char16_t kAlt = u'\uE00A';

// What a press within this time and distance of the one before it makes: the
// second click of a double click. chromedriver counts a press within 500 ms
// and 2 pixels of the one before; these are wider, a margin for a slow
// machine.
constexpr double kDoubleClickMilliseconds = 600;
constexpr double kDoubleClickDistance = 8;

// While the page waits for a service of the test's, what it showed then.
thread_local const bool *waitCursorInService = nullptr;

std::string Base64Of(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(2 * text.size());
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return web_tests::ToBase64(bytes);
}

std::u16string TextOf(const Json &base64)
{
    const std::string bytes = web_tests::FromBase64(base64.string());
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(
            static_cast<unsigned char>(bytes[2 * i]) | static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    return text;
}

// UTF-8 of text without unpaired surrogates.
std::string Utf8(std::u16string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned code = text[i];
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size())
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00U);
        web_tests::AppendUtf8(out, code);
    }
    return out;
}

// The characters of `keys`, a surrogate pair as one.
std::vector<std::string> KeysOf(std::u16string_view keys)
{
    std::vector<std::string> each;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::size_t length = keys[i] >= 0xD800 && keys[i] < 0xDC00 && i + 1 < keys.size() ? 2 : 1;
        each.push_back(Utf8(keys.substr(i, length)));
        i += length - 1;
    }
    return each;
}

double Now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int ButtonNumber(contract::MouseButton button)
{
    switch (button) {
    case contract::MouseButton::Left:
        return 0;
    case contract::MouseButton::Middle:
        return 1;
    case contract::MouseButton::Right:
        return 2;
    case contract::MouseButton::Back:
        return 3;
    case contract::MouseButton::Forward:
        return 4;
    }
    return 0;
}

} // namespace

std::string BuiltPage()
{
    const char *page = std::getenv("GLINTMARK_WEB_PAGE");
    return page != nullptr && *page != '\0' ? page : GLINTMARK_WEB_PAGE;
}

FormDriver::FormDriver(std::string page, web_tests::Browser::Logging logging)
    : page_(web_tests::ReadFile(page))
    , server_(std::make_unique<web_tests::HttpServer>([this](const auto &request) { return Serve(request); }))
    , browser_(std::make_unique<web_tests::Browser>(logging))
{
    // The page allows no connection of its own; the stand-ins for its
    // services make theirs to this driver.
    browser_->Devtools("Page.setBypassCSP", {{"enabled", true}});
    // Paste takes its text from the clipboard, as a user's paste does.
    browser_->Devtools(
        "Browser.grantPermissions", {{"permissions", Json::Array {"clipboardReadWrite", "clipboardSanitizedWrite"}}});
}

void FormDriver::OpenFromDisk(const std::string &path)
{
    Open("file://" + std::filesystem::absolute(path).string());
}

void FormDriver::StartWindow(form1::Services services)
{
    services_ = std::move(services);
    Open("http://127.0.0.1:" + std::to_string(server_->port()) + "/glintmark.html");
    const bool search = services_.findOccurrences.target_type() != form1::DefaultOccurrenceFinder().target_type();
    const bool memory = static_cast<bool>(services_.haveMemory);
    if (search || memory || services_.undoByteLimit != form1::UndoHistory::kByteLimit)
        Ask("useServices(arguments[0], arguments[1], arguments[2])",
            {search, memory, static_cast<double>(services_.undoByteLimit)});
}

void FormDriver::Open(const std::string &url)
{
    errors_.clear();
    browser_->Navigate(url);
    browser_->ExecuteAsync(
        "const done = arguments[0]; (function started() { window.Form1 ? done() : setTimeout(started, 5); })();");
    browser_->Execute(web_tests::ReadFile(GLINTMARK_WEB_DRIVER_SCRIPT));
    Ask("watchFrames()");
}

web_tests::HttpServer::Answer FormDriver::Serve(const web_tests::HttpServer::Request &request)
{
    if (request.method == "GET" && request.path == "/glintmark.html")
        return {"text/html; charset=utf-8", page_};
    const Json question = Json::Parse(request.body);
    Json answer;
    if (request.path == "/find") {
        const bool waitCursor = question["waitCursor"].boolean();
        waitCursorInService = &waitCursor;
        try {
            Json::Array starts;
            for (const std::size_t start :
                services_.findOccurrences(TextOf(question["text"]), TextOf(question["selection"])))
                starts.push_back(start);
            answer = Json::Object {{"starts", std::move(starts)}};
        } catch (const std::bad_alloc &) {
            answer = Json::Object {{"outOfMemory", true}};
        } catch (const std::exception &error) {
            answer = Json::Object {{"error", error.what()}};
        }
        waitCursorInService = nullptr;
    } else if (request.path == "/memory") {
        std::vector<std::size_t> blocks;
        for (const Json &block : question["blocks"].array())
            blocks.push_back(block.count());
        answer = Json::Object {{"answer", services_.haveMemory(blocks)}};
    } else {
        return {"text/plain", "no such service", 404};
    }
    return {"application/json", answer.Text()};
}

Json FormDriver::Ask(std::string_view expression, Json::Array args) const
{
    return browser_->Execute("return Driver." + std::string(expression) + ";", std::move(args));
}

void FormDriver::Settle()
{
    for (;;) {
        browser_->ExecuteAsync("Form1.Application.Idle().then(arguments[0]);");
        const Json box = browser_->Execute(
            "const box = document.getElementById('ErrorBox'); return box.open ? {modal: box.matches(':modal'), "
            "caption: document.getElementById('ErrorCaption').textContent, message: "
            "document.getElementById('ErrorMessage').textContent} : null;");
        if (box.isNull())
            return;
        errors_.push_back(std::string(box["caption"].string() == form1::kErrorCaption ? "" : "not an error box: ")
            + (box["modal"].boolean() ? "" : "not over the window: ") + box["message"].string());
        Clicks({PointOf(Ask("center('ErrorOk')"))});
    }
}

FormDriver::Point FormDriver::PointOf(const Json &point) const
{
    return {point["x"].number(), point["y"].number()};
}

void FormDriver::Clicks(std::vector<Point> points, int button, std::optional<Point> drag, bool pressAway)
{
    Json::Array actions;
    const Point &first = points.front();
    const double since = Now() - lastPressTime_;
    if (std::abs(first.x - lastPress_.x) < kDoubleClickDistance
        && std::abs(first.y - lastPress_.y) < kDoubleClickDistance && since < kDoubleClickMilliseconds) {
        if (pressAway) {
            // A press on the page beside the form counts afresh, and the
            // next one with it.
            for (const char *type : {"pointerMove", "pointerDown", "pointerUp"})
                actions.push_back(Json::Object {
                    {"type", type}, {"duration", 0}, {"origin", "viewport"}, {"x", 1}, {"y", 1}, {"button", 0}});
        } else {
            actions.push_back(
                Json::Object {{"type", "pause"}, {"duration", std::ceil(kDoubleClickMilliseconds - since)}});
        }
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        actions.push_back(Json::Object {
            {"type", "pointerMove"}, {"duration", 0}, {"origin", "viewport"}, {"x", points[i].x}, {"y", points[i].y}});
        actions.push_back(Json::Object {{"type", "pointerDown"}, {"button", button}});
        if (drag && i + 1 == points.size())
            actions.push_back(Json::Object {
                {"type", "pointerMove"}, {"duration", 0}, {"origin", "viewport"}, {"x", drag->x}, {"y", drag->y}});
        actions.push_back(Json::Object {{"type", "pointerUp"}, {"button", button}});
    }
    browser_->Actions({Json::Object {{"type", "pointer"}, {"id", "mouse"},
        {"parameters", Json::Object {{"pointerType", "mouse"}}}, {"actions", std::move(actions)}}});
    lastPress_ = points.back();
    lastPressTime_ = Now();
    Settle();
}

void FormDriver::Drag(Point from, Point to)
{
    const auto move = [](Point point, int duration) {
        return Json::Object {{"type", "pointerMove"}, {"duration", duration}, {"origin", "viewport"},
            {"x", std::round(point.x)}, {"y", std::round(point.y)}};
    };
    Json::Array actions {move(from, 0), Json::Object {{"type", "pointerDown"}, {"button", 0}}};
    constexpr int kSteps = 10;
    for (int step = 1; step <= kSteps; ++step)
        actions.push_back(
            move({from.x + (to.x - from.x) * step / kSteps, from.y + (to.y - from.y) * step / kSteps}, 20));
    actions.push_back(Json::Object {{"type", "pointerUp"}, {"button", 0}});
    browser_->Actions({Json::Object {{"type", "pointer"}, {"id", "mouse"},
        {"parameters", Json::Object {{"pointerType", "mouse"}}}, {"actions", std::move(actions)}}});
    lastPress_ = from;
    lastPressTime_ = Now();
    Settle();
}

void FormDriver::Keys(std::u16string_view keys, std::u16string_view held)
{
    Json::Array actions;
    for (const std::string &key : KeysOf(held))
        actions.push_back(Json::Object {{"type", "keyDown"}, {"value", key}});
    for (const std::string &key : KeysOf(keys)) {
        actions.push_back(Json::Object {{"type", "keyDown"}, {"value", key}});
        actions.push_back(Json::Object {{"type", "keyUp"}, {"value", key}});
    }
    for (const std::string &key : KeysOf(held))
        actions.push_back(Json::Object {{"type", "keyUp"}, {"value", key}});
    browser_->Actions({Json::Object {{"type", "key"}, {"id", "keyboard"}, {"actions", std::move(actions)}}});
    Settle();
}

std::u16string FormDriver::Text() const
{
    return TextOf(Ask("encode(Driver.box().value)"));
}

std::u16string FormDriver::Selection() const
{
    return TextOf(Ask("encode(Form1.Selection)"));
}

contract::BoxState FormDriver::State() const
{
    const Json state = Ask("state()");
    return {state["anchor"].count(), state["caret"].count(), state["topLineStart"].count(), state["topLineEnd"].count(),
        static_cast<int>(state["topLineY"].number()), state["caretVisible"].boolean(),
        state["caretOnLastLine"].boolean(), state["focused"].boolean()};
}

bool FormDriver::WaitCursorShown() const
{
    if (waitCursorInService != nullptr)
        return *waitCursorInService;
    return Ask("waitCursor()").boolean();
}

bool FormDriver::BoxPaintedUnderWaitCursor()
{
    return browser_->Execute("const painted = Driver.painted; Driver.painted = false; return painted;").boolean();
}

std::string FormDriver::AccessibleName(std::string_view id) const
{
    const Json document = browser_->Devtools("DOM.getDocument", {{"depth", 0}});
    const Json found = browser_->Devtools(
        "DOM.querySelector", {{"nodeId", document["root"]["nodeId"]}, {"selector", "#" + std::string(id)}});
    const Json node = browser_->Devtools("DOM.describeNode", {{"nodeId", found["nodeId"]}});
    const double backend = node["node"]["backendNodeId"].number();
    const Json tree = browser_->Devtools("Accessibility.getFullAXTree");
    for (const Json &accessible : tree["nodes"].array()) {
        if (!(!accessible["ignored"].isNull() && accessible["ignored"].boolean())
            && !accessible["backendDOMNodeId"].isNull() && accessible["backendDOMNodeId"].number() == backend)
            return accessible["name"]["value"].isNull() ? std::string() : accessible["name"]["value"].string();
    }
    return {};
}

contract::ControlView FormDriver::Control(std::string_view name) const
{
    const Json control = Ask("control(arguments[0])", {name});
    return {{static_cast<int>(control["left"].number()), static_cast<int>(control["top"].number()),
                static_cast<int>(control["width"].number()), static_cast<int>(control["height"].number())},
        control["caption"].string(), static_cast<int>(control["captionWidth"].number()), control["fontName"].string(),
        static_cast<int>(control["fontPixelHeight"].number()), AccessibleName(name)};
}

std::string FormDriver::FocusedControl() const
{
    return browser_->Execute("return document.activeElement ? document.activeElement.id : '';").string();
}

void FormDriver::PressTab(bool shift)
{
    Keys(std::u16string(1, kTab), shift ? kShift : u"");
}

void FormDriver::Paste(std::u16string_view text)
{
    // The clipboard holds UTF-8, which has no unpaired surrogates and loses
    // a byte order mark: a text that it would not keep as it is goes in as
    // the browser's editing puts in a paste, without the clipboard.
    if (browser_->ExecuteAsync("Driver.toClipboard(arguments[0]).then(arguments[1]);", {Base64Of(text)}).boolean())
        Keys(u"av", kControl);
    else
        Ask("pasteWithoutClipboard(arguments[0])", {Base64Of(text)});
    Settle();
}

void FormDriver::Type(std::u16string_view text)
{
    std::u16string keys(text);
    for (char16_t &key : keys) {
        if (key == u'\n')
            key = kEnter;
    }
    Keys(keys);
}

void FormDriver::ScrollTo(std::size_t position)
{
    Ask("scrollTo(arguments[0])", {position});
    Settle();
}

void FormDriver::MarkWithMouse(std::size_t from, std::size_t to)
{
    Clicks({PointOf(Ask("pointAt(arguments[0])", {from}))}, 0, PointOf(Ask("pointAt(arguments[0])", {to})));
}

void FormDriver::MarkWithKeyboard(std::size_t anchor, std::size_t caret)
{
    Ask("mark(arguments[0], arguments[1])", {anchor, caret});
    Settle();
}

void FormDriver::ClickInBox(contract::MouseButton button)
{
    Clicks({PointOf(Ask("center('Memo1')"))}, ButtonNumber(button));
}

void FormDriver::DoubleClickInBox(std::size_t position, contract::Side side)
{
    const Point on = PointOf(
        Ask("pointOn(arguments[0], arguments[1])", {position, side == contract::Side::Before ? "before" : "after"}));
    Clicks({on, on});
}

void FormDriver::DoubleClickAndDrag(std::size_t position, std::size_t to)
{
    const Point on = PointOf(Ask("pointOn(arguments[0], 'before')", {position}));
    Clicks({on, on}, 0, PointOf(Ask("pointOn(arguments[0], 'before')", {to})));
}

int FormDriver::GlyphWidth(std::size_t position) const
{
    return static_cast<int>(Ask("glyph(arguments[0])", {position})["width"].number());
}

void FormDriver::DoubleClickOnGlyph(std::size_t position, int column)
{
    const Json glyph = Ask("glyph(arguments[0])", {position});
    const Point on {glyph["left"].number() + column, glyph["y"].number()};
    Clicks({on, on}, 0, std::nullopt, true);
}

void FormDriver::SelectAllWithKeys()
{
    browser_->Execute("Driver.box().focus();");
    Keys(u"a", kControl);
}

void FormDriver::PressOn(std::string_view control, const contract::Chord &chord)
{
    browser_->Execute("const element = document.getElementById(arguments[0]); if (document.activeElement !== element) "
                      "element.focus();",
        {control});
    std::u16string held;
    if (chord.control)
        held += kControl;
    if (chord.shift)
        held += kShift;
    if (chord.alt)
        held += kAlt;
    const char16_t key = [&chord] {
        switch (chord.key) {
        case contract::NamedKey::Letter:
            return static_cast<char16_t>(chord.letter - 'A' + 'a');
        case contract::NamedKey::Insert:
            return kInsert;
        case contract::NamedKey::Backspace:
            return kBackspace;
        case contract::NamedKey::Delete:
            return kDelete;
        case contract::NamedKey::Enter:
            return kEnter;
        case contract::NamedKey::Space:
            return kSpace;
        case contract::NamedKey::Tab:
            return kTab;
        case contract::NamedKey::Left:
            return kLeft;
        case contract::NamedKey::Right:
            return kRight;
        }
        return char16_t {};
    }();
    Keys(std::u16string(1, key), held);
}

void FormDriver::PutOnClipboard(std::u16string_view text)
{
    if (!browser_->ExecuteAsync("Driver.toClipboard(arguments[0]).then(arguments[1]);", {Base64Of(text)}).boolean())
        throw std::runtime_error("the clipboard does not hold the text as it is");
}

void FormDriver::Click(std::string_view button)
{
    Clicks({PointOf(Ask("center(arguments[0])", {button}))});
}

void FormDriver::DoubleClick(std::string_view button)
{
    const Point center = PointOf(Ask("center(arguments[0])", {button}));
    Clicks({center, center});
}

void FormDriver::Press(std::string_view button, contract::Key key)
{
    browser_->Execute("document.getElementById(arguments[0]).focus();", {button});
    Keys(std::u16string(1, key == contract::Key::Space ? kSpace : kReturn));
}

void FormDriver::Undo()
{
    Keys(u"z", kControl);
}

void FormDriver::Redo()
{
    Keys(u"z", std::u16string(kControl) + std::u16string(kShift));
}

void FormDriver::PressInsert()
{
    Keys(std::u16string(1, kInsert));
}

void FormDriver::CommitThroughInputMethod(std::u16string_view text)
{
    const std::string composed = Utf8(text);
    browser_->Devtools("Input.imeSetComposition",
        {{"text", composed}, {"selectionStart", text.size()}, {"selectionEnd", text.size()}});
    browser_->Devtools("Input.insertText", {{"text", composed}});
    Settle();
}

contract::UndoEntries FormDriver::ContextMenuUndoEntries()
{
    // The browser's own menu, which no page can read (contract_test.cpp).
    return {false, false};
}

contract::Rgb FormDriver::UsePalette(std::optional<contract::Rgb> answer)
{
    Json color;
    if (answer) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02x%02x%02x", answer->red, answer->green, answer->blue);
        color = std::string(hex);
    }
    Ask("answerPalette(arguments[0])", {color});
    Click("Button10");
    const std::string start = Ask("paletteStart").string();
    const unsigned long value = std::stoul(start.substr(1), nullptr, 16);
    return {static_cast<int>(value >> 16), static_cast<int>(value >> 8 & 0xFF), static_cast<int>(value & 0xFF)};
}

std::vector<std::string> FormDriver::DrainErrors()
{
    return std::exchange(errors_, {});
}
