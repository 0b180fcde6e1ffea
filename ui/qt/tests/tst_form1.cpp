#include "color_dialog.h"
#include "desktop_colors.h"
#include "markup/color_code.h"
#include "ui/form1_layout.h"

#include "form_driver.h"

#include <QClipboard>
#include <QColorDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <random>
#include <stdexcept>

namespace {

const QString kRed = QStringLiteral("FFFF0000");

QString Text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace

class TestForm1 : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void window();
    void tabOrder();
    void keysPressAFocusedButton_data();
    void keysPressAFocusedButton();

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
    void agreesWithColorizeText();
    void copyKeepsEveryCharacter();
    void afterACommandTheKeysActOnTheBox();
    void caretAndViewStayWithTheText();
    void commandIsOneUndoStep();
    void palette_data();
    void palette();
    void paletteStartsFromLastConfirmedColour();
    void failureKeepsText_data();
    void failureKeepsText();
    void systemColorsComeFromThePalette();
    void qtDialogsSpeakTheDesktopsLanguage();

private:
    void type(const QString &text) { driver->type(text); }
    void paste(const QString &text) { driver->paste(text); }
    void markWithMouse(int from, int to);
    void click(const char *button) { driver->click(QLatin1String(button)); }
    QString boxText() const { return memo->text(); }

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
    driver.reset();
}

void TestForm1::markWithMouse(int from, int to)
{
    driver->markWithMouse(from, to);
    QCOMPARE(memo->textCursor().selectionStart(), std::min(from, to));
    QCOMPARE(memo->textCursor().selectionEnd(), std::max(from, to));
}

void TestForm1::layout_data()
{
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < form1::kControls.size(); ++i)
        QTest::newRow(form1::kControls[i].name.data()) << static_cast<int>(i);
}

void TestForm1::layout()
{
    QFETCH(int, index);
    const form1::Control &expected = form1::kControls[static_cast<std::size_t>(index)];
    const QRect bounds(expected.bounds.left, expected.bounds.top, expected.bounds.width, expected.bounds.height);
    const QString caption = Text(expected.caption);

    auto *control = form->findChild<QWidget *>(Text(expected.name));
    QVERIFY(control);
    QCOMPARE(control->font().family(), Text(form1::kFontName));
    QCOMPARE(control->font().pixelSize(), form1::kFontPixelHeight);
    switch (expected.kind) {
    case form1::Kind::Label: {
        auto *label = qobject_cast<QLabel *>(control);
        QVERIFY(label);
        QCOMPARE(label->text(), caption);
        // A label grows to show its whole text, from its place.
        QCOMPARE(label->pos(), bounds.topLeft());
        QCOMPARE(label->height(), bounds.height());
        QVERIFY(label->width() >= std::max(bounds.width(), label->sizeHint().width()));
        QVERIFY(form->rect().contains(label->geometry()));
        break;
    }
    case form1::Kind::Button: {
        auto *button = qobject_cast<QPushButton *>(control);
        QVERIFY(button);
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->geometry(), bounds);
        QVERIFY(button->fontMetrics().horizontalAdvance(caption) < bounds.width() - 8);
        break;
    }
    case form1::Kind::Memo:
        QCOMPARE(control, memo);
        QVERIFY(boxText().isEmpty());
        QCOMPARE(control->geometry(), bounds);
        break;
    }
}

void TestForm1::window()
{
    const form1::Rect &client = form1::kClientArea;
    QCOMPARE(form->windowTitle(), Text(form1::kCaption));
    QCOMPARE(form->size(), QSize(client.width, client.height));
    QCOMPARE(form->minimumSize(), form->size());
    QCOMPARE(form->maximumSize(), form->size());
    QCOMPARE(form->geometry().topLeft(), QPoint(client.left, client.top));
    QVERIFY(form->selection().isEmpty());
    QVERIFY(!form->windowIcon().isNull());
    // The colour dialog is there, but nothing of Qt's dialog is built before
    // it is first shown.
    auto *dialog = form->findChild<TColorDialog *>(QStringLiteral("ColorDialog1"));
    QVERIFY(dialog);
    QCOMPARE(dialog->Color, QColor(Qt::black));
    QVERIFY(!form->findChild<QColorDialog *>());
}

