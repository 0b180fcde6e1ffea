/*
 * Tests the Qt form from its layout and tab order to its colour commands, clipboard, undo, colour
 * dialog and error box. The tests act through FormDriver with simulated keys and mouse, then read
 * the form and memo directly. Much rests on one piece of state: a mouse release in the box makes
 * the form remember the marked text, and a colour button later tags each case-sensitive match of
 * it, whatever is marked by then. Modal dialogs are answered by a handler that is set up before
 * the click that opens them.
 */
#include "markup/color_code.h"
#include "ui/application.h"
#include "ui/desktop_colors.h"
#include "ui/u_prog.h"

#include "form_driver.h"

#include <QClipboard>
#include <QColorDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

namespace {

// FF for full opacity, then red, green and blue, as the command writes it after |c.
const QString kRed = QStringLiteral("FFFF0000");

} // namespace

// A slot whose name ends in _data supplies the rows for the test of the same name. Most row names
// here are also object names, which the tests read back with currentDataTag to find the control or
// button.
class TestForm1 : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void window();
    void tabOrder();

    void presets_data();
    void presets();
    void mouseReleaseRemembersSelection_data();
    void mouseReleaseRemembersSelection();
    void keyboardSelectionIsNotRemembered();
    void repeatNests();
    void editedTextNoLongerHoldingSelection();
    void emptySelectionLeavesText();
    void multiLineSelection_data();
    void multiLineSelection();
    void keepsEveryCharacter_data();
    void keepsEveryCharacter();
    void copyKeepsEveryCharacter();
    void undoAndRedo();
    void palette_data();
    void palette();
    void paletteStartsFromLastConfirmedColour();
    void failureKeepsText();
    void systemColorsComeFromThePalette();
    void qtDialogsSpeakTheDesktopsLanguage();

private:
    void type(const QString &text);
    void paste(const QString &text);
    void markWithMouse(int from, int to);
    void click(const char *button);
    QString boxText() const { return memo->text(); }

    // Owns the window. The two pointers below lead into it and have to be set again whenever the
    // driver is replaced.
    std::unique_ptr<FormDriver> driver;
    TForm1 *form = nullptr;
    TMemo *memo = nullptr;
};

void TestForm1::init()
{
    driver = std::make_unique<FormDriver>();
    QVERIFY(driver->shown());
    form = driver->form.get();
    memo = driver->memo;
}

void TestForm1::cleanup()
{
    // Destroys the form and memo that the raw pointers refer to. They are not used again until
    // init has set them for the next test.
    driver.reset();
}

void TestForm1::type(const QString &text)
{
    driver->type(text);
}

void TestForm1::paste(const QString &text)
{
    driver->paste(text);
}

// Accepts the ends in either order, for a drag to the right or to the left. A failed QCOMPARE
// returns from this helper only, so the calling test still runs on, already marked as failed.
void TestForm1::markWithMouse(int from, int to)
{
    driver->markWithMouse(from, to);
    QCOMPARE(memo->textCursor().selectionStart(), std::min(from, to));
    QCOMPARE(memo->textCursor().selectionEnd(), std::max(from, to));
}

void TestForm1::click(const char *button)
{
    driver->click(QLatin1String(button));
}

void TestForm1::layout_data()
{
    // The geometry is in pixels relative to the form. The small buttons stand 80 apart: 75 wide
    // with a gap of 5.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry");

    QTest::newRow("Label2") << "Text:" << QRect(8, 8, 24, 13);
    QTest::newRow("Memo1") << "" << QRect(8, 24, 233, 89);
    QTest::newRow("Button10") << "Farbe aus Palette" << QRect(8, 120, 233, 25);
    QTest::newRow("Button1") << "Rot" << QRect(8, 152, 75, 25);
    QTest::newRow("Button2") << "Blau" << QRect(88, 152, 75, 25);
    QTest::newRow("Button3") << "Teal" << QRect(168, 152, 75, 25);
    QTest::newRow("Button4") << "Lila" << QRect(8, 184, 75, 25);
    QTest::newRow("Button5") << "Gelb" << QRect(88, 184, 75, 25);
    QTest::newRow("Button6") << "Orange" << QRect(168, 184, 75, 25);
    QTest::newRow("Label1") << "vom Glintmark-Team" << QRect(72, 216, 106, 13);
}

