#include "application.h"
#include "markup/color_code.h"
#include "markup/colorize.h"
#include "memo.h"
#include "u_prog.h"
#include "ui/german_texts.h"
#include "ui/qt/tests/process_status.h"
#include "ui/toolkit_strings.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

/*
 * A colour command, its undo and its redo on a 10 MB text, each with the
 * program's address space capped a little above its size, as a sweep over
 * the headroom. Each run is a child process of its own; it pastes the text,
 * marks a word, does with all the memory it needs what comes before the step
 * (the command, for an undo; the command and its undo, for a redo), caps
 * itself, takes the step, and reports what became of the text:
 *   done     the step completed;
 *   kept     an error box said that memory ran out for the step, and the
 *            text is as it was;
 * and any other end is a fault: a crash, a text that is neither, a step that
 * failed silently or blamed another cause, or an edit block left open (typing
 * no longer reaches the document's signals).
 *
 *   oom_sweep [FIRST_MB LAST_MB STEP_MB [command|undo|redo]]
 * sweeps from FIRST_MB to LAST_MB (default 0 300 10), for every step or the
 * one named.
 */

namespace {

enum Outcome {
    kDone = 0,
    kKept = 1,
    kWrongText = 2,
    kSilentFailure = 3,
    kEditBlockOpen = 4,
    kWrongMessage = 5,
    kSetupFailed = 6
};

QString TenMegabytes()
{
    QString text;
    text.reserve(10'500'000);
    for (int line = 0; text.size() < 10'000'000; ++line)
        text += QStringLiteral("Line %1: the footman attacks the grunt for 12 damage.\n").arg(line);
    return text;
}

enum class Step { Command, Undo, Redo };

int Child(int argc, char *argv[], Step step, long headroom)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return kSetupFailed;
    auto *memo = form.findChild<TMemo *>(QStringLiteral("Memo1"));
    auto *rot = form.findChild<QPushButton *>(QStringLiteral("Button1"));
    const QString text = TenMegabytes();
    memo->insertPlainText(text);
    QTextCursor cursor(memo->document());
    cursor.setPosition(12);
    cursor.setPosition(19, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    // A middle click takes the marking (offscreen, it pastes nothing).
    QTest::mouseClick(memo->viewport(), Qt::MiddleButton);
    if (form.selection() != QStringLiteral("footman"))
        return kSetupFailed;
    const std::string_view red = markup::kPresets[0].code;
    const std::u16string colored
        = markup::ColorizeText(form1::Utf16(text), u"footman", std::u16string(red.begin(), red.end()));
    if (step != Step::Command)
        rot->click();
    if (step == Step::Redo)
        QTest::keySequence(memo, QKeySequence::Undo);
    const QString coloredText = form1::FromUtf16<QString>(colored);
    const QString &before = step == Step::Undo ? coloredText : text;
    const QString &after = step == Step::Undo ? text : coloredText;
    if (memo->Text() != before)
        return kSetupFailed;

    QString error;
    QTimer closeErrorBox;
    QObject::connect(&closeErrorBox, &QTimer::timeout, [&error] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            error = box->text();
            box->accept();
        }
    });
    closeErrorBox.start(20);

    rlimit original {};
    getrlimit(RLIMIT_AS, &original);
    rlimit capped = original;
    capped.rlim_cur = static_cast<rlim_t>(ProcessStatusKiB("VmSize") * 1024 + headroom);
    setrlimit(RLIMIT_AS, &capped);
    switch (step) {
    case Step::Command:
        rot->click();
        break;
    case Step::Undo:
        QTest::keySequence(memo, QKeySequence::Undo);
        break;
    case Step::Redo:
        QTest::keySequence(memo, QKeySequence::Redo);
        break;
    }
    setrlimit(RLIMIT_AS, &original);
    closeErrorBox.stop();

    int changes = 0;
    memo->moveCursor(QTextCursor::End);
    QObject::connect(memo->document(), &QTextDocument::contentsChanged, [&changes] { ++changes; });
    QTest::keyClick(memo, Qt::Key_X);
    if (changes == 0)
        return kEditBlockOpen;
    QTest::keyClick(memo, Qt::Key_Backspace);

    const QString now = memo->Text();
    if (now == after)
        return kDone;
    if (now != before)
        return kWrongText;
    if (error.isEmpty())
        return kSilentFailure;
    const std::string_view expected = step == Step::Command ? form1::kOutOfMemory
        : step == Step::Undo                                ? form1::kUndoRefused
                                                            : form1::kRedoRefused;
    return error == QString::fromUtf8(expected.data(), static_cast<qsizetype>(expected.size())) ? kKept : kWrongMessage;
}

const char *Describe(int status)
{
    if (WIFSIGNALED(status))
        return strsignal(WTERMSIG(status));
    switch (WEXITSTATUS(status)) {
    case kDone:
        return "done";
    case kKept:
        return "kept, with an error box that names memory";
    case kWrongText:
        return "FAULT: the text is neither the old one nor the coloured one";
    case kSilentFailure:
        return "FAULT: nothing happened and nothing was said";
    case kEditBlockOpen:
        return "FAULT: an edit block was left open";
    case kWrongMessage:
        return "FAULT: the error box blamed another cause than memory";
    default:
        return "the run could not be set up";
    }
}

} // namespace

int main(int argc, char *argv[])
{
    const long first = argc > 1 ? std::atol(argv[1]) : 0;
    const long last = argc > 2 ? std::atol(argv[2]) : 300;
    const long step = argc > 3 ? std::max(1L, std::atol(argv[3])) : 10;
    int faults = 0;
    const std::pair<Step, const char *> steps[]
        = {{Step::Command, "command"}, {Step::Undo, "undo"}, {Step::Redo, "redo"}};
    for (const auto &[taken, name] : steps) {
        if (argc > 4 && std::strcmp(argv[4], name) != 0)
            continue;
        std::printf("%-8s headroom   outcome\n", name);
        for (long megabytes = first; megabytes <= last; megabytes += step) {
            std::fflush(stdout);
            const pid_t child = fork();
            if (child == 0)
                std::_Exit(Child(argc, argv, taken, megabytes << 20));
            int status = 0;
            waitpid(child, &status, 0);
            const bool fine = WIFEXITED(status) && (WEXITSTATUS(status) == kDone || WEXITSTATUS(status) == kKept);
            faults += fine ? 0 : 1;
            std::printf("         +%4ld MB   %s\n", megabytes, Describe(status));
        }
    }
    std::printf("%d fault(s)\n", faults);
    return faults == 0 ? 0 : 1;
}
