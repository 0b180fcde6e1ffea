#include "color_dialog.h"
#include "desktop_colors.h"
#include "markup/color_code.h"
#include "ui/form1_layout.h"
#include "ui/german_texts.h"
#include "ui/tests/failing_allocator.h"
#include "ui/toolkit_strings.h"

#include "form_driver.h"

#include <QClipboard>
#include <QColorDialog>
#include <QFile>
#include <QLibraryInfo>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <new>
#include <optional>
#include <span>

// The Qt window's own: its widgets, Qt's dialogs and clipboard, and the keys
// and menus of QPlainTextEdit. What both windows do alike is in the
// contract (tst_contract).
namespace {

QString FromUtf8(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString FromUtf16(std::u16string_view utf16)
{
    return form1::FromUtf16<QString>(utf16);
}

// The box's document layout, running out of memory where a test says so, as
// Qt's own does where memory is short: once it has laid out `changesLaidOut`
// changes, it throws std::bad_alloc for every further one in place of laying
// it out. The second time, memory runs out for large blocks too, as where
// not even a copy of the text could be had.
class LayoutThatRunsOut : public QPlainTextDocumentLayout {
public:
    LayoutThatRunsOut(QTextDocument *document, int changesLaidOut)
        : QPlainTextDocumentLayout(document)
        , changesLaidOut_(changesLaidOut)
    { }

    // Larger than any block that the layout of a short line or an error box
    // takes.
    static constexpr std::size_t kLargeBlock = 1 << 20;
    std::optional<failing_allocator::Armed> noLargeBlocks;

protected:
    void documentChanged(int from, int removed, int added) override
    {
        if (changesLaidOut_-- > 0) {
            QPlainTextDocumentLayout::documentChanged(from, removed, added);
            return;
        }
        if (++failures_ == 2)
            noLargeBlocks.emplace(0, kLargeBlock);
        throw std::bad_alloc();
    }

private:
    int changesLaidOut_;
    int failures_ = 0;
};

// A tooltip as the game has them, and the place in it where the keys of a
// test are pressed: the caret inside "attack".
constexpr std::u16string_view kTooltip = u"|cffffcc00Goku's|r attack deals +15 damage.\nTsufuru-jin -afk 2.5";
constexpr int kInAttack = 22;

// A key as the keyboard sends it, with its text.
struct Key {
    const char *name;
    QKeyCombination combination;
    QString text;
};

// Keys that QPlainTextEdit types the text of.
const Key kTypingKeys[] = {
    {"x", Qt::Key_X, QStringLiteral("x")},
    {"emoji", Qt::Key_unknown, QStringLiteral("\U0001F600")},
    {"ZWNJ", Qt::Key_unknown, QStringLiteral("\u200C")},
    {"ZWNJ with Ctrl+Shift", Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_unknown, QStringLiteral("\u200C")},
    {"private use", Qt::Key_unknown, QStringLiteral("\uE000")},
    {"Alt+a", Qt::AltModifier | Qt::Key_A, QStringLiteral("a")},
};

void AddKeyColumns()
{
    QTest::addColumn<QKeyCombination>("combination");
    QTest::addColumn<QString>("text");
}

} // namespace

class TestForm1 : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void window();
    void windowGoesBackToItsSize_data();
    void windowGoesBackToItsSize();

