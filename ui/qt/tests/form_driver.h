#pragma once

#include "markup/colorize.h"
#include "memo.h"
#include "u_prog.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <memory>
#include <string_view>

// Made by each window test for the shared main: the object whose private
// slots are the test's functions.
std::unique_ptr<QObject> MakeTest();

// Closes the context menu that a right click opens, once it is open.
inline void WhenPopupOpensClose()
{
    QTimer::singleShot(0, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
}

// The window as the tests use it: typing, marking with the mouse, clicking.
class FormDriver {
public:
    explicit FormDriver(std::unique_ptr<TForm1> window = std::make_unique<TForm1>())
        : form(std::move(window))
    {
        form->show();
        memo = form->findChild<TMemo *>(QStringLiteral("Memo1"));
        memo->setFocus();
    }

    bool shown() const { return QTest::qWaitForWindowExposed(form.get()) && memo != nullptr; }

    QString text() const { return memo->text(); }

    void type(const QString &text) { QTest::keyClicks(memo, text); }

    // What a paste does, without going through the clipboard.
    void paste(const QString &text) { memo->insertPlainText(text); }

    // Where the caret goes for a click at the character position `position`.
    QPoint pointAt(int position) const
    {
        QTextCursor cursor(memo->document());
        cursor.setPosition(position);
        return memo->cursorRect(cursor).center();
    }

    // Drags with the left button from the character position `from` to `to`.
    void markWithMouse(int from, int to)
    {
        QWidget *viewport = memo->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, pointAt(from));
        QTest::mouseMove(viewport, pointAt(to));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, pointAt(to));
    }

    // Marks [from, to) with the keyboard and takes it with a right click,
    // which leaves the marking as it is.
    void markAndTake(int from, int to)
    {
        QTextCursor cursor(memo->document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        memo->setTextCursor(cursor);
        clickWith(Qt::RightButton, memo->viewport()->rect().center());
    }

    // Presses and releases `button` over the box at `where`, late enough after
    // any earlier click not to make a double click of it. The context menu
    // that the right button opens is closed again.
    void clickWith(Qt::MouseButton button, QPoint where)
    {
        WhenPopupOpensClose();
        QTest::mousePress(memo->viewport(), button, {}, where, QApplication::doubleClickInterval() + 1);
        QTest::mouseRelease(memo->viewport(), button, {}, where);
    }

    void click(const QString &button)
    {
        if (auto *pushButton = form->findChild<QPushButton *>(button))
            QTest::mouseClick(pushButton, Qt::LeftButton);
        else
            QFAIL(qPrintable(QStringLiteral("no button ") + button));
    }

    std::unique_ptr<TForm1> form;
    TMemo *memo = nullptr;
};

inline std::u16string_view Utf16(QStringView text)
{
    return {text.utf16(), static_cast<std::size_t>(text.size())};
}

// ColorizeText on the text as the box holds it. (QString::fromUtf16 would
// drop a byte order mark at the start.)
inline QString Colorized(const QString &text, const QString &selection, const QString &code)
{
    return QStringView(markup::ColorizeText(Utf16(text), Utf16(selection), Utf16(code))).toString();
}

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
