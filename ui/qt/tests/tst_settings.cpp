#include "form_driver.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>

// The program reads and writes no settings, not even those that Qt's colour
// dialog shares among all Qt programs. The test runs with XDG_CONFIG_HOME in
// a folder of its own.
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void colourDialogNeitherReadsNorWritesSettings();

private:
    // What another Qt program left: a red first custom colour.
    static QByteArray SharedSettings() { return "[Qt]\ncustomColors\\0=4294901760\n"; }

    QDir config_;
};

void TestSettings::initTestCase()
{
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    QVERIFY2(!configHome.isEmpty(), "XDG_CONFIG_HOME is not set");
    config_ = QDir(configHome);
    QVERIFY(config_.removeRecursively());
    QVERIFY(config_.mkpath(QStringLiteral(".")));
    QFile shared(config_.filePath(QStringLiteral("QtProject.conf")));
    QVERIFY(shared.open(QIODevice::WriteOnly));
    QCOMPARE(shared.write(SharedSettings()), SharedSettings().size());
}

void TestSettings::colourDialogNeitherReadsNorWritesSettings()
{
    {
        FormDriver driver;
        driver.StartWindow();
        QVERIFY(driver.shown());
        QColor firstCustomColour;
        WhenModalOpens<QColorDialog>([&firstCustomColour](QColorDialog *dialog) {
            firstCustomColour = QColorDialog::customColor(0);
            dialog->setCurrentColor(Qt::darkGreen);
            // "Zu benutzerdefinierten Farben hinzufügen", which Qt saves when
            // the dialog goes.
            QPushButton *add = nullptr;
            for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                if (button->text().contains(QStringLiteral("benutzerdefinierten")))
                    add = button;
            }
            QVERIFY(add);
            add->click();
            QCOMPARE(QColorDialog::customColor(0), QColor(Qt::darkGreen));
            dialog->accept();
        });
        driver.Click("Button10");
        QCOMPARE(firstCustomColour, QColor(Qt::white));
    }

    QCOMPARE(config_.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList {QStringLiteral("QtProject.conf")});
    QFile shared(config_.filePath(QStringLiteral("QtProject.conf")));
    QVERIFY(shared.open(QIODevice::ReadOnly));
    QCOMPARE(shared.readAll(), SharedSettings());
}

std::unique_ptr<QObject> MakeTest()
{
    return std::make_unique<TestSettings>();
}

#include "tst_settings.moc"
