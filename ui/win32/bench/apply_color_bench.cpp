#include "application.h"
#include "control_text.h"
#include "edit_memory.h"
#include "markup/colorize.h"
#include "u_prog.h"
#include "ui/toolkit_strings.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

/*
 * A colour command in the window, its undo and its redo, and a paste over
 * the whole text (Ctrl+A, Ctrl+V), each against what the edit control alone
 * costs for the same result: WM_SETTEXT of the text that the step leaves,
 * or for the paste its own paste of the same clipboard, in a bare edit
 * control made as the box is, in its font and at its size. The difference
 * is the box's own share of the step (its memory checks, its copy of the
 * text, the history, the view it puts back and the repaint). On a
 * 1 MB text with 3 occurrences, where the tags go into the edit control one
 * by one, and with 10,000, where the control takes the whole coloured text;
 * and on 5 MB with an occurrence in every line. Then what decides between
 * the two ways: what the box does for putting a number of tag ends in one
 * by one, against replacing its whole text, and the number of tag ends
 * where the two cost the same. Then a double click in the middle of a
 * tooltip that is one long line, against the same in a plain edit control.
 * Compare the times of one run; each is the median of a few rounds, with the
 * text put back before each round.
 */

namespace {

constexpr int kRounds = 7;

// `lines` lines of a hundred characters; `occurrences` of them, spread over
// the text, say "damage", the others "wounds".
std::wstring TooltipText(int lines, int occurrences)
{
    const int every = lines / occurrences;
    std::wstring text;
    for (int line = 0; line < lines; ++line) {
        wchar_t number[8];
        swprintf(number, 8, L"%05d", line);
        const std::size_t lineStart = text.size();
        text += L"Line ";
        text += number;
        text += line % every == 0 && line / every < occurrences ? L": deals damage" : L": deals wounds";
        text += L" to nearby enemy units and slows them for a few seconds.";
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

void ToClipboard(HWND owner, const std::wstring &text)
{
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t *>(GlobalLock(memory)));
    GlobalUnlock(memory);
    OpenClipboard(owner);
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

// A key with Ctrl held, as the box gets it.
void ControlKey(HWND edit, WPARAM key)
{
    BYTE keys[256] {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SendMessageW(edit, WM_KEYDOWN, key, 1);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
}

void Fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

double Milliseconds(const std::function<void()> &run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// An edit control made as the box is, at its size and in its font, in a
// window of its own beside the program's, which it neither covers nor is
// covered by: what the edit control alone costs. Destroying it destroys its
// window.
HWND BareEditLike(HWND memo)
{
    RECT box {};
    GetWindowRect(memo, &box);
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    const HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, box.right + 40, box.top, width,
        height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    const HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
        WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, 0, 0, width, height, window, nullptr,
        GetModuleHandleW(nullptr), nullptr);
    SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
    SendMessageW(edit, WM_SETFONT, static_cast<WPARAM>(SendMessageW(memo, WM_GETFONT, 0, 0)), FALSE);
    return edit;
}

// Destroys what BareEditLike made.
void DestroyBareEdit(HWND edit)
{
    DestroyWindow(GetParent(edit));
}

// What a step took, and what the bare edit control took for its result, in
// each round.
struct Timed {
    std::vector<double> step;
    std::vector<double> floor;

    void Print(const char *what, const char *floorWhat) const
    {
        std::vector<double> shares;
        for (std::size_t round = 0; round < step.size(); ++round)
            shares.push_back(100 * (step[round] - floor[round]) / step[round]);
        std::printf("  %-8s %8.1f ms, %s %8.1f ms: the box's share %5.1f %% of the step\n", what, Median(step),
            floorWhat, Median(floor), Median(shares));
    }
};

// Each round times a paste, a command, its undo and its redo, one after the
// other, each followed by WM_SETTEXT of its result in the bare edit
// control, so that the machine's ups and downs touch all alike; the shares
// are the medians of each round's own.
void TimeCommand(TForm1 &form, int lines, int occurrences, int rounds)
{
    const HWND memo = form.control("Memo1");
    const HWND rot = form.control("Button1");
    const HWND bare = BareEditLike(memo);
    const std::wstring text = TooltipText(lines, occurrences);
    const std::u16string colored = markup::ColorizeText(form1::Utf16(text), u"damage", u"FFFF0000");
    const std::wstring coloredText(form1::FromUtf16<std::wstring_view>(colored));
    const auto putBack = [&] {
        SetWindowTextW(memo, text.c_str());
        SendMessageW(memo, EM_SETSEL, 0, 0);
    };
    // WM_SETTEXT of `result` in the bare control, which held `before`; or,
    // for a paste, its own paste of the clipboard over its whole text.
    const auto floor = [bare](const std::wstring &before, const std::wstring &result) {
        SetWindowTextW(bare, before.c_str());
        return Milliseconds([&] { SetWindowTextW(bare, result.c_str()); });
    };
    const auto pasteFloor = [bare, &text] {
        SetWindowTextW(bare, text.c_str());
        SetFocus(bare);
        SendMessageW(bare, EM_SETSEL, 0, -1);
        return Milliseconds([&] { SendMessageW(bare, WM_PASTE, 0, 0); });
    };
    putBack();
    // "damage" on the first line, taken by a mouse release over the box.
    SendMessageW(memo, EM_SETSEL, 18, 24);
    SendMessageW(memo, WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1), 0);
    if (form.selection() != L"damage")
        Fail("the selection did not reach the window");
    ToClipboard(form.handle(), coloredText);

    Timed paste, command, undo, redo;
    for (int round = 0; round < rounds; ++round) {
        putBack();
        // Each pastes with the keyboard in it, as the user's paste does.
        SetFocus(memo);
        SendMessageW(memo, EM_SETSEL, 0, -1);
        paste.step.push_back(Milliseconds([&] { SendMessageW(memo, WM_PASTE, 0, 0); }));
        if (WindowText(memo) != coloredText)
            Fail("the paste did not give the pasted text");
        paste.floor.push_back(pasteFloor());
        putBack();
        command.step.push_back(Milliseconds([&] { SendMessageW(rot, BM_CLICK, 0, 0); }));
        if (WindowText(memo) != coloredText)
            Fail("the colour command did not colour every occurrence");
        command.floor.push_back(floor(text, coloredText));
        undo.step.push_back(Milliseconds([&] { ControlKey(memo, 'Z'); }));
        if (WindowText(memo) != text)
            Fail("undo did not take the command back");
        undo.floor.push_back(floor(coloredText, text));
        redo.step.push_back(Milliseconds([&] { ControlKey(memo, 'Y'); }));
        if (WindowText(memo) != coloredText)
            Fail("redo did not bring the command back");
        redo.floor.push_back(floor(text, coloredText));
    }
    DestroyBareEdit(bare);

    std::printf("%zu characters, %d occurrences, median of %d rounds:\n", text.size(), occurrences, rounds);
    paste.Print("paste", "the bare control's own paste");
    command.Print("command", "WM_SETTEXT of its result     ");
    undo.Print("undo", "WM_SETTEXT of its result     ");
    redo.Print("redo", "WM_SETTEXT of its result     ");
}

// What the box does for each of the two ways, in an edit control of its own:
// a command's tag ends put in one by one, against replacing the whole text;
// each change with the memory check before it and the box's copy of the
// text following it. Where the two cost the same decides kTagEndsInPlace.
void TimeCrossover(HWND memo)
{
    const HWND edit = BareEditLike(memo);
    // Not painted while it changes, as the box is not.
    SendMessageW(edit, WM_SETREDRAW, FALSE, 0);
    std::printf("The box's two ways, 1 MB: tag ends put in one by one, against the whole text replaced\n");
    for (const int occurrences : {2, 4, 8, 16, 32}) {
        const std::wstring text = TooltipText(10'000, occurrences);
        const markup::ColorCommand<char16_t> command(form1::Utf16(text), u"damage", u"FFFF0000");
        std::wstring copy;
        const auto putBack = [&] {
            SetWindowTextW(edit, text.c_str());
            copy = text;
        };
        const double inPlace = MedianMilliseconds(putBack, [&] {
            for (std::size_t i = 0; i < command.tagEndCount(); ++i) {
                const auto tagEnd = command.tagEnd(i);
                const std::wstring end(form1::FromUtf16<std::wstring_view>(tagEnd.text));
                copy.reserve(copy.size() + end.size());
                if (!HeapHasRoom(BlocksForChange(copy.size() + end.size(), 0, true)))
                    Fail("no memory for a tag end");
                SendMessageW(edit, EM_SETSEL, tagEnd.position, static_cast<LPARAM>(tagEnd.position));
                SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(end.c_str()));
                copy.insert(tagEnd.position, end);
            }
        });
        const double whole = MedianMilliseconds(putBack, [&] {
            std::wstring colored = form1::FromUtf16<std::wstring>(command.Apply(form1::Utf16(copy)));
            if (!HeapHasRoom(BlocksForChange(colored.size(), copy.size(), true)))
                Fail("no memory for the whole text");
            SetWindowTextW(edit, colored.c_str());
            copy.swap(colored);
        });
        const double perTagEnd = inPlace / static_cast<double>(command.tagEndCount());
        std::printf("  %5zu tag ends: one by one %8.1f ms (%.2f ms each), whole text %8.1f ms, alike at %.0f\n",
            command.tagEndCount(), inPlace, perTagEnd, whole, whole / perTagEnd);
    }
    DestroyBareEdit(edit);
}

// A double click on "damage" in the middle of a tooltip that is one line of
// 20,000 characters, the longest line that the contract gives the box under
// Wine, against one at the same place in a plain edit control of the box's
// size and font, which marks a run of anything but blanks by its own rule.
// Each round times a hundred double clicks in each, one after the other.
void TimeDoubleClick(TForm1 &form)
{
    const HWND memo = form.control("Memo1");
    const HWND plain = BareEditLike(memo);
    std::wstring line;
    while (line.size() < 20'000)
        line += L"Deals |cffffcc00150|r damage to nearby enemy units. ";
    const std::size_t middle = line.find(L"damage", line.size() / 2);
    // The point on the "m" of that "damage", in sight.
    const auto show = [&](HWND edit) {
        SetWindowTextW(edit, line.c_str());
        SendMessageW(edit, EM_SETSEL, middle, static_cast<LPARAM>(middle));
        SendMessageW(edit, EM_SCROLLCARET, 0, 0);
        const LRESULT at = SendMessageW(edit, EM_POSFROMCHAR, middle + 2, 0);
        return MAKELPARAM(static_cast<short>(LOWORD(at)) + 2, static_cast<short>(HIWORD(at)) + 4);
    };
    const LPARAM onMemo = show(memo);
    const LPARAM onPlain = show(plain);
    const auto doubleClicks = [](HWND edit, LPARAM at) {
        for (int click = 0; click < 100; ++click) {
            SendMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessageW(edit, WM_LBUTTONUP, 0, at);
            SendMessageW(edit, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
            SendMessageW(edit, WM_LBUTTONUP, 0, at);
        }
    };
    std::vector<double> box, edit, boxToEdit;
    for (int round = 0; round < kRounds; ++round) {
        box.push_back(Milliseconds([&] { doubleClicks(memo, onMemo); }) / 100);
        edit.push_back(Milliseconds([&] { doubleClicks(plain, onPlain); }) / 100);
        boxToEdit.push_back(box.back() / edit.back());
    }
    if (form.selection() != L"damage")
        Fail("the double click did not mark \"damage\"");
    std::printf("A double click in a line of %zu characters, median of %d rounds:\n", line.size(), kRounds);
    std::printf("  in a plain edit control:     %8.3f ms\n", Median(edit));
    std::printf("  in the box:                  %8.3f ms (%.2f x the plain one)\n", Median(box), Median(boxToEdit));
    DestroyBareEdit(plain);
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    TForm1 form;
    form.show();
    TimeCommand(form, 10'000, 3, kRounds);
    TimeCommand(form, 10'000, 10'000, kRounds);
    TimeCommand(form, 50'000, 50'000, 3);
    TimeCrossover(form.control("Memo1"));
    TimeDoubleClick(form);
    return 0;
}
