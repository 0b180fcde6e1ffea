/*
 * Makes every contract case a data row of its own and runs it on a fresh FormDriver, so that a
 * failure names its case.
 */
#include "form_driver.h"

// The contract of both windows (ui/tests/window_contract.h), case by case.
class TestContract : public QObject {
    Q_OBJECT

private slots:
    void holds_data();
    void holds();
};

void TestContract::holds_data()
{
    QTest::addColumn<int>("index");
    const auto cases = contract::Cases();
    // The row holds only an index, so Cases() must give the same order when holds() calls it
    // again.
    for (std::size_t i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i].name.c_str()) << static_cast<int>(i);
}

void TestContract::holds()
{
    QFETCH(int, index);
    FormDriver driver;
    const std::vector<std::string> failures = contract::Run(contract::Cases()[static_cast<std::size_t>(index)], driver);
    QVERIFY2(failures.empty(), Described(failures).constData());
}

std::unique_ptr<QObject> MakeTest()
{
    return std::make_unique<TestContract>();
}

#include "tst_contract.moc"
