#include "browser.h"
#include "json.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// The tests' own WebDriver client (ui/web/webdriver/): its JSON, and the
// browser that it starts and ends.
namespace {

using web_tests::Browser;
using web_tests::Json;

// A folder of its own for temporary files, which holds the browser's
// profile while it runs.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string path = std::filesystem::temp_directory_path() / "glintmark-webdriver-test-XXXXXX";
        if (::mkdtemp(path.data()) == nullptr)
            throw std::runtime_error("no temporary folder");
        path_ = path;
        const char *old = std::getenv("TMPDIR");
        old_ = old != nullptr ? old : "";
        ::setenv("TMPDIR", path_.c_str(), 1);
    }
    ~TemporaryFolder()
    {
        if (old_.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", old_.c_str(), 1);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path &Path() const { return path_; }
    // What the folder holds.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> entries;
        for (const auto &entry : std::filesystem::directory_iterator(path_))
            entries.push_back(entry.path().filename());
        return entries;
    }

private:
    std::filesystem::path path_;
    std::string old_;
};

struct Process {
    pid_t pid;
    pid_t parent;
};

// The processes that run now, zombies left out.
std::vector<Process> Processes()
{
    std::vector<Process> processes;
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream file(entry.path() / "stat");
        std::string stat;
        if (!std::getline(file, stat) || stat.rfind(')') == std::string::npos)
            continue;
        // pid (name) state ppid ...
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        char state = 0;
        pid_t parent = 0;
        fields >> state >> parent;
        if (state != 'Z')
            processes.push_back({std::stoi(name), parent});
    }
    return processes;
}

// `process` and those that it started, and they, that run now.
std::vector<pid_t> Tree(pid_t process)
{
    const std::vector<Process> processes = Processes();
    std::vector<pid_t> tree {process};
    for (std::size_t at = 0; at < tree.size(); ++at) {
        for (const Process &candidate : processes) {
            if (candidate.parent == tree[at])
                tree.push_back(candidate.pid);
        }
    }
    return tree;
}

// Those of `processes` that run now.
std::vector<pid_t> StillRunning(const std::vector<pid_t> &processes)
{
    std::vector<pid_t> running;
    for (const Process &process : Processes()) {
        if (std::find(processes.begin(), processes.end(), process.pid) != processes.end())
            running.push_back(process.pid);
    }
    return running;
}

// This process's only child: chromedriver, while a browser runs.
pid_t OnlyChild()
{
    std::ifstream file("/proc/self/task/" + std::to_string(::getpid()) + "/children");
    pid_t child = -1;
    pid_t another = -1;
    file >> child >> another;
    return another == -1 ? child : -1;
}

TEST(Browser, EndsChromedriverAndTheProfileWhereChromiumCannotStart)
{
    const TemporaryFolder folder;
    const char *old = std::getenv("GLINTMARK_CHROMIUM");
    const std::string chromium = old != nullptr ? old : "";
    ::setenv("GLINTMARK_CHROMIUM", "/nonexistent/chromium", 1);
    EXPECT_THROW(Browser(), std::runtime_error);
    if (chromium.empty())
        ::unsetenv("GLINTMARK_CHROMIUM");
    else
        ::setenv("GLINTMARK_CHROMIUM", chromium.c_str(), 1);
    // No child left, running or unwaited for.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_EQ(folder.Entries(), std::vector<std::string> {});
}

TEST(Browser, EndsChromiumWhereChromedriverHasGone)
{
    const TemporaryFolder folder;
    std::vector<pid_t> started;
    {
        Browser browser;
        browser.Navigate("about:blank");
        const pid_t driver = OnlyChild();
        ASSERT_GT(driver, 0);
        started = Tree(driver);
        // chromedriver, Chromium and its helpers.
        EXPECT_GT(started.size(), 2U);
        // The session cannot be ended now: Chromium is left to the browser's
        // end.
        ::kill(driver, SIGKILL);
    }
    EXPECT_EQ(StillRunning(started), std::vector<pid_t> {});
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(folder.Entries(), std::vector<std::string> {});
}

TEST(Browser, LogsEveryRequestOfAPageFromDisk)
{
    const TemporaryFolder folder;
    const std::filesystem::path page = folder.Path() / "page.html";
    std::ofstream(page) << "<!DOCTYPE html><img src=\"picture.png\"><script src=\"script.js\"></script>";
    std::ofstream(folder.Path() / "script.js") << "window.fetched = fetch('data.json').catch(() => {});";
    Browser browser(Browser::Logging::Requests);
    // The browser's own start.
    browser.Requests();
    browser.Navigate("file://" + page.string());
    browser.ExecuteAsync("window.fetched.then(() => arguments[0]());");
    const std::string folderUrl = "file://" + folder.Path().string() + "/";
    // In whatever order the browser asked for them.
    std::vector<std::string> requests = browser.Requests();
    std::sort(requests.begin(), requests.end());
    EXPECT_EQ(requests,
        (std::vector<std::string> {
            folderUrl + "data.json", folderUrl + "page.html", folderUrl + "picture.png", folderUrl + "script.js"}));
}

TEST(Json, ReadsNumbersAndTheEscapesOfStrings)
{
    EXPECT_EQ(Json::Parse("[-12.5e1, 0]")[0].number(), -125);
    EXPECT_EQ(Json::Parse(R"("a\u00e9\ud83d\ude00\n")").string(), "a\u00e9\U0001F600\n");
    // An unpaired surrogate stays as it is (as the UTF-8 form of its code),
    // and the escape behind it is read as its own.
    EXPECT_EQ(Json::Parse(R"("\ud83d\u0041")").string(),
        "\xED\xA0\xBD"
        "A");
    EXPECT_EQ(Json::Parse(R"("\ude00\ud83d")").string(), "\xED\xB8\x80\xED\xA0\xBD");
}

TEST(Json, TextThatIsNotJsonIsARuntimeError)
{
    for (const char *text :
        {"-", "1.2.3", "1e", R"("\u12zz")", R"("\u-123")", R"("\u12")", "[1,]", "{\"a\" 1}", "tru"}) {
        EXPECT_THROW(Json::Parse(text), std::runtime_error) << text;
    }
}

} // namespace
