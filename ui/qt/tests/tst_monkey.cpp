/*
 * Drives the window with pseudo-random actions and checks it against a small model of what it
 * should hold. Monkey keeps the selection the form should remember, which Mouse() updates, and the
 * last colour command with its text before and after, which CheckColourCommand() records and
 * UndoOrRedo() uses up. A mismatch only sets a flag and writes a warning; randomUse() reads the
 * flag after every action and fails with the seed and the latest actions. The choices all come
 * from one generator, so an added or removed draw changes everything that follows it for a given
 * seed.
 */
#include "desktop_colors.h"
#include "markup/color_code.h"
#include "markup/colorize.h"

#include "form_driver.h"

#include <QClipboard>
#include <QColorDialog>
#include <QElapsedTimer>

#include <optional>
#include <random>
#include <string>

/*
 * Random use of the window: typing, pasting, marking with every mouse button,
 * colour commands, the colour dialog, undo and redo. After every colour
 * command the box must hold exactly ColorizeText of the text before it, and
 * after undoing one exactly the text before it; after every action the box's
 * copy of its text must be what its document holds.
 *
 * GLINTMARK_MONKEY_SEED and GLINTMARK_MONKEY_ACTIONS set the seed and the
 * number of actions; a failure names the seed and the action to replay.
 */

namespace {

// ColorizeText on the text as the box holds it.
QString Colorized(const QString &text, const QString &selection, const QString &code)
{
    // Calls the markup library directly, past the window, so a comparison with it tests the way
    // through button, form and box, not ColorizeText itself.
    return form1::FromUtf16<QString>(
        markup::ColorizeText(form1::Utf16(text), form1::Utf16(selection), form1::Utf16(code)));
}

unsigned EnvironmentNumber(const char *name, unsigned fallback)
{
    // A variable that is unset, or is not wholly a decimal number that fits, such as "12x", gives
    // the fallback without a message; "0" counts as a number.
    bool ok = false;
    const unsigned value = qEnvironmentVariable(name).toUInt(&ok);
    return ok ? value : fallback;
}

class Monkey {
public:
    Monkey(FormDriver &driver, unsigned seed)
        : driver_(driver)
        , random_(seed)
    { }

    // One random action; returns a description of it.
    QString Act()
    {
        // Mouse, presets and undo or redo (8 and 9) get two numbers of ten each, the other actions
        // one, so that marking, colouring and undoing often follow one another.
        switch (Below(10)) {
        case 0:
            return Type();
        case 1:
            return Paste();
        case 2:
            return Key();
        case 3:
        case 4:
            return Mouse();
        case 5:
        case 6:
            return Preset();
        case 7:
            return Palette();
        default:
            return UndoOrRedo();
        }
    }

    // The box's copy of its text, which it gives as Text(), is what the
    // document holds.
    void CheckTextCopy()
    {
        // toPlainText() would turn no-break spaces into spaces and line separators into line
        // breaks, and so hide or invent differences. The raw text keeps them, and only its
        // paragraph separators have to become line breaks.
        const QString document
            = driver_.memo->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        if (driver_.memo->Text() != document) {
            qWarning() << "the box's text" << driver_.memo->Text() << "is not the document's" << document;
            failed_ = true;
        }
    }

    bool failed() const { return failed_; }
    QString Statistics() const
    {
        return QStringLiteral("%1 colour commands changed the text, %2 were undone and checked")
            .arg(changed_)
            .arg(undone_);
    }
    unsigned changed() const { return changed_; }

private:
    // Gives 0 to bound - 1, so bound must be at least 1. The standard leaves the distribution's
    // algorithm to the library, so a seed replays the same run only with the same standard
    // library.
    std::size_t Below(std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_); }

    template <typename T, std::size_t N> const T &Pick(const T (&items)[N]) { return items[Below(N)]; }

    // A character from anywhere in Unicode, now and then an unpaired
    // surrogate.
    QString AnyCharacter()
    {
        static const char32_t kSpecial[]
            = {0, 0xA0, 0x2028, 0x2029, 0xFEFF, '\t', '\n', '\r', '|', 0x301, 0x1F525, 0x20000};
        // 0xD800 plus 0 to 0x7FF covers both the high and the low surrogates.
        if (Below(20) == 0)
            return QString(QChar(static_cast<char16_t>(0xD800 + Below(0x800))));
        // Pick returns a reference into the static table, so its address can serve as a string of
        // one character.
        if (Below(3) == 0)
            return QString::fromUcs4(&Pick(kSpecial), 1);
        // With an offset of up to 0xFFF, 0x80 reaches 0x107F and 0x100000 reaches 0x100FFF, still
        // below Unicode's last code point, 0x10FFFF. From 0x10000 on, a character takes two UTF-16
        // units.
        static const char32_t kPlanes[] = {0x80, 0x800, 0x10000, 0x20000, 0xE0000, 0xF0000, 0x100000};
        char32_t code = static_cast<char32_t>(Pick(kPlanes) + Below(0x1000));
        if (code >= 0xD800 && code < 0xE000)
            code = 'x';
        return QString::fromUcs4(&code, 1);
    }

