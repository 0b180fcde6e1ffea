#include "application.h"
#include "markup/colorize.h"
#include "u_prog.h"
#include "ui/form1_common.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

/*
 * A colour command on a 1 MB text with 10,000 occurrences, against the edit
 * control's own floor: WM_SETTEXT of the same result; and the colour
 * markup's share of it. Compare the two times
 * of one run; each is the median of a few rounds, with the text put back
 * before each round.
 */

namespace {

constexpr int kRounds = 5;

// 10,000 lines of about a hundred characters, each with one "damage".
std::wstring TooltipText()
{
    std::wstring text;
    for (int line = 0; line < 10'000; ++line) {
        wchar_t number[8];
        swprintf(number, 8, L"%05d", line);
        const std::size_t lineStart = text.size();
        text += L"Line ";
        text += number;
        text += L": deals damage to nearby enemy units and slows them for a few seconds.";
        text.append(98 - (text.size() - lineStart), L' ');
        text += L"\r\n";
    }
    return text;
}

template <typename Prepare, typename Run> double MedianMilliseconds(Prepare prepare, Run run)
{
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int CountTags(HWND memo)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(memo)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(memo, text.data(), static_cast<int>(text.size()))));
    int tags = 0;
    for (std::size_t at = text.find(L"|cFFFF0000damage|r"); at != std::wstring::npos;
         at = text.find(L"|cFFFF0000damage|r", at + 1))
        ++tags;
    return tags;
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    const std::wstring text = TooltipText();
    const std::u16string colored = markup::ColorizeText(form1::Utf16(text), u"damage", u"FFFF0000");

    TForm1 form;
    form.show();
    const HWND memo = form.control("Memo1");
    const HWND rot = form.control("Button1");
    SetWindowTextW(memo, text.c_str());
    // "damage" on the first line, taken by a mouse release over the box.
    SendMessageW(memo, EM_SETSEL, 18, 24);
    SendMessageW(memo, WM_MBUTTONUP, 0, 0);
    if (form.selection() != L"damage") {
        std::fprintf(stderr, "the selection did not reach the window\n");
        return 1;
    }

    const double command
        = MedianMilliseconds([&] { SetWindowTextW(memo, text.c_str()); }, [&] { SendMessageW(rot, BM_CLICK, 0, 0); });
    if (CountTags(memo) != 10'000) {
        std::fprintf(stderr, "the colour command did not colour every occurrence\n");
        return 1;
    }
    const double floor = MedianMilliseconds([&] { SetWindowTextW(memo, text.c_str()); },
        [&] { SetWindowTextW(memo, form1::FromUtf16<std::wstring_view>(colored).data()); });

    // The colour markup's share: the command made and applied to the text.
    const double markup = MedianMilliseconds([] {},
        [&] {
            const auto made
                = form1::MakeColorCommand(form1::DefaultOccurrenceFinder(), form1::Utf16(text), u"damage", "FFFF0000");
            const std::u16string result = made.Apply(form1::Utf16(text));
            if (result.size() != colored.size())
                std::abort();
        });

    std::printf("%zu characters, 10,000 occurrences, median of %d rounds\n", text.size(), kRounds);
    std::printf("colour command (Button1Click):  %8.1f ms\n", command);
    std::printf("WM_SETTEXT of the same result:  %8.1f ms\n", floor);
    std::printf("the colour markup's share:      %8.1f ms (%.1f%% of the command)\n", markup, 100 * markup / command);
    return 0;
}