void TestForm1::tabOrder()
{
    std::vector<form1::Control> focusable;
    std::copy_if(form1::kControls.begin(), form1::kControls.end(), std::back_inserter(focusable),
        [](const form1::Control &control) { return control.tabOrder >= 0; });
    std::sort(focusable.begin(), focusable.end(), [](const auto &a, const auto &b) { return a.tabOrder < b.tabOrder; });
    QStringList expected;
    for (const form1::Control &control : focusable)
        expected << Text(control.name);

    QStringList order;
    QWidget *widget = memo;
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != memo);
    QCOMPARE(order, expected);

    // Tab leaves the text box rather than typing a tab into it.
    QTest::keyClick(memo, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), expected[1]);
}

void TestForm1::keysPressAFocusedButton_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Space") << Qt::Key_Space;
    QTest::newRow("Return") << Qt::Key_Return;
    QTest::newRow("Enter") << Qt::Key_Enter;
}

void TestForm1::keysPressAFocusedButton()
{
    QFETCH(Qt::Key, key);
    type(QStringLiteral("Orc Orc"));
    markWithMouse(0, 3);
    auto *rot = form->findChild<QPushButton *>(QStringLiteral("Button1"));
    rot->setFocus();
    QTest::keyClick(rot, key);
    QCOMPARE(boxText(), QStringLiteral("|cFFFF0000Orc|r |cFFFF0000Orc|r"));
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
    QCOMPARE(boxText(), QStringLiteral("Deals |c%1damage|r. Damage, |c%1damage|r!").arg(code));
    QCOMPARE(form->selection(), QStringLiteral("damage"));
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
    markWithMouse(0, 3);
    QCOMPARE(form->selection(), QStringLiteral("foo"));
    QTest::keyClick(memo, Qt::Key_End);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(memo, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(memo->selectedText(), QStringLiteral("bar"));

    driver->clickWith(button, memo->viewport()->rect().center());
    QCOMPARE(form->selection(), expected);
    QCOMPARE(boxText(), QStringLiteral("foo bar"));
}

void TestForm1::keyboardSelectionIsNotRemembered()
{
    type(QStringLiteral("foo bar"));
    markWithMouse(0, 3);
    QTest::keyClick(memo, Qt::Key_End);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(memo, Qt::Key_Left, Qt::ShiftModifier);
    click("Button1");
    QCOMPARE(boxText(), QStringLiteral("|cFFFF0000foo|r bar"));
}

void TestForm1::repeatNests()
{
    type(QStringLiteral("word"));
    markWithMouse(0, 4);
    click("Button1");
    click("Button2");
    QCOMPARE(boxText(), QStringLiteral("|cFFFF0000|cFF0000FFword|r|r"));
}

void TestForm1::editedTextNoLongerHoldingSelection()
{
    type(QStringLiteral("foo bar"));
    markWithMouse(4, 7);
    QTest::keyClick(memo, Qt::Key_Backspace);
    type(QStringLiteral("z"));
    const int undoSteps = memo->document()->availableUndoSteps();
    click("Button1");
    QCOMPARE(boxText(), QStringLiteral("foo z"));
    QCOMPARE(memo->document()->availableUndoSteps(), undoSteps);
}

void TestForm1::emptySelectionLeavesText()
{
    type(QStringLiteral("foo bar"));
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
    markWithMouse(1, 4);
    QCOMPARE(form->selection(), QStringLiteral("b%1c").arg(lineBreak));
    click("Button1");
    QCOMPARE(boxText(), QStringLiteral("a|cFFFF0000b%1c|rd a|cFFFF0000b%1c|rd").arg(lineBreak));
    QCOMPARE(memo->document()->blockCount(), blocks);
}

void TestForm1::keepsEveryCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("no-break space") << QStringLiteral("10\u00a0Gold, 10\u00a0Gold") << 0 << 7;
    QTest::newRow("tab") << QStringLiteral("a\tb\tc a\tb") << 0 << 3;
    QTest::newRow("emoji") << QStringLiteral("🔥 Fire 🔥 fire") << 0 << 7;
    QTest::newRow("CJK") << QStringLiteral("火焰之王 火焰") << 0 << 2;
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
    QVERIFY(expected.size() > text.size());
}

