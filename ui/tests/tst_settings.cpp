/*
 * Checks that using the colour dialog leaves the user's Qt settings alone. main plants a
 * QtProject.conf in a temporary directory and points XDG_CONFIG_HOME at it before the application
 * object exists. The test then changes a custom colour in the dialog, and afterwards compares the
 * directory with what was planted.
 */
#include "ui/application.h"

#include "form_driver.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The program reads and writes no settings, not even those that Qt's colour
// dialog shares among all Qt programs.
class TestSettings : public QObject {
    Q_OBJECT

public:
    explicit TestSettings(const QString &configHome)
        : configHome_(configHome)
    { }

    // What another Qt program left: a red first custom colour.
    static QByteArray SharedSettings() { return "[Qt]\ncustomColors\\0=4294901760\n"; }

private slots:
    void colourDialogNeitherReadsNorWritesSettings();

private:
    QString configHome_;
};

void TestSettings::colourDialogNeitherReadsNorWritesSettings()
{
    {
        // The inner scope destroys the driver before the directory is examined, so that anything
        // written on the way out is seen too.
        FormDriver driver;
        QVERIFY(driver.shown());
        QColor firstCustomColour;
        WhenModalOpens<QColorDialog>([&firstCustomColour](QColorDialog *dialog) {
            firstCustomColour = QColorDialog::customColor(0);
            dialog->setCurrentColor(Qt::darkGreen);
            // "Add to Custom Colors", which Qt saves when the dialog goes.
            QPushButton *add = nullptr;
            for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                if (button->text().contains(QStringLiteral("Custom")))
                    add = button;
            }
            QVERIFY(add);
            add->click();
            QCOMPARE(QColorDialog::customColor(0), QColor(Qt::darkGreen));
            dialog->accept();
        });
        driver.click(QStringLiteral("Button10"));
        // White is Qt's default for a custom colour; had the planted file been read, this would be
        // red, as 4294901760 is 0xFFFF0000. Where no dialog opened, the colour is still invalid
        // and fails here as well.
        QCOMPARE(firstCustomColour, QColor(Qt::white));
    }

    const QDir config(configHome_);
    // Hidden entries count, so a stray file of any name fails the test.
    QCOMPARE(config.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList {QStringLiteral("QtProject.conf")});
    QFile shared(config.filePath(QStringLiteral("QtProject.conf")));
    QVERIFY(shared.open(QIODevice::ReadOnly));
    QCOMPARE(shared.readAll(), SharedSettings());
}

int main(int argc, char *argv[])
{
    QTemporaryDir configHome;
    QFile shared(configHome.filePath(QStringLiteral("QtProject.conf")));
    if (!configHome.isValid() || !shared.open(QIODevice::WriteOnly) || shared.write(TestSettings::SharedSettings()) < 0)
        return 2;
    // Closing flushes the buffered bytes to disk, where the test reads them back.
    shared.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));

    TApplication application(argc, argv);
    TestSettings test(configHome.path());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings.moc"
