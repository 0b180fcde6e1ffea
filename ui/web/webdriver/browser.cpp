#include "browser.h"

#include "http.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char **environ;

namespace web_tests {

namespace {

// The program named by the variable `setting`, or `name` on PATH.
std::string Program(const char *setting, const char *name)
{
    if (const char *path = std::getenv(setting); path != nullptr && *path != '\0')
        return path;
    const char *path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "/usr/bin";
    while (!folders.empty()) {
        const std::size_t end = std::min(folders.find(':'), folders.size());
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(0, end)) / name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        folders.remove_prefix(std::min(end + 1, folders.size()));
    }
    throw std::runtime_error(std::string(name) + " is not on PATH; " + setting + " may name it");
}

// How long chromedriver may take to answer once started.
constexpr std::chrono::seconds kDriverStart {30};

// Whether a process of the process group `group` still runs. Ended ones,
// which the system's first process reaps in its own time, do not count:
// kill(-group, 0) still finds them.
bool RunsInGroup(pid_t group)
{
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator("/proc", error)) {
        // "pid (name) state parent group ...", where the name may hold
        // blanks and brackets.
        std::ifstream file(entry.path() / "stat");
        std::string stat;
        if (!std::getline(file, stat))
            continue;
        const std::size_t name = stat.rfind(')');
        if (name == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(name + 1));
        char state = 0;
        pid_t parent = 0;
        pid_t itsGroup = 0;
        if (fields >> state >> parent >> itsGroup && itsGroup == group && state != 'Z' && state != 'X')
            return true;
    }
    return false;
}

} // namespace

Browser::Browser(Logging logging)
{
    // The destructor runs only for a browser made: one that fails half-way
    // ends what it started.
    try {
        Start(logging);
    } catch (...) {
        End();
        throw;
    }
}

Browser::~Browser()
{
    End();
}

void Browser::Start(Logging logging)
{
    const std::string driver = Program("GLINTMARK_CHROMEDRIVER", "chromedriver");
    const std::string chromium = Program("GLINTMARK_CHROMIUM", "chromium");
    // The profile, and Chromium's temporary files, which it leaves where it
    // is ended without its session.
    std::string folder = std::filesystem::temp_directory_path() / "glintmark-chromium-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr)
        throw std::runtime_error("no folder for the browser's profile in " + folder);
    folder_ = folder;
    // Another program may take the port between FreePort and chromedriver,
    // which then ends: it is started again on another.
    for (int starts = 0; !StartDriver(driver); ++starts) {
        if (starts == 4)
            throw std::runtime_error(driver + " ended before it answered");
    }

    // Chromium's connections elsewhere are refused on the machines that
    // test it: its background networking, component updates and sync are
    // off. It starts as root only without its sandbox.
    Json::Array flags {"--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
        "--disable-background-networking", "--disable-component-update", "--disable-sync",
        "--user-data-dir=" + folder_ + "/profile", "--window-size=800,600", "--force-device-scale-factor=1"};
    if (::geteuid() == 0)
        flags.push_back("--no-sandbox");
    Json::Object options {{"binary", chromium}, {"args", flags}};
    Json::Object wanted;
    if (logging == Logging::Requests) {
        // chromedriver's performance log, with the network's events alone.
        options.emplace("perfLoggingPrefs", Json::Object {{"enableNetwork", true}, {"enablePage", false}});
        wanted.emplace("goog:loggingPrefs", Json::Object {{"performance", "ALL"}});
    }
    wanted.emplace("goog:chromeOptions", std::move(options));
    const Json capabilities = Json::Object {{"capabilities", Json::Object {{"alwaysMatch", std::move(wanted)}}}};
    const Json answer = Command("POST", "/session", capabilities);
    session_ = "/session/" + answer["sessionId"].string();
}

