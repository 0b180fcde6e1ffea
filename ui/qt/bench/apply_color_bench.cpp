#include "application.h"
#include "markup/color_code.h"
#include "markup/colorize.h"
#include "memo.h"
#include "u_prog.h"
#include "ui/services.h"
#include "ui/toolkit_strings.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <chrono>
#include <utility>

/*
 * A colour command on a 1 MB text with 10,000 occurrences, its undo and its
 * redo, each against the toolkit's own floor: putting the same result into a
 * QPlainTextEdit with setPlainText; the same on 1 MB with 3 occurrences, and
 * on 5 MB with 291,200; the colour markup's share of the command: making
 * the colour command of the same text, as ApplyColor does; and a double click
 * in the middle of a tooltip that is one line of a million characters,
 * against a double click at the same place in a QPlainTextEdit.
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
        memo->setPlainText(text);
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

// setPlainText of the text that a step leaves, from the text it starts from,
// in a QPlainTextEdit of the box's size: what the toolkit itself costs for
// the step's result.
struct Floor {
    Floor()
    {
        memo.resize(233, 89);
        memo.show();
        if (!QTest::qWaitForWindowExposed(&memo))
            qFatal("the text box did not show");
    }

    std::chrono::duration<double> Measure(const QString &before, const QString &after)
    {
        memo.setPlainText(before);
        const auto start = std::chrono::steady_clock::now();
        memo.setPlainText(after);
        return std::chrono::steady_clock::now() - start;
    }

    QPlainTextEdit memo;
};

/*
 * Every step starts from the window's text, with "damage" remembered, and the
 * window goes back to it by undo, so that the box's history never holds more
 * than the one command. Each iteration measures the floor too, right after
 * the step, so that the ratio of the two ("x_floor") compares times taken
 * under the same load of the machine.
 */
void BM_Step(benchmark::State &state, Step step, Density density)
{
    Window window(Text(density));
    Floor floor;
    const QString colored = Colored(Text(density));
    const QString &before = step == Step::Undo ? colored : Text(density);
    const QString &after = step == Step::Undo ? Text(density) : colored;
    std::chrono::duration<double> steps {};
    std::chrono::duration<double> floors {};
    bool checked = false;
    for (auto _ : state) {
        if (step != Step::Command)
            window.command();
        if (step == Step::Redo)
            window.undo();
        const auto start = std::chrono::steady_clock::now();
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
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        steps += took;
        if (!std::exchange(checked, true) && window.memo->Text() != after)
            state.SkipWithError("the step did not give its text");
        if (step != Step::Undo)
            window.undo();
        floors += floor.Measure(before, after);
    }
    state.counters["x_floor"] = steps / floors;
}
BENCHMARK_CAPTURE(BM_Step, ApplyColor, Step::Command, Density::Tooltip)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Step, Undo, Step::Undo, Density::Tooltip)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Step, Redo, Step::Redo, Density::Tooltip)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Step, SparseApplyColor, Step::Command, Density::Sparse)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Step, SparseUndo, Step::Undo, Density::Sparse)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Step, SparseRedo, Step::Redo, Density::Sparse)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Step, DenseApplyColor, Step::Command, Density::Dense)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Step, DenseUndo, Step::Undo, Density::Dense)->UseManualTime()->Unit(benchmark::kMillisecond);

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

// A double click at `point` in the viewport of `box`, as a window system
// delivers it: a click, then a second press that comes as a double click,
// and its release.
void DoubleClickAt(QPlainTextEdit &box, QPoint point)
{
    QWidget *viewport = box.viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, point, QApplication::doubleClickInterval() + 1);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, point);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, point);
}

// A tooltip of one line, a million characters long, which the box wraps
// (the contract's longest line without breaks), shown from its middle: a
// point on each of two "damage" there, on different lines.
std::pair<QPoint, QPoint> ShowLongLine(QPlainTextEdit &box)
{
    static const QString line = [] {
        QString text;
        while (text.size() < 1'000'000)
            text += QStringLiteral("Deals |cffffcc00150|r damage to nearby enemy units. ");
        return text;
    }();
    box.setPlainText(line);
    const auto pointOn = [&box](qsizetype position) {
        QTextCursor cursor(box.document());
        cursor.setPosition(static_cast<int>(position) + 2);
        return box.cursorRect(cursor).center();
    };
    const qsizetype middle = line.indexOf(QStringLiteral("damage"), line.size() / 2);
    QTextCursor cursor(box.document());
    cursor.setPosition(static_cast<int>(middle));
    box.setTextCursor(cursor);
    box.ensureCursorVisible();
    return {pointOn(middle), pointOn(line.lastIndexOf(QStringLiteral("damage"), middle - 1))};
}

// Each iteration measures the floor too, a double click at the same place in
// a bare QPlainTextEdit of the box's size, which marks a word by its own rule.
// The clicks go to the two places by turns, as a click right after a double
// click at the same place would be a triple click.
void BM_DoubleClickInALongLine(benchmark::State &state)
{
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        qFatal("the window did not show");
    auto *memo = form.findChild<TMemo *>(QStringLiteral("Memo1"));
    const auto [point, otherPoint] = ShowLongLine(*memo);
    Floor floor;
    const auto [floorPoint, otherFloorPoint] = ShowLongLine(floor.memo);
    std::chrono::duration<double> clicks {};
    std::chrono::duration<double> floors {};
    bool other = false;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        DoubleClickAt(*memo, other ? otherPoint : point);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        clicks += took;
        const auto floorStart = std::chrono::steady_clock::now();
        DoubleClickAt(floor.memo, other ? otherFloorPoint : floorPoint);
        floors += std::chrono::steady_clock::now() - floorStart;
        other = !other;
        if (form.selection() != QStringLiteral("damage"))
            state.SkipWithError("the double click did not mark \"damage\"");
    }
    state.counters["x_floor"] = clicks / floors;
}
BENCHMARK(BM_DoubleClickInALongLine)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
