#include "application.h"
#include "control_text.h"
#include "markup/color_code.h"
#include "markup/colorize.h"
#include "u_prog.h"
#include "ui/toolkit_strings.h"

#include <windows.h>

#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <string>

/*
 * What twenty colour commands on a 2.7 MB text (30,000 tooltip lines, 60,000
 * occurrences) add to the program's resident memory (its working set), undo
 * history included, and that every command applied every tag: the Linux
 * window's memory_bench, for the Windows window.
 */

namespace {

double WorkingSetMiB()
{
    PROCESS_MEMORY_COUNTERS counters {};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<double>(counters.WorkingSetSize) / (1 << 20);
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    TForm1 form;
    form.show();
    const HWND memo = form.control("Memo1");

    std::wstring text;
    for (int line = 0; line < 30'000; ++line) {
        wchar_t number[8];
        swprintf(number, 8, L"%05d", line);
        text += L"Line ";
        text += number;
        text += L": Deals 50 damage to nearby enemy ground units; the damage lasts for 3 seconds.\r\n";
    }
    SetWindowTextW(memo, text.c_str());
    SendMessageW(memo, EM_SETSEL, 21, 27);
    SendMessageW(memo, WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1), 0);
    if (form.selection() != L"damage")
        return 2;
    TApplication::ProcessMessages();

    const double before = WorkingSetMiB();
    const auto start = std::chrono::steady_clock::now();
    for (int command = 0; command < 20; ++command) {
        SendMessageW(form.control("Button" + std::to_string(command % 6 + 1)), BM_CLICK, 0, 0);
        TApplication::ProcessMessages();
    }
    const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double grown = WorkingSetMiB() - before;

    std::u16string expected(form1::Utf16(text));
    for (int command = 0; command < 20; ++command) {
        const std::string_view code = markup::kPresets[static_cast<std::size_t>(command % 6)].code;
        expected = markup::ColorizeText(expected, u"damage", std::u16string(code.begin(), code.end()));
    }
    const bool everyTag = form1::Utf16(WindowText(memo)) == expected;
    std::printf("%zu characters, 60000 occurrences a command\n", text.size());
    std::printf("20 colour commands: %.1f s, working set %+.1f MiB (from %.1f MiB)\n", elapsed, grown, before);
    std::printf("every tag applied: %s\n", everyTag ? "yes" : "NO");
    return everyTag ? 0 : 1;
}
