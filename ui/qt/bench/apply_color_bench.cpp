#include "application.h"
#include "markup/color_code.h"
#include "markup/colorize.h"
#include "memo.h"
#include "u_prog.h"
#include "ui/form1_common.h"

#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>

/*
 * A colour command on a 1 MB text with 10,000 occurrences, against the
 * toolkit's own floor: putting the same result into a QPlainTextEdit with
 * setPlainText; and the colour markup's share of the command: making the
 * colour command of the same text, as ApplyColor does. Compare the times of
 * one run.
 */

namespace {

// 10,000 lines of about a hundred characters, each with one "damage".
QString TooltipText()
{
    QString text;
    for (int line = 0; line < 10'000; ++line) {
        text += QStringLiteral("Line %1: deals damage to nearby enemy units and slows them for a few seconds.")
                    .arg(line, 5, 10, QLatin1Char('0'));
        text += QString(100 - 86, QLatin1Char(' ')) + QLatin1Char('\n');
    }
    return text;
}

const QString &Text()
{
    static const QString text = TooltipText();
    return text;
}

void BM_ApplyColor(benchmark::State &state)
{
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        state.SkipWithError("the window did not show");
    auto *memo = form.findChild<TMemo *>(QStringLiteral("Memo1"));
    auto *rot = form.findChild<QPushButton *>(QStringLiteral("Button1"));
    memo->setPlainText(Text());
    QTextCursor cursor(memo->document());
    cursor.setPosition(18);
    cursor.setPosition(24, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    // A middle click takes the marked text without changing it here (the
    // offscreen platform has no X11 selection to paste).
    QTest::mouseClick(memo->viewport(), Qt::MiddleButton);
    if (form.selection() != QStringLiteral("damage"))
        state.SkipWithError("the selection did not reach the window");

    for (auto _ : state) {
        state.PauseTiming();
        memo->setPlainText(Text());
        state.ResumeTiming();
        rot->click();
    }
    if (memo->Text().count(QStringLiteral("|cFFFF0000damage|r")) != 10'000)
        state.SkipWithError("the colour command did not colour every occurrence");
}
BENCHMARK(BM_ApplyColor)->Unit(benchmark::kMillisecond);

void BM_ColorCommand(benchmark::State &state)
{
    const form1::OccurrenceFinder find = form1::DefaultOccurrenceFinder();
    for (auto _ : state) {
        const auto command = form1::MakeColorCommand(find, form1::Utf16(Text()), u"damage", markup::kPresets[0].code);
        benchmark::DoNotOptimize(command.starts().data());
    }
}
BENCHMARK(BM_ColorCommand)->Unit(benchmark::kMillisecond);

void BM_SetPlainTextFloor(benchmark::State &state)
{
    const std::u16string colored = markup::ColorizeText(
        std::u16string_view(QStringView(Text()).utf16(), static_cast<std::size_t>(Text().size())), u"damage",
        u"FFFF0000");
    const QString result = QStringView(colored).toString();
    QPlainTextEdit memo;
    memo.resize(233, 89);
    memo.show();
    if (!QTest::qWaitForWindowExposed(&memo))
        state.SkipWithError("the text box did not show");
    for (auto _ : state) {
        state.PauseTiming();
        memo.setPlainText(Text());
        state.ResumeTiming();
        memo.setPlainText(result);
    }
}
BENCHMARK(BM_SetPlainTextFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