    void shiftEnterBreaksTheLineAsEnterDoes();
    void copyKeepsEveryCharacter();
    void pastingNothingKeepsTheText();
    void everyEditingKeyAsksForMemory_data();
    void everyEditingKeyAsksForMemory();
    void everyTypedCharacterJoinsTheRun();
    void refusedMiddleClickKeepsTheMarking();
    void typingThatCannotBeRecordedIsTakenBack_data();
    void typingThatCannotBeRecordedIsTakenBack();
    void menuUndoBringsBackThePlace();
    void commandThatCannotBeTakenBackSaysWhatItLeft_data();
    void commandThatCannotBeTakenBackSaysWhatItLeft();
    void wholeNewTextThatFailsSaysWhatItLeft();
    void typingThatCanBeNeitherRecordedNorTakenBackSaysWhatItLeft();
    void everyRedoKeyRedoes_data();
    void everyRedoKeyRedoes();
    void qtDialogsSpeakTheDesktopsLanguage();
    void systemColorsComeFromThePalette();

private:
    void click(const char *button) { driver->Click(button); }
    // Presses and releases `key` on the box, with `text`, as the keyboard
    // sends them.
    void press(QKeyCombination key, const QString &text)
    {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key.key(), key.keyboardModifiers(), text);
            QApplication::sendEvent(memo, &event);
        }
    }
    QString boxText() const { return memo->Text(); }
    // A window whose box has a text too long for a large block to hold its
    // copy, in lines short enough for their layout to need none, and "!"
    // typed in "attack", so that the document's own text has room to grow
    // after a character typed and the box's copy has just the room for its
    // text; gives the text pasted.
    std::u16string startWithALongText()
    {
        driver->StartWindow({.haveMemory = [](std::span<const std::size_t>) { return true; }});
        memo = driver->memo;
        std::u16string lines(kTooltip);
        for (int line = 0; line < 20'000; ++line)
            lines += u"\nthe footman attacks the grunt for 12 damage, again and again.";
        driver->Paste(lines);
        driver->MarkWithKeyboard(kInAttack, kInAttack);
        driver->Type(u"!");
        return lines;
    }
    // Marks the first word and clicks "Rot" while the document's layout runs
    // out of memory after `changesLaidOut` changes; gives what the document
    // holds then.
    QString colorWhileLayoutRunsOut(int changesLaidOut)
    {
        driver->MarkWithMouse(0, 4);
        auto *layout = new LayoutThatRunsOut(memo->document(), changesLaidOut);
        memo->document()->setDocumentLayout(layout);
        click("Button1");
        layout->noLargeBlocks.reset();
        memo->document()->setDocumentLayout(new QPlainTextDocumentLayout(memo->document()));
        return memo->document()->toPlainText();
    }

    std::unique_ptr<FormDriver> driver;
    TForm1 *form = nullptr;
    TMemo *memo = nullptr;
};

void TestForm1::init()
{
    driver = std::make_unique<FormDriver>();
    driver->StartWindow();
    QVERIFY(driver->shown());
    form = driver->form.get();
    memo = driver->memo;
}

void TestForm1::cleanup()
{
    driver.reset();
}