void TestForm1::layout()
{
    QFETCH(QString, text);
    QFETCH(QRect, geometry);

    auto *control = form->findChild<QWidget *>(QLatin1String(QTest::currentDataTag()));
    QVERIFY(control);
    QCOMPARE(control->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(control->font().pixelSize(), 11);
    if (auto *label = qobject_cast<QLabel *>(control)) {
        QCOMPARE(label->text(), text);
        // A label grows to show its whole text, from its place.
        QCOMPARE(label->pos(), geometry.topLeft());
        QCOMPARE(label->height(), geometry.height());
        QVERIFY(label->width() >= geometry.width());
        // The size hint is what the label needs for its text in the current font, so this catches
        // a caption that is cut off even if the layout width is kept.
        QVERIFY(label->width() >= label->sizeHint().width());
        QVERIFY(form->rect().contains(label->geometry()));
    } else if (auto *button = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(button->text(), text);
        QCOMPARE(button->geometry(), geometry);
        // Leaves more than 8 pixels beside the caption: on a button 75 wide the text must be
        // narrower than 67.
        QVERIFY(button->fontMetrics().horizontalAdvance(text) < geometry.width() - 8);
    } else {
        QCOMPARE(memo->text(), text);
        QCOMPARE(control->geometry(), geometry);
    }
}

void TestForm1::window()
{
    QCOMPARE(form->windowTitle(), QStringLiteral("Warcraft III - Glintmark - b2"));
    QCOMPARE(form->size(), QSize(250, 240));
    // Minimum and maximum equal to the size mean that the user can't resize the window.
    QCOMPARE(form->minimumSize(), QSize(250, 240));
    QCOMPARE(form->maximumSize(), QSize(250, 240));
    QCOMPARE(form->geometry().topLeft(), QPoint(320, 120));
    QVERIFY(form->findChild<QColorDialog *>(QStringLiteral("ColorDialog1")));
    QVERIFY(form->selection().isEmpty());
    QVERIFY(!form->windowIcon().isNull());
}

void TestForm1::tabOrder()
{
    const QStringList expected
        = {"Memo1", "Button10", "Button1", "Button2", "Button3", "Button4", "Button5", "Button6"};
    QStringList order;
    QWidget *widget = memo;
    // The focus chain is a ring that also holds widgets which Tab skips, hence the filter. The
    // loop tests at its end because it starts on the memo and stops on coming back to it.
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != memo);
    QCOMPARE(order, expected);

    // Tab leaves the text box rather than typing a tab into it.
    QTest::keyClick(memo, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Button10"));
}

void TestForm1::presets_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("Button1") << "FFFF0000";
    QTest::newRow("Button2") << "FF0000FF";
    QTest::newRow("Button3") << "FF00FFFF";
    QTest::newRow("Button4") << "FFFF00FF";
    QTest::newRow("Button5") << "FFFFFF00";
    QTest::newRow("Button6") << "FFFF8800";
}

void TestForm1::presets()
{
    QFETCH(QString, code);
    type(QStringLiteral("Deals damage. Damage, damage!"));
    markWithMouse(6, 12);
    QCOMPARE(form->selection(), QStringLiteral("damage"));

    click(QTest::currentDataTag());
    // Both %1 take the same code. Damage with a capital is a different word to the search and
    // stays as it is.
    QCOMPARE(boxText(), QStringLiteral("Deals |c%1damage|r. Damage, |c%1damage|r!").arg(code));
    // The form keeps its own copy of the marked text. It outlives the marking in the box, which
    // the new text removes, so another button can be clicked straight away.
    QCOMPARE(form->selection(), QStringLiteral("damage"));
    // As after any new text: the caret at the start, nothing marked.
    QCOMPARE(memo->textCursor().position(), 0);
    QVERIFY(!memo->textCursor().hasSelection());
}

void TestForm1::mouseReleaseRemembersSelection_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QString>("expected");
    // A left click marks nothing; the right and middle buttons leave the
    // keyboard's selection in place, and their release takes it.
    QTest::newRow("left") << Qt::LeftButton << QString();
    QTest::newRow("right") << Qt::RightButton << QStringLiteral("bar");
    QTest::newRow("middle") << Qt::MiddleButton << QStringLiteral("bar");
}

