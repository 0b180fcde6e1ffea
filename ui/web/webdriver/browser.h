#pragma once

#include "json.h"

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/*
 * Headless Chromium, driven through chromedriver's W3C WebDriver protocol:
 * both started for the session, and ended with it, chromedriver in a process
 * group of its own that Chromium's processes share. Chromium is the one on
 * PATH unless GLINTMARK_CHROMIUM names another, chromedriver likewise with
 * GLINTMARK_CHROMEDRIVER.
 */

namespace web_tests {

class Browser {
public:
    // Whether the browser logs the requests of its pages (Requests).
    enum class Logging { Off, Requests };

    explicit Browser(Logging logging = Logging::Off);
    ~Browser();
    Browser(const Browser &) = delete;
    Browser &operator=(const Browser &) = delete;

    void Navigate(std::string_view url);
    // Runs `script` in the page as a function of `args`; returns its value.
    Json Execute(std::string_view script, Json::Array args = {});
    // The same for a script that calls its last argument with the value.
    Json ExecuteAsync(std::string_view script, Json::Array args = {});
    // Input as a user gives it: the W3C actions, then all released.
    void Actions(Json::Array sources);
    // A command of the DevTools protocol.
    Json Devtools(std::string_view command, Json::Object params = {});
    // The page as a PNG image.
    std::string Screenshot();
    // The URLs that the browser's pages have requested since it started or
    // since the last call, in order, where it logs them: every scheme, a
    // file's too, which the page's own Resource Timing leaves out.
    std::vector<std::string> Requests();

private:
    void Start(Logging logging);
    // Starts chromedriver on a free port and waits for its answer; false
    // where it ended before it answered.
    bool StartDriver(const std::string &driver);
    // Ends the session, Chromium and chromedriver, and removes their folder,
    // as far as they were started.
    void End();
    Json Command(std::string_view method, std::string_view path, const Json &body);

    pid_t driver_ = -1;
    std::uint16_t port_ = 0;
    std::string session_;
    // The browser's profile and temporary files.
    std::string folder_;
};

// The bytes of base64 text, and back.
std::string FromBase64(std::string_view text);
std::string ToBase64(std::string_view bytes);

} // namespace web_tests
