#include "form_driver.h"

#include "ui/german_texts.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QClipboard>
#include <QColorDialog>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QtMath>

namespace {

QString ToQString(std::u16string_view text)
{
    return form1::FromUtf16<QString>(text);
}

// A double click as a window system delivers it: a click, late enough after
// any earlier one, then a second press that comes as a double click, and its
// release, where the mouse has moved to `release`.
void DoubleClickAt(QWidget *widget, QPoint point, std::optional<QPoint> release = std::nullopt)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, point, QApplication::doubleClickInterval() + 1);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, point);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, point);
    // The move comes while the second press is still held, so the box sees a drag that starts from
    // the double click.
    if (release)
        QTest::mouseMove(widget, *release);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, release.value_or(point));
}

Qt::MouseButton ToQt(contract::MouseButton button)
{
    switch (button) {
    case contract::MouseButton::Left:
        return Qt::LeftButton;
    case contract::MouseButton::Right:
        return Qt::RightButton;
    case contract::MouseButton::Middle:
        return Qt::MiddleButton;
    case contract::MouseButton::Back:
        return Qt::BackButton;
    case contract::MouseButton::Forward:
        return Qt::ForwardButton;
    }
    // The switch has no default, so that a compiler can warn when an enumerator is left out; this
    // return serves only values outside the enumeration.
    return Qt::NoButton;
}

} // namespace

FormDriver::FormDriver()
{
    // Error boxes are modal: they are closed from within their own event
    // loop, where this timer goes on.
    QObject::connect(&errorBoxes_, &QTimer::timeout, [this] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // On most ticks there is no box, or a modal window of another kind such as the colour
        // dialog, which is left to whoever waits for it.
        if (box == nullptr || !box->isVisible())
            return;
        const bool errorBox
            = box->icon() == QMessageBox::Critical && box->windowTitle() == QString::fromUtf8(form1::kErrorCaption);
        // A box without the window for its parent opens in the middle of
        // the screen, away from the window.
        const bool overTheWindow = box->parentWidget() == form.get();
        // A box of the wrong kind or in the wrong place gets a prefix, so a test that compares the
        // plain message fails and shows why.
        errors_.push_back(std::string(errorBox ? "" : "not an error box: ")
            + (overTheWindow ? "" : "not over the window: ") + box->text().toStdString());
        box->accept();
    });
    // The timer runs for the driver's whole life, not only around a click, so a box that opens at
    // any time is closed some 10 ms later instead of blocking the test.
    errorBoxes_.start(10);
}

void FormDriver::StartWindow(form1::Services services)
{
    // The old box is destroyed with its window when `form` is assigned, so the pointer is cleared
    // before that and cannot outlast it.
    memo = nullptr;
    form = std::make_unique<TForm1>(std::move(services));
    form->show();
    QApplication::setActiveWindow(form.get());
    memo = form->findChild<TMemo *>(QStringLiteral("Memo1"));
    QVERIFY2(memo != nullptr, "the box, Memo1");
    // A scroll area paints its contents on its viewport, so the paint events to watch for arrive
    // there and not at the box.
    memo->viewport()->installEventFilter(this);
    memo->setFocus();
    // Painted from here on, as a window on the screen is.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

bool FormDriver::shown() const
{
    // This can wait, handling events, until the window is exposed or Qt Test's timeout ends; it is
    // not a mere look at a flag.
    return QTest::qWaitForWindowExposed(form.get()) && memo != nullptr;
}

std::u16string FormDriver::Text() const
{
    return std::u16string(form1::Utf16(memo->Text()));
}

std::u16string FormDriver::Selection() const
{
    return std::u16string(form1::Utf16(form->selection()));
}

contract::BoxState FormDriver::State() const
{
    const QTextCursor cursor = memo->textCursor();
    // The top line, found where a click at the top of the box would go.
    const QTextCursor top = memo->cursorForPosition(QPoint(0, memo->fontMetrics().height() / 2 + 2));
    // A block can be wrapped into several layout lines, and the top one need not be its first.
    // With a block at 100 of length 41, whose lines start at 0 and 30, the second line spans 130
    // to 141, where the block's end counts its break.
    const QTextBlock block = top.block();
    const QTextLayout *layout = block.layout();
    const int line = layout->lineForTextPosition(top.positionInBlock()).lineNumber();
    const int topLineStart = block.position() + layout->lineAt(line).textStart();
    const int topLineEnd = line + 1 < layout->lineCount() ? block.position() + layout->lineAt(line + 1).textStart()
                                                          : block.position() + block.length();

    QTextCursor topLine(memo->document());
    topLine.setPosition(topLineStart);
    const QRect caret = memo->cursorRect();
    const QRect view = memo->viewport()->rect();
    // The whole caret has to be in view; one cut off at an edge does not count.
    const bool visible = view.contains(caret);
    // The caret counts as being at the bottom when no further line of its height fits below it: in
    // a view 200 high, a caret 16 high whose bottom is at 184 gives 200, which is just enough.
    return {
        static_cast<std::size_t>(cursor.anchor()),
        static_cast<std::size_t>(cursor.position()),
        static_cast<std::size_t>(topLineStart),
        static_cast<std::size_t>(topLineEnd),
        memo->cursorRect(topLine).top(),
        visible,
        visible && caret.bottom() + caret.height() >= view.height(),
        // The offscreen platform activates no window when a dialog closes;
        // the window's focus is where the keyboard goes once it is active.
        form->focusWidget() == memo,
    };
}

bool FormDriver::WaitCursorShown() const
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

bool FormDriver::BoxPaintedUnderWaitCursor()
{
    // Reading clears the flag, so each call tells of the paints since the call before it.
    return std::exchange(paintedUnderWaitCursor_, false);
}

bool FormDriver::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Paint && WaitCursorShown())
        paintedUnderWaitCursor_ = true;
    // The event is only watched: returning true would keep the viewport from painting.
    return false;
}

