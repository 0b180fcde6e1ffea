#include "ui/tests/readme_keys.h"
#include "ui/tests/readme_text.h"

#include "form_driver.h"

// README.md's table of keys, pressed in the Qt window as the read-me names
// them (ui/tests/readme_keys.h).
class TestReadmeKeys : public QObject {
    Q_OBJECT

private slots:
    void keysDoWhatTheReadmeSays();
};

void TestReadmeKeys::keysDoWhatTheReadmeSays()
{
    const std::optional<std::string> readme = readme::Read(GLINTMARK_README);
    QVERIFY2(readme, GLINTMARK_README);
    FormDriver driver;
    const std::vector<std::string> failures = contract::CheckReadmeKeys(driver, *readme);
    QVERIFY2(failures.empty(), Described(failures).constData());
}

std::unique_ptr<QObject> MakeTest()
{
    return std::make_unique<TestReadmeKeys>();
}

#include "tst_readme_keys.moc"
