#pragma once

#include "memo.h"
#include "u_prog.h"
#include "ui/tests/window_contract.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <memory>

// Made by each window test for the shared main: the object whose private
// slots are the test's functions.
std::unique_ptr<QObject> MakeTest();

/*
 * The window as the tests use it: typing, marking with the mouse, clicking,
 * keys, as Qt Test sends them. Error boxes are closed as they open, and
 * their messages kept for DrainErrors().
 */
class FormDriver : public QObject, public contract::WindowDriver {
public:
    FormDriver();

    void StartWindow(form1::Services services = {}) override;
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
    void PutOnClipboard(std::u16string_view text) override;
    void Click(std::string_view button) override;
    void DoubleClick(std::string_view button) override;
    void Press(std::string_view button, contract::Key key) override;
    void PressOn(std::string_view control, const contract::Chord &chord) override;
    void Undo() override;
    void Redo() override;
    void PressInsert() override;
    void CommitThroughInputMethod(std::u16string_view text) override;
    contract::UndoEntries ContextMenuUndoEntries() override;
    contract::Rgb UsePalette(std::optional<contract::Rgb> answer) override;
    std::vector<std::string> DrainErrors() override;

    // Whether the window is on the screen.
    bool shown() const;
    // Where the caret goes for a click at the character position `position`.
    QPoint pointAt(int position) const;
    // A point on the character on `side` of `position`, on its half next to
    // `position`.
    QPoint pointOn(std::size_t position, contract::Side side) const;
    // A glyph as Qt lays it out: the character that it starts at, its
    // `width` pixel columns in the viewport from `left`, the middle of its
    // line, and whether its text runs right to left.
    struct Glyph {
        std::size_t start;
        int left;
        int width;
        int middle;
        bool rightToLeft;
    };
    // The glyph that draws the character at `position`, where one does: a
    // character with its marks and joiners (an emoji family) is one glyph,
    // and so is a ligature of several.
    std::optional<Glyph> glyphOf(std::size_t position) const;
    // Presses and releases `button` over the box at `where`, late enough after
    // any earlier click not to make a double click of it. The context menu
    // that the right button opens is closed again.
    void clickWith(Qt::MouseButton button, QPoint where);

    std::unique_ptr<TForm1> form;
    TMemo *memo = nullptr;

private:
    bool eventFilter(QObject *watched, QEvent *event) override;

    QTimer errorBoxes_;
    bool paintedUnderWaitCursor_ = false;
    std::vector<std::string> errors_;
};

// Runs `action` on the modal dialog (colour dialog, message box) that opens
// next. A dialog that the action leaves open, because a check in it failed, is
// closed, so that the test fails rather than waits.
template <typename Dialog, typename Action> void WhenModalOpens(Action action)
{
    QTimer::singleShot(0, [action] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<Dialog *>(modal);
        const auto check = [&] {
            QVERIFY2(dialog, modal ? modal->metaObject()->className() : "no modal window");
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            action(dialog);
        };
        check();
        if (auto *open = qobject_cast<QDialog *>(modal); open && open->isVisible())
            open->reject();
    });
}

// The failures of a contract case as one message.
QByteArray Described(const std::vector<std::string> &failures);