// Random texts and selections: the box holds exactly what ColorizeText makes
// of its text, and undo gives the text back.
void TestForm1::agreesWithColorizeText()
{
    const QString pieces[] = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("ab"), QStringLiteral(" "),
        QStringLiteral("\n"), QStringLiteral("|c"), QStringLiteral("|r"), QStringLiteral("F"), QStringLiteral("🔥"),
        QString(QChar(0xD800)), QStringLiteral("\ufeff"), QString(QChar(0))};
    std::mt19937 random(15122026);
    const auto below = [&random](int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); };
    for (int round = 0; round < 200; ++round) {
        QString text;
        for (int n = below(40); n > 0; --n)
            text += pieces[below(static_cast<int>(std::size(pieces)))];
        memo->setPlainText(text);
        QCOMPARE(boxText(), text);
        const int from = below(static_cast<int>(text.size()) + 1);
        const int to = std::min(static_cast<int>(text.size()), from + below(6));
        driver->markAndTake(from, to);
        const QString selection = text.mid(from, to - from);
        QCOMPARE(form->selection(), selection);

        click(round % 2 ? "Button1" : "Button6");
        QCOMPARE(boxText(), Colorized(text, selection, round % 2 ? kRed : QStringLiteral("FFFF8800")));
        if (boxText() != text) {
            QTest::keySequence(memo, QKeySequence::Undo);
            QCOMPARE(boxText(), text);
        }
    }
}

void TestForm1::copyKeepsEveryCharacter()
{
    paste(QStringLiteral("10\u00a0Gold\u2028first"));
    QTest::keyClick(memo, Qt::Key_Return);
    paste(QStringLiteral("\t🔥"));
    const QString text = QStringLiteral("10\u00a0Gold\u2028first\n\t🔥");
    QTest::keySequence(memo, QKeySequence::SelectAll);
    QTest::keySequence(memo, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);

    QGuiApplication::clipboard()->clear();
    QTest::keySequence(memo, QKeySequence::Cut);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    QVERIFY(boxText().isEmpty());
}