void FormDriver::Paste(std::u16string_view text)
{
    memo->setFocus();
    memo->selectAll();
    // The text replaces the marked whole, without the clipboard and without any key or mouse event
    // reaching the box.
    memo->insertPlainText(ToQString(text));
}

void FormDriver::Type(std::u16string_view text)
{
    QTest::keyClicks(memo, ToQString(text));
}

void FormDriver::ScrollTo(std::size_t position)
{
    // From the end of the text, the box scrolls up just far enough to show
    // the caret: its line comes to the top.
    memo->moveCursor(QTextCursor::End);
    // A position that is already in view at the end of the text leaves the view where it is, so
    // its line then does not come to the top.
    QTextCursor cursor(memo->document());
    cursor.setPosition(static_cast<int>(position));
    memo->setTextCursor(cursor);
    memo->ensureCursorVisible();
}

QPoint FormDriver::pointAt(int position) const
{
    QTextCursor cursor(memo->document());
    cursor.setPosition(position);
    // The point is in viewport coordinates and holds only until the box scrolls or lays its text
    // out anew.
    return memo->cursorRect(cursor).center();
}

void FormDriver::MarkWithMouse(std::size_t from, std::size_t to)
{
    QWidget *viewport = memo->viewport();
    // Both points are taken before the press, from one and the same view; both positions should be
    // in view for the mouse to land on them.
    const QPoint start = pointAt(static_cast<int>(from));
    const QPoint end = pointAt(static_cast<int>(to));
    QTest::mousePress(viewport, Qt::LeftButton, {}, start, QApplication::doubleClickInterval() + 1);
    QTest::mouseMove(viewport, end);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
}

