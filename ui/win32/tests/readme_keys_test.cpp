#include "ui/tests/readme_keys.h"
#include "ui/tests/readme_text.h"

#include "form_driver.h"

#include <gtest/gtest.h>

// The keys that README.md and the Windows read-me promise, pressed in the
// Windows window as the read-mes name them (ui/tests/readme_keys.h).
namespace {

using Check = std::vector<std::string> (*)(contract::WindowDriver &driver, std::string_view readme);

void ExpectKeys(const char *path, Check check)
{
    const std::optional<std::string> readme = readme::Read(path);
    ASSERT_TRUE(readme) << "cannot read " << path;
    FormDriver driver;
    for (const std::string &failure : check(driver, *readme))
        ADD_FAILURE() << failure;
}

TEST(ReadmeKeys, TableOfReadmeMd)
{
    ExpectKeys(GLINTMARK_README, contract::CheckReadmeKeys);
}

TEST(ReadmeKeys, WindowsKeysOfReadmeMd)
{
    ExpectKeys(GLINTMARK_README, contract::CheckReadmeWindowsKeys);
}

TEST(ReadmeKeys, WindowsReadme)
{
    ExpectKeys(GLINTMARK_WINDOWS_README, contract::CheckWindowsReadmeKeys);
}

} // namespace
