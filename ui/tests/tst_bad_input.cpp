/*
 * Feeds the form malformed UTF-16, very long text and a quick run of clicks, and compares the
 * whole box text with what a colour command should give. Each test gets a new FormDriver from
 * init, fills the box, lets a mouse release hand the marked text to the form, and then clicks a
 * colour button. Times are printed for information and decide nothing.
 */
#include "ui/application.h"
#include "ui/utf8.h"

#include "form_driver.h"

#include <QElapsedTimer>

// Large, long and malformed input: a colour command either does its work or
// leaves the text as it was, and never loses any of it.
class TestBadInput : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each test function, and for each data row, so no
    // text or history carries over.
    void init();
    void cleanup() { driver.reset(); }

    void textSurvivesUtf8_data();
    void textSurvivesUtf8();
    void loneSurrogate();
    void tenMegabytePaste();
    void megabyteSingleLine();
    void hundredThousandCharacterSelection();
    void rapidRepeatedClicks();

private:
    // Marks [from, to) with the keyboard and takes it with a right click.
    void markAndTake(int from, int to);
    // Only prints the elapsed time. There is no limit that a slow machine could fail.
    void reportTime(const char *what, const QElapsedTimer &timer);

    // Owns the form and the memo that the tests reach through it.
    std::unique_ptr<FormDriver> driver;
};

void TestBadInput::init()
{
    driver = std::make_unique<FormDriver>();
    QVERIFY(driver->shown());
}

void TestBadInput::markAndTake(int from, int to)
{
    QTextCursor cursor(driver->memo->document());
    cursor.setPosition(from);
    // The first setPosition moves both ends of the cursor and KeepAnchor then moves just one,
    // which marks the range. The right click leaves this marking in place, wherever in the box it
    // lands, and its release makes the form remember it.
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    driver->memo->setTextCursor(cursor);
    driver->clickWith(Qt::RightButton, driver->memo->viewport()->rect().center());
}

void TestBadInput::reportTime(const char *what, const QElapsedTimer &timer)
{
    qInfo("%s: %lld ms", what, timer.elapsed());
}

void TestBadInput::textSurvivesUtf8_data()
{
    QTest::addColumn<QString>("text");
    // In this order the two units form one valid pair, the fire emoji. The rows below split, swap
    // or precede it to get lone surrogates.
    const char16_t high = 0xD83D;
    const char16_t low = 0xDD25;
    QTest::newRow("plain") << QStringLiteral("Grüße 🔥 火 e\u0301\u00a0\u2028");
    QTest::newRow("lone high surrogate") << QStringLiteral("a") + QChar(high) + QStringLiteral("b");
    QTest::newRow("lone low surrogate at the end") << QStringLiteral("ab") + QChar(low);
    QTest::newRow("swapped pair") << QString(QChar(low)) + QChar(high);
    QTest::newRow("pair after a lone high") << QString(QChar(high)) + QChar(high) + QChar(low);
    // Two units long, so a conversion that stops at the first NUL would lose the x.
    QTest::newRow("NUL") << QString(QChar(0)) + QStringLiteral("x");
}

void TestBadInput::textSurvivesUtf8()
{
    QFETCH(QString, text);
    QCOMPARE(FromUtf8(ToUtf8(text)), text);
    // Lone surrogates have no valid UTF-8 form and Qt replaces them, so its own conversion can
    // serve as a reference for well-formed text only.
    if (text.isValidUtf16())
        QCOMPARE(ToUtf8(text), text.toStdString());
}

void TestBadInput::loneSurrogate()
{
    const QString text = QStringLiteral("Fire") + QChar(char16_t(0xD800)) + QStringLiteral(" and fire, Fire!");
    driver->paste(text);
    markAndTake(0, 4);
    QCOMPARE(driver->form->selection(), QStringLiteral("Fire"));
    driver->click(QStringLiteral("Button1"));
    // The surrogate must stay where it was, right behind the closing tag. The search minds case:
    // the lower-case fire keeps its colour.
    QCOMPARE(driver->text(),
        QStringLiteral("|cFFFF0000Fire|r") + QChar(char16_t(0xD800)) + QStringLiteral(" and fire, |cFFFF0000Fire|r!"));
}

void TestBadInput::tenMegabytePaste()
{
    QString text;
    // Leaves room for the last line, which may carry the text past 10,000,000 units.
    text.reserve(10'500'000);
    for (int line = 0; text.size() < 10'000'000; ++line)
        text += QStringLiteral("Line %1: the footman attacks the grunt for 12 damage.\n").arg(line);
    QElapsedTimer timer;
    timer.start();
    driver->paste(text);
    reportTime("10 MB paste", timer);
    markAndTake(12, 19);
    QCOMPARE(driver->form->selection(), QStringLiteral("footman"));

    timer.restart();
    driver->click(QStringLiteral("Button3"));
    reportTime("colour command on 10 MB", timer);
    QCOMPARE(driver->text(), Colorized(text, QStringLiteral("footman"), QStringLiteral("FF00FFFF")));
}

void TestBadInput::megabyteSingleLine()
{
    QString text;
    // One word in a hundred is gold, beginning with the first. There is no line break at all, so
    // the box has to lay out a single paragraph.
    for (int word = 0; text.size() < 1'000'000; ++word)
        text += word % 100 == 0 ? QStringLiteral("gold ") : QStringLiteral("lumber ");
    QElapsedTimer timer;
    timer.start();
    driver->paste(text);
    reportTime("1 MB single line paste", timer);
    // Brings the start of the text into view for the drag from 0 to 4.
    driver->memo->moveCursor(QTextCursor::Start);
    driver->markWithMouse(0, 4);
    QCOMPARE(driver->form->selection(), QStringLiteral("gold"));

    timer.restart();
    driver->click(QStringLiteral("Button5"));
    reportTime("colour command on a 1 MB line", timer);
    QCOMPARE(driver->text(), Colorized(text, QStringLiteral("gold"), QStringLiteral("FFFFFF00")));
}

void TestBadInput::hundredThousandCharacterSelection()
{
    QString piece;
    for (int i = 0; piece.size() < 100'000; ++i)
        piece += QChar(u'a' + i % 26);
    piece.truncate(100'000);
    // The last run is one character short. It agrees with the selection for 99,999 characters and
    // must still stay uncoloured.
    const QString text = piece + QStringLiteral("\n--\n") + piece + QStringLiteral("\n") + piece.left(99'999);
    driver->paste(text);
    markAndTake(0, 100'000);
    QCOMPARE(driver->form->selection().size(), 100'000);

    QElapsedTimer timer;
    timer.start();
    driver->click(QStringLiteral("Button4"));
    reportTime("colour command with a 100,000-character selection", timer);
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
        // Each new tag goes directly around the word, inside the earlier ones. After 50 clicks the
        // text has 8 + 50 * 12 = 608 characters.
        expected = Colorized(expected, QStringLiteral("Archmage"), click % 2 ? "FFFF0000" : "FF0000FF");
    }
    QCOMPARE(driver->text(), expected);
    // One undo per click. The typing is an older step and is left alone, so the bare word remains.
    for (int undo = 0; undo < 50; ++undo)
        QTest::keySequence(driver->memo, QKeySequence::Undo);
    QCOMPARE(driver->text(), QStringLiteral("Archmage"));
}

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    TestBadInput test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_bad_input.moc"