void TestForm1::window()
{
    const form1::Rect &client = form1::kClientArea;
    QCOMPARE(form->windowTitle(), FromUtf8(form1::kCaption));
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

void TestForm1::windowGoesBackToItsSize_data()
{
    QTest::addColumn<Qt::WindowState>("state");
    QTest::newRow("maximised") << Qt::WindowMaximized;
    QTest::newRow("full screen") << Qt::WindowFullScreen;
}

// A title bar's maximise button, or a desktop's key for full screen, leaves
// the window as it was.
void TestForm1::windowGoesBackToItsSize()
{
    QFETCH(Qt::WindowState, state);
    const form1::Rect &client = form1::kClientArea;
    memo->setPlainText(QStringLiteral("|cffffcc00History|r"));
    form->setWindowState(state);
    QTRY_COMPARE(form->windowState(), Qt::WindowNoState);
    QCOMPARE(form->size(), QSize(client.width, client.height));
    QCOMPARE(boxText(), QStringLiteral("|cffffcc00History|r"));
}

void TestForm1::shiftEnterBreaksTheLineAsEnterDoes()
{
    driver->Type(u"ab");
    QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
    driver->Type(u"cd");
    QTest::keyClick(memo, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    driver->Type(u"ef");
    QCOMPARE(boxText(), QStringLiteral("ab\ncd\nef"));
    QCOMPARE(memo->document()->blockCount(), 3);
}

void TestForm1::copyKeepsEveryCharacter()
{
    driver->Paste(u"10\u00a0Gold\u2028first\n\t\U0001F525");
    const QString text = QStringLiteral("10\u00a0Gold\u2028first\n\t🔥");
    QCOMPARE(boxText(), text);
    QTest::keySequence(memo, QKeySequence::SelectAll);
    QTest::keySequence(memo, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);

    QGuiApplication::clipboard()->clear();
    QTest::keySequence(memo, QKeySequence::Cut);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    QVERIFY(boxText().isEmpty());
}

// An empty clipboard, as after a reboot, and an empty X11 selection, which a
// middle click pastes, leave the text as it is.
void TestForm1::pastingNothingKeepsTheText()
{
    driver->Paste(u"keep me");
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    QTest::keySequence(memo, QKeySequence::Paste);
    QCOMPARE(boxText(), QStringLiteral("keep me"));
}

// Every key with which QPlainTextEdit edits the text asks for memory first:
// the characters that it types, and the deleting keys of the platform (Ctrl+K
// on X11 deletes to the end of the line). Refused, the text and the history
// stay; with the memory, the key edits, and undo takes it back.
void TestForm1::everyEditingKeyAsksForMemory_data()
{
    AddKeyColumns();
    QTest::addColumn<QString>("message");
    for (const Key &key : kTypingKeys)
        QTest::newRow(key.name) << key.combination << key.text << FromUtf8(form1::kTypingRefused);
    for (const QKeySequence::StandardKey deletion :
        {QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine}) {
        for (const QKeySequence &keys : QKeySequence::keyBindings(deletion))
            QTest::newRow(qPrintable(keys.toString())) << keys[0] << QString() << FromUtf8(form1::kDeleteRefused);
    }
}

void TestForm1::everyEditingKeyAsksForMemory()
{
    QFETCH(QKeyCombination, combination);
    QFETCH(QString, text);
    QFETCH(QString, message);
    bool starved = false;
    driver->StartWindow({.haveMemory = [&starved](std::span<const std::size_t>) { return !starved; }});
    memo = driver->memo;
    driver->Paste(kTooltip);
    driver->MarkWithKeyboard(kInAttack, kInAttack);
    starved = true;
    press(combination, text);
    starved = false;
    QCOMPARE(driver->DrainErrors(), std::vector<std::string> {message.toStdString()});
    QCOMPARE(boxText(), FromUtf16(kTooltip));
    QCOMPARE(memo->document()->toPlainText(), boxText());
    QCOMPARE(memo->textCursor().position(), kInAttack);

    press(combination, text);
    QVERIFY(boxText() != FromUtf16(kTooltip));
    driver->Undo();
    QCOMPARE(boxText(), FromUtf16(kTooltip));
    driver->Undo();
    QCOMPARE(boxText(), QString());
    QCOMPARE(driver->DrainErrors(), std::vector<std::string> {});
}

// Characters typed one after the other are one step, whatever they are.
void TestForm1::everyTypedCharacterJoinsTheRun()
{
    driver->Paste(kTooltip);
    driver->MarkWithKeyboard(kInAttack, kInAttack);
    QString typed;
    for (const Key &key : kTypingKeys) {
        press(key.combination, key.text);
        typed += key.text;
    }
    QCOMPARE(boxText(), FromUtf16(kTooltip).insert(kInAttack, typed));
    driver->Undo();
    QCOMPARE(boxText(), FromUtf16(kTooltip));
}

// A middle click moves the caret to the click before it pastes the X11
// selection there; refused, the paste leaves the marking where it was.
void TestForm1::refusedMiddleClickKeepsTheMarking()
{
    if (!QGuiApplication::clipboard()->supportsSelection())
        QSKIP("no X11 selection for a middle click to paste (Qt's offscreen platform)");
    bool starved = false;
    driver->StartWindow({.haveMemory = [&starved](std::span<const std::size_t>) { return !starved; }});
    memo = driver->memo;
    driver->Paste(kTooltip);
    QGuiApplication::clipboard()->setText(QStringLiteral("-afk"), QClipboard::Selection);
    driver->MarkWithKeyboard(19, 25);
    starved = true;
    driver->clickWith(Qt::MiddleButton, driver->pointAt(40));
    starved = false;
    QCOMPARE(driver->DrainErrors(), std::vector<std::string> {std::string(form1::kPasteRefused)});
    QCOMPARE(boxText(), FromUtf16(kTooltip));
    QCOMPARE(memo->textCursor().anchor(), 19);
    QCOMPARE(memo->textCursor().position(), 25);
}

// Where the memory for recording a typed character runs out after Qt has
// put it in, the box takes it out again and says so.
void TestForm1::typingThatCannotBeRecordedIsTakenBack_data()
{
    AddKeyColumns();
    QTest::addColumn<bool>("overtyping");
    for (const Key &key : kTypingKeys)
        QTest::newRow(key.name) << key.combination << key.text << false;
    // Qt takes out the character behind the caret, then puts in the typed
    // one, and it is the second change that the box cannot record.
    QTest::newRow("x overtyping") << QKeyCombination(Qt::Key_X) << QStringLiteral("x") << true;
}

void TestForm1::typingThatCannotBeRecordedIsTakenBack()
{
    if (!GLINTMARK_FAILS_MALLOC)
        QSKIP("the box's copy of the text comes from malloc, which fails here only with glibc and no sanitizer");
    QFETCH(QKeyCombination, combination);
    QFETCH(QString, text);
    QFETCH(bool, overtyping);
    const std::u16string lines = startWithALongText();
    memo->setOverwriteMode(overtyping);
    // A copy that does not share the box's, which would otherwise move to a
    // new block, a large one, at the first change.
    const std::u16string before(form1::Utf16(memo->Text()));
    {
        const failing_allocator::Armed noLargeBlocks(0, LayoutThatRunsOut::kLargeBlock);
        press(combination, text);
    }
    // The box takes the character out once Qt is done with the key.
    QCoreApplication::processEvents();
    QCOMPARE(driver->DrainErrors(), std::vector<std::string> {std::string(form1::kTypingRefused)});
    QCOMPARE(boxText(), FromUtf16(before));
    QCOMPARE(memo->document()->toPlainText(), boxText());
    driver->Undo();
    QCOMPARE(boxText(), FromUtf16(lines));
}

// Where the document cannot take back the text from before the key either,
// the box's copy follows what the document kept, and the box says so.
void TestForm1::typingThatCanBeNeitherRecordedNorTakenBackSaysWhatItLeft()
{
    if (!GLINTMARK_FAILS_MALLOC)
        QSKIP("the box's copy of the text comes from malloc, which fails here only with glibc and no sanitizer");
    startWithALongText();
    // The key's change is laid out; taking it back is not.
    auto *layout = new LayoutThatRunsOut(memo->document(), 1);
    memo->document()->setDocumentLayout(layout);
    {
        const failing_allocator::Armed noLargeBlocks(0, LayoutThatRunsOut::kLargeBlock);
        press(Qt::Key_X, QStringLiteral("x"));
    }
    QCoreApplication::processEvents();
    layout->noLargeBlocks.reset();
    memo->document()->setDocumentLayout(new QPlainTextDocumentLayout(memo->document()));
    // The layout goes on failing for a while, which later changes may meet.
    const std::vector<std::string> errors = driver->DrainErrors();
    QVERIFY(!errors.empty());
    QCOMPARE(errors.front(), std::string(form1::kStepNotTakenBack));
    QCOMPARE(memo->document()->toPlainText(), boxText());
    // The history, which knows no such text, is cleared.
    const QString held = boxText();
    driver->Undo();
    QCOMPARE(boxText(), held);
}

// Ctrl+Y redoes as Ctrl+Shift+Z does (the contract's redo), on every desktop,
// where Qt's own key bindings leave it out on some.
void TestForm1::everyRedoKeyRedoes_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Ctrl+Shift+Z") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    QTest::newRow("Ctrl+Y") << QKeySequence(Qt::CTRL | Qt::Key_Y);
}

void TestForm1::everyRedoKeyRedoes()
{
    QFETCH(QKeySequence, keys);
    driver->Paste(u"ogre and ogre");
    driver->MarkWithMouse(0, 4);
    click("Button1");
    const QString red = boxText();
    driver->Undo();
    QCOMPARE(boxText(), QStringLiteral("ogre and ogre"));
    QTest::keySequence(memo, keys);
    QCOMPARE(boxText(), red);
}

// The context menu's "Rückgängig" does what Ctrl+Z does.
void TestForm1::menuUndoBringsBackThePlace()
{
    driver->Paste(u"apple one\nword two\napple three");
    driver->MarkWithMouse(0, 5);
    click("Button1");
    QVERIFY(boxText() != QStringLiteral("apple one\nword two\napple three"));

    const QPoint at = memo->cursorRect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, memo->viewport()->mapToGlobal(at));
    QApplication::sendEvent(memo->viewport(), &request);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    auto *undo = menu->findChild<QAction *>(QStringLiteral("edit-undo"));
    QVERIFY(undo);
    undo->trigger();
    menu->close();
    QCOMPARE(boxText(), QStringLiteral("apple one\nword two\napple three"));
    QCOMPARE(memo->textCursor().anchor(), 0);
    QCOMPARE(memo->textCursor().position(), 5);
}

