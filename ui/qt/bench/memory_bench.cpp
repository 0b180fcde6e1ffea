/*
 * Marks one word in the window's text box, hands it over by a middle click, and clicks the preset
 * buttons in turn between two readings of resident memory. The same colours then go into a plain
 * string, which the box's text must equal. The exit status is 2 if the setup fails and 1 if the
 * texts differ; time and memory are only printed.
 */
#include "application.h"
#include "markup/color_code.h"
#include "markup/colorize.h"
#include "memo.h"
#include "u_prog.h"
#include "ui/qt/tests/process_status.h"
#include "ui/toolkit_strings.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <string>

/*
 * What twenty colour commands on a 2.7 MB text (30,000 tooltip lines, 60,000
 * occurrences) add to the program's resident memory, undo history included,
 * and that every command applied every tag.
 */

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 2;
    auto *memo = form.findChild<TMemo *>(QStringLiteral("Memo1"));

    QString text;
    for (int line = 0; line < 30'000; ++line)
        text += QStringLiteral(
            "Line %1: Deals 50 damage to nearby enemy ground units; the damage lasts for 3 seconds.\n")
                    .arg(line, 5, 10, QLatin1Char('0'));
    memo->insertPlainText(text);
    QTextCursor cursor(memo->document());
    cursor.setPosition(21);
    cursor.setPosition(27, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    QTest::mouseClick(memo->viewport(), Qt::MiddleButton);
    if (form.selection() != QStringLiteral("damage"))
        return 2;
    QApplication::processEvents();

    const long before = ProcessStatusKiB("VmRSS");
    QElapsedTimer timer;
    timer.start();
    for (int command = 0; command < 20; ++command) {
        // Command 7 clicks Button2 (7 % 6 + 1), which applies preset 1, the one that the check
        // below takes by 7 % 6.
        form.findChild<QPushButton *>(QStringLiteral("Button%1").arg(command % 6 + 1))->click();
        QApplication::processEvents();
    }
    const qint64 elapsed = timer.elapsed();
    // Read before the expected text is built, so that its memory does not count as growth.
    const long grown = ProcessStatusKiB("VmRSS") - before;

    std::u16string expected(form1::Utf16(text));
    for (int command = 0; command < 20; ++command) {
        const QString code = QString::fromLatin1(markup::kPresets[static_cast<std::size_t>(command % 6)].code);
        // Each result is the next round's input, as in the box.
        expected = markup::ColorizeText(expected, u"damage", form1::Utf16(code));
    }
    const bool everyTag = memo->Text() == QStringView(expected);
    std::printf("%lld characters, %lld occurrences a command\n", static_cast<long long>(text.size()),
        static_cast<long long>(text.count(QStringLiteral("damage"))));
    std::printf("20 colour commands: %lld ms, resident memory %+.1f MiB (from %.1f MiB)\n",
        static_cast<long long>(elapsed), static_cast<double>(grown) / 1024, static_cast<double>(before) / 1024);
    std::printf("every tag applied: %s\n", everyTag ? "yes" : "NO");
    return everyTag ? 0 : 1;
}
