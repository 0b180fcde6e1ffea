#include "form_driver.h"

#include <gtest/gtest.h>

#include <string_view>

// The contract of every window (ui/tests/window_contract.h), case by case, in
// the page in headless Chromium.
namespace {

// The cases that the page cannot run, with the reason.
constexpr std::pair<std::string_view, std::string_view> kNotInThePage[] = {
    {"ContextMenuOffersUndoWhereThereIsAStep",
        "the box's context menu is the browser's own, which a page can neither read nor change, and which "
        "headless Chromium does not show"},
    {"ReleaseOfMiddleButtonTakesTheMarking",
        "a middle click pastes what was last marked with the mouse, as in every text box of a Linux desktop; the "
        "Qt tests' offscreen platform has no such selection, and the page takes the release of the right, back and "
        "forward buttons as the middle one's"},
};

class Contract : public ::testing::TestWithParam<std::size_t> { };

TEST_P(Contract, Holds)
{
    const contract::Case &contractCase = contract::Cases()[GetParam()];
    for (const auto &[name, reason] : kNotInThePage) {
        if (contractCase.name == name)
            GTEST_SKIP() << reason;
    }
    FormDriver driver(BuiltPage());
    for (const std::string &failure : contract::Run(contractCase, driver))
        ADD_FAILURE() << failure;
}

INSTANTIATE_TEST_SUITE_P(Cases, Contract, ::testing::Range<std::size_t>(0, contract::Cases().size()),
    [](const ::testing::TestParamInfo<std::size_t> &index) { return contract::Cases()[index.param].name; });

} // namespace