void TestForm1::mouseReleaseRemembersSelection()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QString, expected);
    type(QStringLiteral("foo bar"));
    // Makes the form remember foo first, so that a release which failed to take the new marking
    // would be noticed.
    markWithMouse(0, 3);
    QCOMPARE(form->selection(), QStringLiteral("foo"));
    QTest::keyClick(memo, Qt::Key_End);
    // From the end of the text, three steps left with Shift held mark bar without any mouse
    // release.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(memo, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(memo->selectedText(), QStringLiteral("bar"));

    driver->clickWith(button, memo->viewport()->rect().center());
    QCOMPARE(form->selection(), expected);
    // Would also reveal a middle click that pasted into the box.
    QCOMPARE(boxText(), QStringLiteral("foo bar"));
}

void TestForm1::keyboardSelectionIsNotRemembered()
{
    type(QStringLiteral("foo bar"));
    markWithMouse(0, 3);
    QTest::keyClick(memo, Qt::Key_End);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(memo, Qt::Key_Left, Qt::ShiftModifier);
    // At this point bar is marked in the box but foo is what the form remembers, and foo is
    // coloured.
    click("Button1");
    QCOMPARE(boxText(), QStringLiteral("|cFFFF0000foo|r bar"));
}

void TestForm1::repeatNests()
{
    type(QStringLiteral("word"));
    markWithMouse(0, 4);
    click("Button1");
    click("Button2");
    // The second search finds the word inside the first tag and wraps it there, so the later
    // colour is the inner one.
    QCOMPARE(boxText(), QStringLiteral("|cFFFF0000|cFF0000FFword|r|r"));
}

void TestForm1::editedTextNoLongerHoldingSelection()
{
    type(QStringLiteral("foo bar"));
    markWithMouse(4, 7);
    // Removes the marked bar by key. The form still remembers it, but the text no longer contains
    // it.
    QTest::keyClick(memo, Qt::Key_Backspace);
    type(QStringLiteral("z"));
    const int undoSteps = memo->document()->availableUndoSteps();
    click("Button1");
    QCOMPARE(boxText(), QStringLiteral("foo z"));
    // A command that finds nothing must not leave an empty undo step behind.
    QCOMPARE(memo->document()->availableUndoSteps(), undoSteps);
}

void TestForm1::emptySelectionLeavesText()
{
    type(QStringLiteral("foo bar"));
    // Nothing has been marked yet. The second click below covers the other way to an empty
    // selection, a mouse release with both ends at 2.
    click("Button1");
    QCOMPARE(boxText(), QStringLiteral("foo bar"));
    markWithMouse(2, 2);
    QVERIFY(form->selection().isEmpty());
    click("Button6");
    QCOMPARE(boxText(), QStringLiteral("foo bar"));
}

void TestForm1::multiLineSelection_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("lineBreak");
    QTest::addColumn<int>("blocks");
    // Enter starts a paragraph, Shift+Enter a line within it.
    QTest::newRow("Enter") << Qt::KeyboardModifiers() << "\n" << 3;
    QTest::newRow("Shift+Enter") << Qt::KeyboardModifiers(Qt::ShiftModifier) << "\u2028" << 1;
}

void TestForm1::multiLineSelection()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, lineBreak);
    QFETCH(int, blocks);
    type(QStringLiteral("ab"));
    QTest::keyClick(memo, Qt::Key_Return, modifiers);
    type(QStringLiteral("cd ab"));
    QTest::keyClick(memo, Qt::Key_Return, modifiers);
    type(QStringLiteral("cd"));
    // Takes b, the line break and c. The same three characters occur again further on, so both
    // places get a tag.
    markWithMouse(1, 4);
    QCOMPARE(form->selection(), QStringLiteral("b%1c").arg(lineBreak));
    click("Button1");
    QCOMPARE(boxText(), QStringLiteral("a|cFFFF0000b%1c|rd a|cFFFF0000b%1c|rd").arg(lineBreak));
    // The command puts new text into the box. A paragraph break that came back as a line
    // separator, or the reverse, would change the number of blocks.
    QCOMPARE(memo->document()->blockCount(), blocks);
}

