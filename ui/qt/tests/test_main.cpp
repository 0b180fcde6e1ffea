#include "application.h"
#include "form_driver.h"

#include <QLocale>
#include <QTest>

// The main of every window test: Qt's offscreen platform, which needs no
// display, unless QT_QPA_PLATFORM names another; a German desktop, as the
// window's own texts are German; and the program's own application object,
// which shows errors in an error box and goes on.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TApplication application(argc, argv);
    const std::unique_ptr<QObject> test = MakeTest();
    return QTest::qExec(test.get(), argc, argv);
}
