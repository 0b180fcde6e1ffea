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
 * A colour command on a 1 MB text with 10,000 occurrences, its undo and its
 * redo, each against the toolkit's own floor: putting the same result into a
 * QPlainTextEdit with setPlainText; the same on 1 MB with 3 occurrences, and
 * on 5 MB with 291,200; and the colour markup's share of the command: making
 * the colour command of the same text, as ApplyColor does. Compare the times
 * of one run.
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

// 5 MB of short lines full of "damage": 291,200 occurrences, one in every
// 17 characters.
QString DenseText()
{
    QString text;
    for (int line = 0; line < 72'800; ++line)
        text += QStringLiteral("damage, damage, damage, damage; %1 dmg\n").arg(line, 6, 10, QLatin1Char('0'));
    return text;
}

// The tooltip text with "damage" in three lines only.
QString SparseText()
{
    QString text = TooltipText();
    text.replace(QStringLiteral("damage"), QStringLiteral("harm's"));
    for (const int line : {0, 5'000, 9'999})
        text.replace(line * 101 + 18, 6, QStringLiteral("damage"));
    return text;
}

enum class Density { Sparse, Tooltip, Dense };

const QString &Text(Density density)
{
    static const QString sparse = SparseText();
    static const QString tooltip = TooltipText();
    static const QString dense = DenseText();
    switch (density) {
    case Density::Sparse:
        return sparse;
    case Density::Tooltip:
        break;
    case Density::Dense:
        return dense;
    }
    return tooltip;
}

QString Colored(const QString &text)
{
    return form1::FromUtf16<QString>(markup::ColorizeText(form1::Utf16(text), u"damage", u"FFFF0000"));
}

// The window with the text in its box, and "damage" remembered.
struct Window {
    explicit Window(const QString &boxText)
        : text(boxText)
    {
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            qFatal("the window did not show");
        memo = form.findChild<TMemo *>(QStringLiteral("Memo1"));
        rot = form.findChild<QPushButton *>(QStringLiteral("Button1"));
        reset();
        QTextCursor cursor(memo->document());
        cursor.setPosition(static_cast<int>(text.indexOf(QStringLiteral("damage"))));
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, 6);
        memo->setTextCursor(cursor);
        // A middle click takes the marked text without changing it here (the
        // offscreen platform has no X11 selection to paste).
        QTest::mouseClick(memo->viewport(), Qt::MiddleButton);
        if (form.selection() != QStringLiteral("damage"))
            qFatal("the selection did not reach the window");
    }

    void reset() { memo->setPlainText(text); }
    void command() { rot->click(); }
    void undo() { QTest::keySequence(memo, QKeySequence::Undo); }
    void redo() { QTest::keySequence(memo, QKeySequence::Redo); }

    const QString &text;
    TForm1 form;
    TMemo *memo = nullptr;
    QPushButton *rot = nullptr;
};

// What each step is measured from, and the step.
enum class Step { Command, Undo, Redo };

void BM_Step(benchmark::State &state, Step step, Density density)
{
    Window window(Text(density));
    for (auto _ : state) {
        state.PauseTiming();
        window.reset();
        if (step != Step::Command)
            window.command();
        if (step == Step::Redo)
            window.undo();
        state.ResumeTiming();
        switch (step) {
        case Step::Command:
            window.command();
            break;
        case Step::Undo:
            window.undo();
            break;
        case Step::Redo:
            window.redo();
            break;
        }
    }
    const QString expected = step == Step::Undo ? Text(density) : Colored(Text(density));
    if (window.memo->Text() != expected)
        state.SkipWithError("the step did not give its text");
}
BENCHMARK_CAPTURE(BM_Step, ApplyColor, Step::Command, Density::Tooltip)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Step, Undo, Step::Undo, Density::Tooltip)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Step, Redo, Step::Redo, Density::Tooltip)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Step, SparseApplyColor, Step::Command, Density::Sparse)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Step, SparseUndo, Step::Undo, Density::Sparse)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Step, SparseRedo, Step::Redo, Density::Sparse)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Step, DenseApplyColor, Step::Command, Density::Dense)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Step, DenseUndo, Step::Undo, Density::Dense)->Unit(benchmark::kMillisecond);

// setPlainText of the text that a step leaves, from the text before it.
void BM_SetPlainTextFloor(benchmark::State &state, bool coloring, Density density)
{
    const QString colored = Colored(Text(density));
    const QString &before = coloring ? Text(density) : colored;
    const QString &after = coloring ? colored : Text(density);
    QPlainTextEdit memo;
    memo.resize(233, 89);
    memo.show();
    if (!QTest::qWaitForWindowExposed(&memo))
        state.SkipWithError("the text box did not show");
    for (auto _ : state) {
        state.PauseTiming();
        memo.setPlainText(before);
        state.ResumeTiming();
        memo.setPlainText(after);
    }
}
BENCHMARK_CAPTURE(BM_SetPlainTextFloor, Colored, true, Density::Tooltip)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SetPlainTextFloor, Uncolored, false, Density::Tooltip)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SetPlainTextFloor, SparseColored, true, Density::Sparse)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SetPlainTextFloor, SparseUncolored, false, Density::Sparse)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SetPlainTextFloor, DenseColored, true, Density::Dense)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SetPlainTextFloor, DenseUncolored, false, Density::Dense)->Unit(benchmark::kMillisecond);

void BM_ColorCommand(benchmark::State &state)
{
    const form1::OccurrenceFinder find = form1::DefaultOccurrenceFinder();
    for (auto _ : state) {
        const auto command
            = form1::MakeColorCommand(find, form1::Utf16(Text(Density::Tooltip)), u"damage", markup::kPresets[0].code);
        benchmark::DoNotOptimize(command.starts().data());
    }
}
BENCHMARK(BM_ColorCommand)->Unit(benchmark::kMillisecond);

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