// The keys go to the box after a command, whether the button was clicked or
// pressed with the keyboard.
void TestForm1::afterACommandTheKeysActOnTheBox()
{
    type(QStringLiteral("Peon and peon"));
    markWithMouse(9, 13);
    click("Button5");
    QCOMPARE(QApplication::focusWidget(), memo);
    QGuiApplication::clipboard()->clear();
    QTest::keySequence(QApplication::focusWidget(), QKeySequence::SelectAll);
    QTest::keySequence(QApplication::focusWidget(), QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Peon and |cFFFFFF00peon|r"));

    auto *lila = form->findChild<QPushButton *>(QStringLiteral("Button4"));
    lila->setFocus();
    QTest::keyClick(lila, Qt::Key_Space);
    QCOMPARE(QApplication::focusWidget(), memo);
    QTest::keySequence(QApplication::focusWidget(), QKeySequence::Undo);
    QCOMPARE(boxText(), QStringLiteral("Peon and |cFFFFFF00peon|r"));
}

// A long text: the view stays on the line that was coloured, and the caret
// and the marking stay with the characters around them.
void TestForm1::caretAndViewStayWithTheText()
{
    QString text;
    for (int line = 0; line < 30'000; ++line)
        text += QStringLiteral("Line %1: the grunt hits the peon.\n").arg(line);
    memo->setPlainText(text);
    const int lineStart = static_cast<int>(text.indexOf(QStringLiteral("Line 20000:")));
    QTextCursor cursor(memo->document());
    cursor.setPosition(lineStart);
    memo->setTextCursor(cursor);
    memo->centerCursor();
    QApplication::processEvents();
    const int firstVisibleLine = memo->verticalScrollBar()->value();
    QVERIFY(firstVisibleLine > 19'000);

    const int grunt = lineStart + 16;
    markWithMouse(grunt, grunt + 5);
    QCOMPARE(form->selection(), QStringLiteral("grunt"));
    click("Button1");
    QApplication::processEvents();

    QCOMPARE(memo->verticalScrollBar()->value(), firstVisibleLine);
    const int tagsBefore = 20'000 * 12;
    QCOMPARE(memo->textCursor().selectionStart(), grunt + tagsBefore);
    QCOMPARE(memo->textCursor().selectedText(), QStringLiteral("|cFFFF0000grunt|r"));
    QCOMPARE(memo->textCursor().position(), grunt + tagsBefore + 17);

    // A caret inside an occurrence keeps its place in the word, behind the
    // new tag's "|c" and code.
    cursor = memo->textCursor();
    cursor.setPosition(grunt + tagsBefore + 12);
    memo->setTextCursor(cursor);
    click("Button2");
    QCOMPARE(memo->textCursor().position(), grunt + 2 * tagsBefore + 12 + 10);
    QCOMPARE(memo->document()->characterAt(memo->textCursor().position()), QLatin1Char('u'));
}

void TestForm1::commandIsOneUndoStep()
{
    type(QStringLiteral("foo"));
    markWithMouse(0, 3);
    const int stepsBefore = memo->document()->availableUndoSteps();
    click("Button1");
    QCOMPARE(memo->document()->availableUndoSteps(), stepsBefore + 1);
    QTest::keyClick(memo, Qt::Key_End);
    type(QStringLiteral("!"));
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
    QTest::keySequence(memo, QKeySequence::Redo);
    QTest::keySequence(memo, QKeySequence::Redo);
    QCOMPARE(boxText(), twice);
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
    WhenModalOpens<QColorDialog>([&startColor, confirm](QColorDialog *dialog) {
        startColor = dialog->currentColor();
        QVERIFY(!dialog->testOption(QColorDialog::ShowAlphaChannel));
        dialog->setCurrentColor(QColor(255, 165, 0));
        confirm ? dialog->accept() : dialog->reject();
    });
    click("Button10");
    QCOMPARE(startColor, QColor(Qt::black));
    QCOMPARE(boxText(), expected);
    QCOMPARE(form->selection(), QStringLiteral("fire"));
}

void TestForm1::paletteStartsFromLastConfirmedColour()
{
    QList<QColor> startColors;
    const auto choose = [&startColors](QColor color, bool confirm) {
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
    QCOMPARE(startColors, (QList<QColor> {Qt::black, Qt::green, Qt::green}));
}

void TestForm1::failureKeepsText_data()
{
    QTest::addColumn<bool>("outOfMemory");
    QTest::addColumn<QString>("message");
    QTest::newRow("error") << false << "Zu viele Fundstellen";
    QTest::newRow("out of memory")
        << true << "Für diesen Befehl reicht der Arbeitsspeicher nicht. Der Text bleibt, wie er war.";
}

void TestForm1::failureKeepsText()
{
    QFETCH(bool, outOfMemory);
    QFETCH(QString, message);
    driver = std::make_unique<FormDriver>(
        std::make_unique<TForm1>([outOfMemory](std::u16string_view, std::u16string_view) -> std::vector<std::size_t> {
            if (outOfMemory)
                throw std::bad_alloc();
            throw std::runtime_error("Zu viele Fundstellen");
        }));
    QVERIFY(driver->shown());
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
    QCOMPARE(shown, message);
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
    QCOMPARE(QString::fromStdString(markup::ColorToCode(clBtnFace, DesktopSystemColor)),
        QStringLiteral("FF") + button.name(QColor::HexRgb).mid(1).toUpper());
}

void TestForm1::qtDialogsSpeakTheDesktopsLanguage()
{
    WhenModalOpens<QColorDialog>([](QColorDialog *dialog) {
        QStringList buttons;
        for (const QPushButton *button : dialog->findChildren<QPushButton *>())
            buttons << button->text();
        QVERIFY2(buttons.contains(QStringLiteral("Abbrechen")), qPrintable(buttons.join(", ")));
        dialog->reject();
    });
    click("Button10");
}

std::unique_ptr<QObject> MakeTest()
{
    return std::make_unique<TestForm1>();
}

#include "tst_form1.moc"
