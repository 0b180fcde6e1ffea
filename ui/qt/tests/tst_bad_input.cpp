/*
 * Puts broken or very large text into the box, marks a piece of it, presses a colour button and
 * compares the whole text with an expected value. The marking has to come before the click, since
 * a button colours what the form remembers as its selection. init() and cleanup() give every test,
 * and every data row, a window of its own, so that no text, marking or undo step carries over. The
 * expected text is either written out by hand or worked out by Colorized.
 */
#include "form_driver.h"

// Large, long and malformed input: a colour command either does its work or
// leaves the text as it was, and never loses any of it.
class TestBadInput : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { driver.reset(); }

    void loneSurrogates_data();
    void loneSurrogates();
    void tenMegabytePaste();
    void megabyteSingleLine();
    void hundredThousandCharacterSelection();
    void rapidRepeatedClicks();

private:
    void markAndTake(int from, int to) { driver->markAndTake(from, to); }

    std::unique_ptr<FormDriver> driver;
};

void TestBadInput::init()
{
    driver = std::make_unique<FormDriver>();
    QVERIFY(driver->shown());
}

// Unpaired surrogates, pasted from broken sources, and byte order marks, which
// a decoder would take for a mark and drop, stay where they are, whether the
// command finds anything or not.
void TestBadInput::loneSurrogates_data()
{
    // Together the two make one character, U+1F525; apart, each is an unpaired half.
    const QChar high(char16_t(0xD83D));
    const QChar low(char16_t(0xDD25));
    const QChar bom(char16_t(0xFEFF));
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("expected");
    QTest::newRow("lone high") << QStringLiteral("Fire") + high + QStringLiteral(" and fire, Fire!") << "Fire"
                               << QStringLiteral("|cFFFF0000Fire|r") + high
            + QStringLiteral(" and fire, |cFFFF0000Fire|r!");
    // The marked half occurs twice, but the second time inside a valid pair, which must not be
    // torn apart: only the first gets a tag.
    QTest::newRow("lone low marked") << QString(low) + QStringLiteral("x") + high + low << QString(low)
                                     << QStringLiteral("|cFFFF0000") + low + QStringLiteral("|rx") + high + low;
    QTest::newRow("byte order mark first") << bom + QStringLiteral("Hero") << "" << bom + QStringLiteral("Hero");
    QTest::newRow("byte order mark after a lone high")
        << QStringLiteral("a") + high + bom + QStringLiteral("a") << "a"
        << QStringLiteral("|cFFFF0000a|r") + high + bom + QStringLiteral("|cFFFF0000a|r");
}

void TestBadInput::loneSurrogates()
{
    QFETCH(QString, text);
    QFETCH(QString, selection);
    QFETCH(QString, expected);
    driver->paste(text);
    // Checked before the click, so that a loss while pasting is not put down to the colour
    // command.
    QCOMPARE(driver->text(), text);
    const auto from = text.indexOf(selection);
    markAndTake(static_cast<int>(from), static_cast<int>(from + selection.size()));
    QCOMPARE(driver->form->selection(), selection);
    driver->click(QStringLiteral("Button1"));
    QCOMPARE(driver->text(), expected);
}

void TestBadInput::tenMegabytePaste()
{
    QString text;
    text.reserve(10'500'000);
    for (int line = 0; text.size() < 10'000'000; ++line)
        text += QStringLiteral("Line %1: the footman attacks the grunt for 12 damage.\n").arg(line);
    driver->paste(text);
    markAndTake(12, 19);
    QCOMPARE(driver->form->selection(), QStringLiteral("footman"));

    driver->click(QStringLiteral("Button3"));
    QCOMPARE(driver->text(), Colorized(text, QStringLiteral("footman"), QStringLiteral("FF00FFFF")));
}

void TestBadInput::megabyteSingleLine()
{
    QString text;
    for (int word = 0; text.size() < 1'000'000; ++word)
        text += word % 100 == 0 ? QStringLiteral("gold ") : QStringLiteral("lumber ");
    driver->paste(text);
    // The paste leaves the cursor at the end of the text; going back brings position 0 into view,
    // where the mouse has to press.
    driver->memo->moveCursor(QTextCursor::Start);
    driver->markWithMouse(0, 4);
    QCOMPARE(driver->form->selection(), QStringLiteral("gold"));

    driver->click(QStringLiteral("Button5"));
    QCOMPARE(driver->text(), Colorized(text, QStringLiteral("gold"), QStringLiteral("FFFFFF00")));
}

void TestBadInput::hundredThousandCharacterSelection()
{
    QString piece;
    for (int i = 0; piece.size() < 100'000; ++i)
        piece += QChar(u'a' + i % 26);
    piece.truncate(100'000);
    // The last copy is one character short of the marking, so it must stay plain.
    const QString text = piece + QStringLiteral("\n--\n") + piece + QStringLiteral("\n") + piece.left(99'999);
    driver->paste(text);
    markAndTake(0, 100'000);
    QCOMPARE(driver->form->selection().size(), 100'000);

    driver->click(QStringLiteral("Button4"));
    const QString tag = QStringLiteral("|cFFFF00FF") + piece + QStringLiteral("|r");
    QCOMPARE(driver->text(), tag + QStringLiteral("\n--\n") + tag + QStringLiteral("\n") + piece.left(99'999));
}

void TestBadInput::rapidRepeatedClicks()
{
    driver->type(QStringLiteral("Archmage"));
    driver->markWithMouse(0, 8);
    QString expected = driver->text();
    for (int click = 0; click < 50; ++click) {
        driver->click(click % 2 ? QStringLiteral("Button1") : QStringLiteral("Button2"));
        // The form keeps "Archmage" as its selection through all the clicks, so each expected text
        // builds on the one before.
        expected = Colorized(expected, QStringLiteral("Archmage"), click % 2 ? "FFFF0000" : "FF0000FF");
    }
    QCOMPARE(driver->text(), expected);
    // Each click must have added exactly one undo step: with fewer, 50 undos would take back the
    // typing too; with more, some tags would remain.
    for (int undo = 0; undo < 50; ++undo)
        QTest::keySequence(driver->memo, QKeySequence::Undo);
    QCOMPARE(driver->text(), QStringLiteral("Archmage"));
}

std::unique_ptr<QObject> MakeTest()
{
    return std::make_unique<TestBadInput>();
}

#include "tst_bad_input.moc"
