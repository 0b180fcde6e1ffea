/*
 * Turns each contract case into a GoogleTest test of its own, run on a fresh FormDriver.
 */
#include "form_driver.h"

#include <gtest/gtest.h>

// The contract of both windows (ui/tests/window_contract.h), case by case.
namespace {

class Contract : public ::testing::TestWithParam<std::size_t> { };

TEST_P(Contract, Holds)
{
    FormDriver driver;
    // ADD_FAILURE does not end the test, so one run reports every failure.
    for (const std::string &failure : contract::Run(contract::Cases()[GetParam()], driver))
        ADD_FAILURE() << failure;
}

// The range excludes its end: three cases give indices 0, 1 and 2.
INSTANTIATE_TEST_SUITE_P(Cases, Contract, ::testing::Range<std::size_t>(0, contract::Cases().size()),
    [](const ::testing::TestParamInfo<std::size_t> &index) { return contract::Cases()[index.param].name; });

} // namespace