    QString RandomText(std::size_t length)
    {
        // Short pieces that contain one another, differ only in case or are loose halves of a
        // colour tag make repeated finds and broken markup likely.
        static const char *const kPieces[] = {"a", "b", "ab", "the", " ", "|cFFFF0000", "|r", "Fire", "fire", "\n"};
        QString text;
        // The length is a minimum in UTF-16 units: the longest piece has 10, so a request for 40
        // can give 49.
        while (static_cast<std::size_t>(text.size()) < length)
            text += Below(3) == 0 ? AnyCharacter() : QString::fromLatin1(Pick(kPieces));
        return text;
    }

    int RandomPosition()
    {
        // characterCount() includes the final paragraph separator, so the position after the last
        // character can come up too, and an empty document gives 1, never a bound of 0.
        return static_cast<int>(Below(static_cast<std::size_t>(driver_.memo->document()->characterCount())));
    }

    QString Type()
    {
        static const char kKeys[] = "abcdefghij ABC|.,!0123456789";
        QString typed;
        // One to six keys; the - 1 below leaves out the terminating null of kKeys.
        for (std::size_t n = 1 + Below(6); n > 0; --n)
            typed += QLatin1Char(kKeys[Below(sizeof kKeys - 1)]);
        QTest::keyClicks(driver_.memo, typed);
        return QStringLiteral("type \"%1\"").arg(typed);
    }

    QString Paste()
    {
        // Keeps the text from growing on and on over thousands of actions. Selecting all by
        // keyboard leaves expectedSelection_ as it is, because the form takes a marking only at a
        // mouse release.
        if (driver_.memo->Text().size() > 3000) {
            QTest::keySequence(driver_.memo, QKeySequence::SelectAll);
            QTest::keyClick(driver_.memo, Qt::Key_Delete);
            return QStringLiteral("clear");
        }
        const QString text = RandomText(1 + Below(40));
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(driver_.memo, QKeySequence::Paste);
        return QStringLiteral("paste %1 characters").arg(text.size());
    }

    QString Key()
    {
        // Crossed with the modifiers, these include Shift with an arrow, which marks text without
        // the mouse, so that the box's marking and the form's remembered selection drift apart.
        static const Qt::Key kKeys[] = {Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left, Qt::Key_Right,
            Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_Insert};
        static const Qt::KeyboardModifiers kModifiers[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier};
        const Qt::Key key = Pick(kKeys);
        const Qt::KeyboardModifiers modifiers = Pick(kModifiers);
        QTest::keyClick(driver_.memo, key, modifiers);
        return QStringLiteral("key %1").arg(QKeySequence(key | modifiers).toString());
    }