void TestForm1::keepsEveryCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // Positions count UTF-16 units: 10, the no-break space and Gold make 2 + 1 + 4 = 7.
    QTest::newRow("no-break space") << QStringLiteral("10\u00a0Gold, 10\u00a0Gold") << 0 << 7;
    QTest::newRow("tab") << QStringLiteral("a\tb\tc a\tb") << 0 << 3;
    // The emoji takes two units, so the emoji, a space and Fire end at 7. The second emoji is
    // followed by a lower-case word and doesn't match.
    QTest::newRow("emoji") << QStringLiteral("🔥 Fire 🔥 fire") << 0 << 7;
    QTest::newRow("CJK") << QStringLiteral("火焰之王 火焰") << 0 << 2;
    // Cafe, the accent and a space take 6 units, so the marking from 6 to 11 is the lower-case
    // word with its accent.
    QTest::newRow("combining marks") << QStringLiteral("Cafe\u0301 cafe\u0301 Cafe") << 6 << 11;
    QTest::newRow("line separator") << QStringLiteral("one\u2028two one\u2028two") << 0 << 7;
}

void TestForm1::keepsEveryCharacter()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    paste(text);
    QCOMPARE(boxText(), text);
    markWithMouse(from, to);
    const QString selection = text.mid(from, to - from);
    QCOMPARE(form->selection(), selection);

    click("Button1");
    const QString expected = Colorized(text, selection, kRed);
    QCOMPARE(boxText(), expected);
    // Makes sure that the expected text really holds a tag. Otherwise a command that does nothing
    // could pass.
    QVERIFY(expected.size() > text.size());
}

void TestForm1::copyKeepsEveryCharacter()
{
    paste(QStringLiteral("10\u00a0Gold\u2028first"));
    QTest::keyClick(memo, Qt::Key_Return);
    paste(QStringLiteral("\t🔥"));
    // Qt's toPlainText would turn the no-break space into a plain one and the line separator into
    // a line feed. The copy has to keep both.
    const QString text = QStringLiteral("10\u00a0Gold\u2028first\n\t🔥");
    QTest::keySequence(memo, QKeySequence::SelectAll);
    QTest::keySequence(memo, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);

    // Without this the check after Cut could pass on what Copy had left there.
    QGuiApplication::clipboard()->clear();
    QTest::keySequence(memo, QKeySequence::Cut);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    QVERIFY(boxText().isEmpty());
}

void TestForm1::undoAndRedo()
{
    type(QStringLiteral("foo"));
    markWithMouse(0, 3);
    click("Button1");
    // The command leaves the caret at the start, so End is needed for the exclamation mark to land
    // behind the tag.
    QTest::keyClick(memo, Qt::Key_End);
    type(QStringLiteral("!"));
    // The typing in between doesn't change what the form remembers, so foo is coloured a second
    // time.
    click("Button2");
    const QString twice = boxText();
    QCOMPARE(twice, QStringLiteral("|cFFFF0000|cFF0000FFfoo|r|r!"));

    QTest::keySequence(memo, QKeySequence::Undo);
    QCOMPARE(boxText(), QStringLiteral("|cFFFF0000foo|r!"));
    QTest::keySequence(memo, QKeySequence::Undo);
    QCOMPARE(boxText(), QStringLiteral("|cFFFF0000foo|r"));
    QTest::keySequence(memo, QKeySequence::Undo);
    QCOMPARE(boxText(), QStringLiteral("foo"));

    QTest::keySequence(memo, QKeySequence::Redo);
    QCOMPARE(boxText(), QStringLiteral("|cFFFF0000foo|r"));
}

void TestForm1::palette_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("expected");
    QTest::newRow("confirm") << true << "ring of |cFFFFA500fire|r";
    QTest::newRow("cancel") << false << "ring of fire";
}