void FormDriver::MarkWithKeyboard(std::size_t anchor, std::size_t caret)
{
    QTextCursor cursor(memo->document());
    cursor.setPosition(static_cast<int>(anchor));
    // The caret may lie before the anchor, which gives a marking made backwards.
    cursor.setPosition(static_cast<int>(caret), QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
}

void FormDriver::clickWith(Qt::MouseButton button, QPoint where)
{
    // The right button opens a context menu, which is closed once it is open.
    QTimer::singleShot(0, [] {
        // After other buttons there is usually no popup, and nothing happens. The timer is set
        // before the press, because a menu with an event loop of its own would hold the press
        // until it closes.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    QTest::mousePress(memo->viewport(), button, {}, where, QApplication::doubleClickInterval() + 1);
    QTest::mouseRelease(memo->viewport(), button, {}, where);
}

void FormDriver::ClickInBox(contract::MouseButton button)
{
    clickWith(ToQt(button), memo->viewport()->rect().center());
}

QPoint FormDriver::pointOn(std::size_t position, contract::Side side) const
{
    // The half next to `position` is, for the character before it, its
    // glyph's trailing half: its right half, or its left in right-to-left
    // text.
    const bool before = side == contract::Side::Before;
    const std::optional<Glyph> glyph = glyphOf(before ? position - 1 : position);
    if (!glyph) {
        qWarning("no glyph for the character %s position %zu", before ? "before" : "at", position);
        return {};
    }
    const int quarter = std::max(1, glyph->width / 4);
    return {glyph->left + (before != glyph->rightToLeft ? glyph->width - quarter : glyph->width / 4), glyph->middle};
}

void FormDriver::DoubleClickInBox(std::size_t position, contract::Side side)
{
    DoubleClickAt(memo->viewport(), pointOn(position, side));
}

void FormDriver::DoubleClickAndDrag(std::size_t position, std::size_t to)
{
    DoubleClickAt(memo->viewport(), pointOn(position, contract::Side::Before), pointOn(to, contract::Side::Before));
}

std::optional<FormDriver::Glyph> FormDriver::glyphOf(std::size_t position) const
{
    // Where Qt's layout puts the glyphs of the characters, in their visual
    // order (QTextLine::glyphRuns). glyphRuns gives each character of a
    // ligature the ligature's glyph and a share of its room, in right-to-left
    // text on the wrong side of it (Qt 6.4).
    const QTextBlock block = memo->document()->findBlock(static_cast<int>(position));
    const QTextLayout *layout = block.layout();
    int at = static_cast<int>(position) - block.position();
    if (at >= block.length() - 1)
        return std::nullopt;
    if (!layout->isValidCursorPosition(at))
        at = layout->previousCursorPosition(at);
    const QTextLine line = layout->lineForTextPosition(at);
    const auto glyphsAt = [&](int start) { return line.glyphRuns(start, layout->nextCursorPosition(start) - start); };
    const QList<QGlyphRun> glyphs = glyphsAt(at);
    if (glyphs.isEmpty())
        return std::nullopt;
    while (at > line.textStart() && glyphsAt(layout->previousCursorPosition(at)) == glyphs)
        at = layout->previousCursorPosition(at);
    int end = layout->nextCursorPosition(at);
    while (end < line.textStart() + line.textLength() && glyphsAt(end) == glyphs)
        end = layout->nextCursorPosition(end);
    QRectF box;
    for (const QGlyphRun &run : line.glyphRuns(at, end - at))
        box |= run.boundingRect();
    // The layout's x is the viewport's but for the box's sideways scroll
    // (none, where it wraps its lines). A glyph whose edges fall inside
    // pixels takes the column where it starts, and leaves the one where it
    // ends to the glyph after it.
    const qreal scrolled = memo->horizontalScrollBar()->value();
    QTextCursor cursor(memo->document());
    cursor.setPosition(block.position() + at);
    const int left = qFloor(box.left() - scrolled);
    return Glyph {static_cast<std::size_t>(block.position() + at), left, qFloor(box.right() - scrolled) - left,
        memo->cursorRect(cursor).center().y(), glyphs.front().isRightToLeft()};
}

int FormDriver::GlyphWidth(std::size_t position) const
{
    const std::optional<Glyph> glyph = glyphOf(position);
    return glyph && glyph->start == position ? glyph->width : 0;
}

void FormDriver::DoubleClickOnGlyph(std::size_t position, int column)
{
    const std::optional<Glyph> glyph = glyphOf(position);
    QVERIFY2(glyph && glyph->start == position && column >= 0 && column < glyph->width, "a column of a glyph");
    DoubleClickAt(memo->viewport(), QPoint(glyph->left + column, glyph->middle));
}

void FormDriver::SelectAllWithKeys()
{
    QTest::keySequence(memo, QKeySequence::SelectAll);
}

void FormDriver::PutOnClipboard(std::u16string_view text)
{
    QGuiApplication::clipboard()->setText(ToQString(text));
}

void FormDriver::DoubleClick(std::string_view button)
{
    auto *pushButton = form->findChild<QPushButton *>(QLatin1String(button));
    // A failed check returns from this method only; the test goes on, with the failure recorded.
    // The message is read up to a null character, so the name should come from a literal or the
    // like.
    QVERIFY2(pushButton, button.data());
    DoubleClickAt(pushButton, pushButton->rect().center());
}

void FormDriver::Click(std::string_view button)
{
    auto *pushButton = form->findChild<QPushButton *>(QLatin1String(button));
    QVERIFY2(pushButton, button.data());
    QTest::mouseClick(pushButton, Qt::LeftButton);
}

contract::ControlView FormDriver::Control(std::string_view name) const
{
    const auto *widget
        = form->findChild<QWidget *>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    if (widget == nullptr)
        return {};
    // A widget that is neither label nor button keeps an empty caption, and so a caption width of
    // 0.
    QString caption;
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        caption = label->text();
    else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        caption = button->text();
    const QRect bounds = widget->geometry();
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(widget));
    const QString accessibleName = accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
    // The bounds are relative to the widget's parent, and the pixel size is -1 for a font whose
    // size was set in points.
    return {{bounds.x(), bounds.y(), bounds.width(), bounds.height()}, caption.toStdString(),
        widget->fontMetrics().horizontalAdvance(caption), widget->font().family().toStdString(),
        widget->font().pixelSize(), accessibleName.toStdString()};
}

std::string FormDriver::FocusedControl() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus != nullptr ? focus->objectName().toStdString() : std::string();
}

void FormDriver::PressTab(bool shift)
{
    // Qt reports Shift+Tab as a key of its own, Backtab, with Shift still held. Some widget must
    // have the focus, as the key is sent to it.
    if (shift)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

void FormDriver::Press(std::string_view button, contract::Key key)
{
    auto *pushButton = form->findChild<QPushButton *>(QLatin1String(button));
    QVERIFY2(pushButton, button.data());
    // The focus is set first, as it would be for a user who reached the button with the keyboard.
    pushButton->setFocus();
    QTest::keyClick(pushButton, key == contract::Key::Space ? Qt::Key_Space : Qt::Key_Return);
}

void FormDriver::PressOn(std::string_view control, const contract::Chord &chord)
{
    auto *widget
        = form->findChild<QWidget *>(QString::fromUtf8(control.data(), static_cast<qsizetype>(control.size())));
    QVERIFY2(widget, control.data());
    if (!widget->hasFocus())
        widget->setFocus();
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ControlModifier, chord.control);
    modifiers.setFlag(Qt::ShiftModifier, chord.shift);
    modifiers.setFlag(Qt::AltModifier, chord.alt);
    const auto key = [&chord] {
        switch (chord.key) {
        case contract::NamedKey::Letter:
            return static_cast<Qt::Key>(Qt::Key_A + (chord.letter - 'A'));
        case contract::NamedKey::Insert:
            return Qt::Key_Insert;
        case contract::NamedKey::Backspace:
            return Qt::Key_Backspace;
        case contract::NamedKey::Delete:
            return Qt::Key_Delete;
        case contract::NamedKey::Enter:
            return Qt::Key_Return;
        case contract::NamedKey::Space:
            return Qt::Key_Space;
        case contract::NamedKey::Tab:
            // What Qt makes of Tab with Shift held.
            return chord.shift ? Qt::Key_Backtab : Qt::Key_Tab;
        case contract::NamedKey::Left:
            return Qt::Key_Left;
        case contract::NamedKey::Right:
            return Qt::Key_Right;
        }
        return Qt::Key_unknown;
    };
    QTest::keyClick(widget, key(), modifiers);
}

// The keys go to the window's focus, where the keyboard is once the window
// is active: the offscreen platform activates no window when an error box
// closes.
void FormDriver::Undo()
{
    QVERIFY(form->focusWidget());
    QTest::keySequence(form->focusWidget(), QKeySequence::Undo);
}

void FormDriver::Redo()
{
    QVERIFY(form->focusWidget());
    QTest::keySequence(form->focusWidget(), QKeySequence::Redo);
}

void FormDriver::PressInsert()
{
    QTest::keyClick(memo, Qt::Key_Insert);
}

// What an input method sends: the text as it is being composed, then the
// composed text to commit.
void FormDriver::CommitThroughInputMethod(std::u16string_view text)
{
    QInputMethodEvent composing(ToQString(text), {});
    QApplication::sendEvent(memo, &composing);
    // The second event has no composing text, which ends the composition, and its commit string is
    // what enters the document.
    QInputMethodEvent committed;
    committed.setCommitString(ToQString(text));
    QApplication::sendEvent(memo, &committed);
}

contract::UndoEntries FormDriver::ContextMenuUndoEntries()
{
    const QPoint at = memo->viewport()->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, memo->viewport()->mapToGlobal(at));
    QApplication::sendEvent(memo->viewport(), &request);
    // The menu is looked for after the event has been handled, so this relies on the box opening
    // it without waiting for it to close.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (menu == nullptr)
        return {false, false};
    const auto enabled = [menu](const char *name) {
        // An entry that the menu does not have counts as disabled.
        const auto *action = menu->findChild<QAction *>(QLatin1String(name));
        return action != nullptr && action->isEnabled();
    };
    // The entries are read before the menu is closed, since a menu may delete itself on closing.
    const contract::UndoEntries entries {enabled("edit-undo"), enabled("edit-redo")};
    menu->close();
    return entries;
}

contract::Rgb FormDriver::UsePalette(std::optional<contract::Rgb> answer)
{
    QColor start;
    // This is set up before the click, which does not return while the dialog runs its own loop.
    // The action writes to `start` by reference, so it has to run before this method ends.
    WhenModalOpens<QColorDialog>([&start, answer](QColorDialog *dialog) {
        start = dialog->currentColor();
        if (answer) {
            dialog->setCurrentColor(QColor(answer->red, answer->green, answer->blue));
            dialog->accept();
        } else {
            // Without an answer the dialog is cancelled; the colour it opened with is returned
            // either way.
            dialog->reject();
        }
    });
    Click("Button10");
    return {start.red(), start.green(), start.blue()};
}

std::vector<std::string> FormDriver::DrainErrors()
{
    // The list is handed over and left empty, so a message is reported once.
    return std::exchange(errors_, {});
}

QByteArray Described(const std::vector<std::string> &failures)
{
    // Each failure gets an indented line of its own, so "a" and "b" give "\n  a\n  b"; no failures
    // give an empty message.
    QByteArray described;
    for (const std::string &failure : failures)
        described += "\n  " + QByteArray::fromStdString(failure);
    return described;
}