// Where the document takes some of a command's tags and then runs out of
// memory even to have those taken out again, the box's copy of the text
// follows the document without taking memory, the error box says that the
// step is half-way, and the history, which knows no such text, is cleared.
// Where the tags all went out again and only their layout failed, the text
// is as it was, and so is the history.
void TestForm1::commandThatCannotBeTakenBackSaysWhatItLeft_data()
{
    QTest::addColumn<int>("changesLaidOut");
    QTest::addColumn<bool>("halfWay");
    // The document's first change that the layout gets is its own setting.
    QTest::newRow("half-way") << 2 << true;
    QTest::newRow("taken back") << 1 << false;
}

void TestForm1::commandThatCannotBeTakenBackSaysWhatItLeft()
{
    QFETCH(int, changesLaidOut);
    QFETCH(bool, halfWay);
    // The tags go into three paragraphs, each in an edit block of its own;
    // the text is too long for the box to give the document the whole
    // coloured text, and for a large block to hold a copy of it, but its
    // lines are short enough for the layout to need none.
    std::u16string text = u"ogre one\nogre two\nogre three";
    for (int line = 0; line < 20'000; ++line)
        text += u"\nthe footman attacks the grunt for 12 damage, again and again.";
    driver->Paste(text);
    const QString held = colorWhileLayoutRunsOut(changesLaidOut);
    QCOMPARE(boxText(), held);
    const std::string_view message = halfWay ? form1::kStepPartlyDone : form1::kColorRefused;
    QCOMPARE(driver->DrainErrors(), std::vector<std::string> {std::string(message)});
    if (halfWay) {
        const QString red = QStringLiteral("|c") + FromUtf8(form1::PresetCode("Button1")) + QStringLiteral("ogre|r");
        QCOMPARE(held, red + FromUtf16(text).mid(4));
        driver->Undo();
        QCOMPARE(boxText(), held);
    } else {
        QCOMPARE(held, FromUtf16(text));
        driver->Undo();
        QCOMPARE(boxText(), QString());
    }
    QCOMPARE(driver->DrainErrors(), std::vector<std::string> {});
}

// A command with many tags for its text gives the document its whole new
// text; where that runs out of memory, the box's copy is what the document
// holds, and the error box says whether that is the text as it was.
void TestForm1::wholeNewTextThatFailsSaysWhatItLeft()
{
    const QString text = QStringLiteral("ogre one\nogre two\nogre three");
    driver->Paste(form1::Utf16(text));
    const QString held = colorWhileLayoutRunsOut(1);
    QCOMPARE(boxText(), held);
    const std::vector<std::string> errors = driver->DrainErrors();
    if (held == text) {
        QCOMPARE(errors, std::vector<std::string> {std::string(form1::kColorRefused)});
        driver->Undo();
        QCOMPARE(boxText(), QString());
    } else {
        QCOMPARE(errors, std::vector<std::string> {std::string(form1::kStepNotTakenBack)});
        driver->Undo();
        QCOMPARE(boxText(), held);
    }
    // The document takes edits again.
    memo->moveCursor(QTextCursor::End);
    driver->Type(u"!");
    QCOMPARE(boxText(), memo->document()->toPlainText());
    QVERIFY(boxText().endsWith(QLatin1Char('!')));
}

void TestForm1::qtDialogsSpeakTheDesktopsLanguage()
{
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm")))
        QSKIP("Qt's German translations (Debian's qt6-translations-l10n) are not installed");
    // Outlives the test where no dialog opens and the check runs late.
    const auto buttons = std::make_shared<QStringList>();
    WhenModalOpens<QColorDialog>([buttons](QColorDialog *dialog) {
        for (const QPushButton *button : dialog->findChildren<QPushButton *>())
            *buttons << button->text();
        dialog->reject();
    });
    click("Button10");
    QVERIFY2(buttons->contains(QStringLiteral("Abbrechen")), qPrintable(buttons->join(", ")));
}

void TestForm1::systemColorsComeFromThePalette()
{
    const QColor button = QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
    const auto clBtnFace = static_cast<markup::TColor>(0xFF00000Fu);
    QCOMPARE(QString::fromStdString(markup::ColorToCode(clBtnFace, DesktopSystemColor)),
        QStringLiteral("FF") + button.name(QColor::HexRgb).mid(1).toUpper());
}

std::unique_ptr<QObject> MakeTest()
{
    return std::make_unique<TestForm1>();
}

#include "tst_form1.moc"