void TestForm1::palette()
{
    QFETCH(bool, confirm);
    QFETCH(QString, expected);
    type(QStringLiteral("ring of fire"));
    markWithMouse(8, 12);

    QColor startColor;
    // Has to be set up before the click. By the time the click returns, the handler has run and
    // the checks below can read startColor.
    WhenModalOpens<QColorDialog>([&startColor, confirm](QColorDialog *dialog) {
        startColor = dialog->currentColor();
        QVERIFY(!dialog->testOption(QColorDialog::ShowAlphaChannel));
        // 255, 165, 0 is FFA500 in hex, which with full opacity gives the FFFFA500 of the confirm
        // row.
        dialog->setCurrentColor(QColor(255, 165, 0));
        confirm ? dialog->accept() : dialog->reject();
    });
    click("Button10");
    QCOMPARE(startColor, QColor(Qt::black));
    QCOMPARE(boxText(), expected);
    // Holds for both rows: neither confirming nor cancelling makes the form forget the marked
    // text.
    QCOMPARE(form->selection(), QStringLiteral("fire"));
}

void TestForm1::paletteStartsFromLastConfirmedColour()
{
    QList<QColor> startColors;
    const auto choose = [&startColors](QColor color, bool confirm) {
        // The handler runs after choose has returned, so it takes colour and answer by value. The
        // list lives in the test itself and can be held by reference.
        WhenModalOpens<QColorDialog>([&startColors, color, confirm](QColorDialog *dialog) {
            startColors << dialog->currentColor();
            dialog->setCurrentColor(color);
            confirm ? dialog->accept() : dialog->reject();
        });
    };
    choose(Qt::green, true);
    click("Button10");
    choose(Qt::blue, false);
    click("Button10");
    choose(Qt::red, false);
    click("Button10");
    // Black before any choice, then the confirmed green. The third dialog shows green again
    // because the blue was cancelled.
    QCOMPARE(startColors, (QList<QColor> {Qt::black, Qt::green, Qt::green}));
}

void TestForm1::failureKeepsText()
{
    // Swaps the form from init for one whose colouring function throws, so the command fails
    // before it has a new text.
    driver = std::make_unique<FormDriver>(
        std::make_unique<TForm1>([](std::string_view, std::string_view, std::string_view) -> std::string {
            throw std::runtime_error("Zu wenig Speicher");
        }));
    QVERIFY(driver->shown());
    // The old form is gone with the old driver, so both pointers must move to the new one before
    // type and markWithMouse use them.
    form = driver->form.get();
    memo = driver->memo;
    type(QStringLiteral("keep me"));
    markWithMouse(0, 4);

    QString shown;
    WhenModalOpens<QMessageBox>([&shown](QMessageBox *box) {
        QCOMPARE(box->icon(), QMessageBox::Critical);
        shown = box->text();
        box->accept();
    });
    click("Button1");
    // The box shows the exception's own message.
    QCOMPARE(shown, QStringLiteral("Zu wenig Speicher"));
    QCOMPARE(boxText(), QStringLiteral("keep me"));

    // And the program goes on.
    QTest::keyClick(memo, Qt::Key_End);
    type(QStringLiteral("!"));
    QCOMPARE(boxText(), QStringLiteral("keep me!"));
}

void TestForm1::systemColorsComeFromThePalette()
{
    const QColor button = QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
    const auto clBtnFace = static_cast<markup::TColor>(0xFF00000Fu);
    // The expected code is built from the running palette, not from a fixed colour. Its name has
    // the form #f0f0f0; mid(1) drops the # and the result would be FFF0F0F0.
    QCOMPARE(QString::fromStdString(markup::ColorToCode(clBtnFace, DesktopSystemColor)),
        QStringLiteral("FF") + button.name(QColor::HexRgb).mid(1).toUpper());
}

void TestForm1::qtDialogsSpeakTheDesktopsLanguage()
{
    WhenModalOpens<QColorDialog>([](QColorDialog *dialog) {
        QStringList buttons;
        for (const QPushButton *button : dialog->findChildren<QPushButton *>())
            buttons << button->text();
        // Looks for the German word for Cancel among the dialog's buttons and, on failure, prints
        // the captions that were found.
        QVERIFY2(buttons.contains(QStringLiteral("Abbrechen")), qPrintable(buttons.join(", ")));
        dialog->reject();
    });
    click("Button10");
}

int main(int argc, char *argv[])
{
    // A German desktop, as the window's own texts are German.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Created after the default locale is set, so that it starts up under German, which the dialog
    // language test relies on.
    TApplication application(argc, argv);
    TestForm1 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_form1.moc"