    QString Mouse()
    {
        static const Qt::MouseButton kButtons[] = {Qt::LeftButton, Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
        const Qt::MouseButton button = Pick(kButtons);
        const int from = RandomPosition();
        // Three of four left presses are drags; the rest fall through to a plain click.
        if (button == Qt::LeftButton && Below(4) != 0) {
            const int to = RandomPosition();
            driver_.MarkWithMouse(static_cast<std::size_t>(from), static_cast<std::size_t>(to));
            // Read back from the box, not worked out from the two positions: Expect() then checks
            // that the form remembers what the box had marked.
            expectedSelection_ = driver_.memo->SelectedText();
            return QStringLiteral("drag %1 to %2").arg(from).arg(to);
        }
        // The middle button's release takes the marking before it pastes.
        const QString markedBefore = driver_.memo->SelectedText();
        driver_.clickWith(button, driver_.pointAt(from));
        expectedSelection_ = button == Qt::MiddleButton ? markedBefore : driver_.memo->SelectedText();
        return QStringLiteral("click button %1 at %2").arg(button).arg(from);
    }

    QString Preset()
    {
        const std::string_view button = form1::ButtonOfPreset(Below(markup::kPresets.size())).name;
        // The form's own handlers take their codes from PresetCode too, so this checks that each
        // button applies its own preset, not the colour values.
        const QString code = QString::fromLatin1(form1::PresetCode(button));
        CheckColourCommand([this, button] { driver_.Click(button); }, code);
        return QString::fromLatin1(button);
    }

    QString Palette()
    {
        const QColor color(static_cast<int>(Below(256)), static_cast<int>(Below(256)), static_cast<int>(Below(256)));
        const bool confirm = Below(2) == 0;
        // Has to be set up before the click, which returns only once the dialog has closed.
        WhenModalOpens<QColorDialog>([color, confirm](QColorDialog *dialog) {
            dialog->setCurrentColor(color);
            confirm ? dialog->accept() : dialog->reject();
        });
        const QString code = QString::fromStdString(markup::ColorToCode(ToTColor(color)));
        if (confirm)
            CheckColourCommand([this] { driver_.Click("Button10"); }, code);
        else
            Unchanged([this] { driver_.Click("Button10"); });
        return QStringLiteral("palette %1 %2").arg(color.name(), confirm ? "confirmed" : "cancelled");
    }

    QString UndoOrRedo()
    {
        if (LastStepIsColourCommand() && Below(4) != 0) {
            QTest::keySequence(driver_.memo, QKeySequence::Undo);
            Expect(lastCommand_->before, "the text before the colour command");
            // Half the time the command is also redone and undone again, which must lead to the
            // same two texts; it still counts as one undo.
            if (Below(2) == 0) {
                QTest::keySequence(driver_.memo, QKeySequence::Redo);
                Expect(lastCommand_->after, "the text after the colour command");
                QTest::keySequence(driver_.memo, QKeySequence::Undo);
                Expect(lastCommand_->before, "the text before the colour command");
            }
            lastCommand_.reset();
            ++undone_;
            return QStringLiteral("undo the colour command");
        }
        // Here the text to expect is not known, so only CheckTextCopy() checks the result. The
        // recorded command is dropped, as the place in the history has moved.
        const bool undo = Below(2) == 0;
        QTest::keySequence(driver_.memo, undo ? QKeySequence::Undo : QKeySequence::Redo);
        lastCommand_.reset();
        return undo ? QStringLiteral("undo") : QStringLiteral("redo");
    }

    template <typename Click> void CheckColourCommand(Click click, const QString &code)
    {
        const QString before = driver_.memo->Text();
        // Worked out before the click, from the text and selection the command will see.
        const QString expected = Colorized(before, expectedSelection_, code);
        click();
        Expect(expected, "ColorizeText of the text before");
        // A command that changed nothing adds no undo step.
        if (expected != before) {
            // Not reached by a command without effect, so an older one stays recorded, which undo
            // may still take back.
            lastCommand_ = Command {before, expected};
            ++changed_;
        }
    }

    template <typename Click> void Unchanged(Click click)
    {
        const QString before = driver_.memo->Text();
        click();
        Expect(before, "the text before");
    }

    void Expect(const QString &expected, const char *what)
    {
        // Checked on every call, also after undo and redo: nothing but a mouse release over the
        // box may change what the form remembers.
        if (driver_.form->selection() != expectedSelection_) {
            qWarning() << "the window remembers" << driver_.form->selection() << "instead of" << expectedSelection_;
            failed_ = true;
        }
        if (driver_.memo->Text() != expected) {
            qWarning() << "the box holds" << driver_.memo->Text() << "instead of" << what << expected;
            failed_ = true;
        }
    }

    // Only a reference, so the driver must outlive the Monkey.
    FormDriver &driver_;
    std::mt19937 random_;
    // What the box had marked at the last mouse release over it.
    QString expectedSelection_;
    // Whether nothing has been done since the last colour command, so that
    // undo takes it back.
    bool LastStepIsColourCommand() const
    {
        // The same text alone is not enough, since other edits can lead back to it; the step on
        // top of the history must be a colour command as well.
        const form1::UndoHistory::Step *step = driver_.memo->History().ToUndo();
        return lastCommand_ && driver_.memo->Text() == lastCommand_->after && step != nullptr
            && std::holds_alternative<markup::ColorCommand<char16_t>>(step->change);
    }

    struct Command {
        QString before;
        QString after;
    };
    std::optional<Command> lastCommand_;
    bool failed_ = false;
    unsigned changed_ = 0;
    unsigned undone_ = 0;
};

} // namespace

class TestMonkey : public QObject {
    Q_OBJECT

private slots:
    void randomUse();
};

void TestMonkey::randomUse()
{
    const unsigned seed = EnvironmentNumber("GLINTMARK_MONKEY_SEED", 20261215);
    const unsigned actions = EnvironmentNumber("GLINTMARK_MONKEY_ACTIONS", 5000);
    FormDriver driver;
    driver.StartWindow();
    QVERIFY(driver.shown());
    Monkey monkey(driver, seed);

    QElapsedTimer timer;
    timer.start();
    QStringList recent;
    for (unsigned action = 1; action <= actions; ++action) {
        // Act() does its work while this log line is put together, so the entry is there before
        // the checks below.
        recent << QStringLiteral("%1: %2").arg(action).arg(monkey.Act());
        monkey.CheckTextCopy();
        if (recent.size() > 8)
            recent.removeFirst();
        // currentTestFailed() also catches a Qt Test check that failed inside a helper, where it
        // ends only that helper.
        if (monkey.failed() || QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("seed %1, the last actions:\n  %2").arg(seed).arg(recent.join("\n  "))));
    }
    // The check below asks 5000 actions for more than 100 colour commands that changed the text;
    // runs of fewer than 1000 are let off.
    qInfo("%u actions with seed %u in %lld ms: %s", actions, seed, timer.elapsed(), qPrintable(monkey.Statistics()));
    // Random use that never colours anything would prove nothing.
    QVERIFY(actions < 1000 || monkey.changed() > actions / 50);
}

std::unique_ptr<QObject> MakeTest()
{
    return std::make_unique<TestMonkey>();
}

#include "tst_monkey.moc"
