#include "ui/form1_layout.h"
#include "ui/german_texts.h"

#include <cstdio>
#include <string>
#include <string_view>

/*
 * Writes the page's HTML from the window's layout, with its place holders
 * for the style sheet and the scripts (page.cmake fills them in): the
 * caption as the title and over the form, the controls with the layout's
 * names as their ids in the tab order, and the error box. The form is all
 * there before a script runs, so the browser paints it at once.
 */

namespace {

std::string Escaped(std::string_view text)
{
    std::string escaped;
    for (const char character : text) {
        switch (character) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += character;
        }
    }
    return escaped;
}

std::string Place(const form1::Rect &bounds)
{
    char style[96];
    std::snprintf(style, sizeof style, "left:%dpx;top:%dpx;width:%dpx;height:%dpx", bounds.left, bounds.top,
        bounds.width, bounds.height);
    return style;
}

std::string ControlHtml(const form1::Control &control)
{
    const std::string name(control.name);
    const std::string place = " id=\"" + name + "\" style=\"" + Place(control.bounds) + "\"";
    const std::string caption = Escaped(control.caption);
    switch (control.kind) {
    case form1::Kind::Label:
        // The label of the box names it for screen readers.
        if (control.name == "Label2")
            return "<label" + place + " for=\"Memo1\">" + caption + "</label>";
        return "<div class=\"label\"" + place + ">" + caption + "</div>";
    case form1::Kind::Memo:
        return "<textarea" + place + " spellcheck=\"false\" autocomplete=\"off\" autofocus></textarea>";
    case form1::Kind::Button:
        if (control.preset >= 0)
            return "<button type=\"button\"" + place + " data-code=\"" + std::string(form1::PresetCode(control.name))
                + "\">" + caption + "</button>";
        return "<button type=\"button\"" + place + ">" + caption + "</button>";
    }
    return {};
}

} // namespace

int main()
{
    const std::string caption = Escaped(form1::kCaption);
    std::printf("<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
                // Nothing from anywhere but the page itself, and nothing sent
                // anywhere.
                "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                "script-src 'unsafe-inline' 'wasm-unsafe-eval'; style-src 'unsafe-inline'; form-action 'none'\">\n"
                "<meta name=\"viewport\" content=\"width=device-width\">\n"
                "<title>%s</title>\n<style>\n@STYLE@</style>\n</head>\n<body>\n"
                "<div id=\"Form1\" style=\"width:%dpx\">\n<div id=\"Caption\">%s</div>\n"
                "<div id=\"ClientArea\" style=\"width:%dpx;height:%dpx\">\n",
        caption.c_str(), form1::kClientArea.width, caption.c_str(), form1::kClientArea.width,
        form1::kClientArea.height);
    for (const form1::Control &control : form1::kControls)
        std::printf("%s\n", ControlHtml(control).c_str());
    const form1::Rect palette = form1::Named("Button10").bounds;
    // Under the palette button, where the browser opens its chooser.
    std::printf("<input type=\"color\" id=\"ColorDialog1\" tabindex=\"-1\" aria-hidden=\"true\" value=\"#000000\" "
                "style=\"left:%dpx;top:%dpx\">\n</div>\n</div>\n",
        palette.left, palette.top + palette.height);
    std::printf("<dialog id=\"ErrorBox\" aria-labelledby=\"ErrorCaption\" aria-describedby=\"ErrorMessage\">\n"
                "<div id=\"ErrorCaption\">%s</div>\n<p id=\"ErrorMessage\"></p>\n"
                "<form method=\"dialog\"><button id=\"ErrorOk\" autofocus>OK</button></form>\n</dialog>\n",
        Escaped(form1::kErrorCaption).c_str());
    std::printf("<script>\n@SCRIPT@</script>\n</body>\n</html>\n");
    return 0;
}