bool Browser::StartDriver(const std::string &driver)
{
    port_ = FreePort();
    const std::string portArgument = "--port=" + std::to_string(port_);
    std::vector<char *> arguments {const_cast<char *>(driver.c_str()), const_cast<char *>(portArgument.c_str()),
        const_cast<char *>("--silent"), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // A process group of its own, which Chromium and its helpers join, so
    // that all of them can be ended together; but for Chromium's crash
    // handler, which leaves the group and ends by itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    // Their temporary files, and the crash handler's reports, in the folder.
    std::vector<std::string> variables {"TMPDIR=" + folder_, "XDG_CONFIG_HOME=" + folder_};
    for (char **variable = environ; *variable != nullptr; ++variable) {
        const std::string_view name(*variable);
        if (!name.starts_with("TMPDIR=") && !name.starts_with("XDG_CONFIG_HOME="))
            variables.emplace_back(*variable);
    }
    std::vector<char *> environment;
    for (std::string &variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    const int spawned
        = posix_spawn(&driver_, driver.c_str(), &actions, &attributes, arguments.data(), environment.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        driver_ = -1;
        throw std::runtime_error("cannot start " + driver + ": " + std::strerror(spawned));
    }
    const auto deadline = std::chrono::steady_clock::now() + kDriverStart;
    for (;;) {
        if (::waitpid(driver_, nullptr, WNOHANG) == driver_) {
            driver_ = -1;
            return false;
        }
        try {
            if (HttpRequest(port_, "GET", "/status").status == 200)
                return true;
        } catch (const std::runtime_error &) {
            // Not listening yet.
        }
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error(driver + " did not answer on port " + std::to_string(port_) + " within "
                + std::to_string(kDriverStart.count()) + " s");
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

void Browser::End()
{
    try {
        if (!session_.empty())
            Command("DELETE", session_, nullptr);
    } catch (const std::exception &) {
        // Chromium is ended with chromedriver's group below.
    }
    if (driver_ > 0) {
        // What chromedriver's end of the session left (all of it, where the
        // session could not be ended), and chromedriver itself.
        ::kill(-driver_, SIGTERM);
        ::waitpid(driver_, nullptr, 0);
        // The rest of the group, no longer this process's children, ends
        // soon after, or is killed.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (RunsInGroup(driver_)) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(-driver_, SIGKILL);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        driver_ = -1;
    }
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

Json Browser::Command(std::string_view method, std::string_view path, const Json &body)
{
    const HttpResponse response = HttpRequest(port_, method, path, body.isNull() ? "" : body.Text());
    Json answer = Json::Parse(response.body);
    if (response.status != 200)
        throw std::runtime_error(std::string(method) + " " + std::string(path) + ": "
            + answer["value"]["error"].string() + ": " + answer["value"]["message"].string());
    return answer["value"];
}

void Browser::Navigate(std::string_view url)
{
    Command("POST", session_ + "/url", Json::Object {{"url", url}});
}

Json Browser::Execute(std::string_view script, Json::Array args)
{
    return Command("POST", session_ + "/execute/sync", Json::Object {{"script", script}, {"args", std::move(args)}});
}

Json Browser::ExecuteAsync(std::string_view script, Json::Array args)
{
    return Command("POST", session_ + "/execute/async", Json::Object {{"script", script}, {"args", std::move(args)}});
}

void Browser::Actions(Json::Array sources)
{
    Command("POST", session_ + "/actions", Json::Object {{"actions", std::move(sources)}});
    Command("DELETE", session_ + "/actions", nullptr);
}

Json Browser::Devtools(std::string_view command, Json::Object params)
{
    return Command(
        "POST", session_ + "/goog/cdp/execute", Json::Object {{"cmd", command}, {"params", std::move(params)}});
}

std::string Browser::Screenshot()
{
    return FromBase64(Command("GET", session_ + "/screenshot", nullptr).string());
}

std::vector<std::string> Browser::Requests()
{
    std::vector<std::string> urls;
    const Json log = Command("POST", session_ + "/se/log", Json::Object {{"type", "performance"}});
    for (const Json &entry : log.array()) {
        const Json event = Json::Parse(entry["message"].string())["message"];
        if (event["method"].isNull() || event["method"].string() != "Network.requestWillBeSent")
            continue;
        // The browser's own pages, as the new tab page that it starts with,
        // load theirs while a test's page loads.
        const Json &request = event["params"];
        if (request["documentURL"].string().rfind("chrome:", 0) != 0)
            urls.push_back(request["request"]["url"].string());
    }
    return urls;
}

namespace {

constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

std::string FromBase64(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    unsigned bits = 0;
    int count = 0;
    for (const char character : text) {
        const std::size_t value = kBase64.find(character);
        if (value == std::string_view::npos)
            continue;
        bits = bits << 6 | static_cast<unsigned>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes += static_cast<char>(bits >> count & 0xFF);
        }
    }
    return bytes;
}

std::string ToBase64(std::string_view bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t left = std::min<std::size_t>(3, bytes.size() - at);
        unsigned bits = 0;
        for (std::size_t i = 0; i < 3; ++i)
            bits = bits << 8 | (i < left ? static_cast<unsigned char>(bytes[at + i]) : 0U);
        for (std::size_t i = 0; i < 4; ++i)
            text += i <= left ? kBase64[bits >> (18 - 6 * i) & 0x3F] : '=';
    }
    return text;
}

} // namespace web_tests
