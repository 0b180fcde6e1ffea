#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>

// The mouse buttons that a release over the text box is reported for.
enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// The text box: a multi-line edit control that wraps long lines, takes Enter
// as a line break and leaves Tab to the dialog keys, and that reports the
// release of any mouse button over it. Its text is UTF-16, with "\r\n"
// between lines.
class TMemo {
public:
    // Called when a mouse button is released over the box, after the box has
    // handled the release: `keys` are the MK_* flags, `position` is in the
    // box's client coordinates.
    using MouseUpHandler = std::function<void(TMouseButton button, WPARAM keys, POINT position)>;

    // Maps a position in the text before a change to where it lands after it.
    using PositionMap = std::function<std::size_t(std::size_t position)>;

    TMemo() = default;
    TMemo(const TMemo &) = delete;
    TMemo &operator=(const TMemo &) = delete;

    // Makes the box as the child `id` of `parent`.
    void Create(HWND parent, int id, MouseUpHandler onMouseUp);

    HWND handle() const { return handle_; }

    std::wstring Text() const;
    // The marked text; empty where nothing is marked.
    std::wstring SelectedText() const;

    // Puts `after` in place of the whole text, `before`, as one edit, which
    // undo takes back in one step. The marking and the view stay with the
    // text around them, as `moved` maps the old positions to the new. Throws
    // std::bad_alloc, with `before` in the box, where the box cannot take
    // `after`.
    void ReplaceAll(const std::wstring &before, const std::u16string &after, const PositionMap &moved);

private:
    static LRESULT CALLBACK SubclassProc(
        HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR self);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    HWND handle_ = nullptr;
    MouseUpHandler onMouseUp_;
};
