#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

/*
 * Starts a program on the X server in $DISPLAY and measures it at its first
 * paint, the moment the first pixels it draws reach the screen.
 *
 * The probe watches the root window through the X DAMAGE extension before it
 * starts the program. Drawing into any window on the screen damages the root
 * window too, and an X client's window has no pixels of its own until the
 * client draws them (Qt gives its windows no background), so the first
 * DamageNotify after the start is the program's first paint. This needs
 * nothing inside the program, and measures any X client the same way; it
 * assumes that nothing else draws on the server meanwhile, as on an Xvfb of
 * its own without a window manager.
 *
 * Prints one line:
 *   PAINT_MS CPU_MS RSS_KIB
 * the wall-clock time from just before the fork and exec to the first
 * paint, the CPU time the program had used by then (all its threads), and its
 * resident set at that moment. The program is then ended.
 */

namespace {

constexpr double kTimeoutMs = 20'000;
constexpr double kStillMs = 100;

double Milliseconds(const timespec &t)
{
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Now(clockid_t clock)
{
    timespec t {};
    clock_gettime(clock, &t);
    return Milliseconds(t);
}

// The value of a "Name:  123 kB" line in /proc/PID/status, or -1.
long StatusKib(pid_t pid, const std::string &name)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, name.size() + 1, name + ":") == 0)
            return std::strtol(line.c_str() + name.size() + 1, nullptr, 10);
    }
    return -1;
}

[[noreturn]] void Fail(const char *message)
{
    std::fprintf(stderr, "startup_probe: %s\n", message);
    std::exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }

    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        Fail("cannot open the display");
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(connection, &xcb_damage_id);
    if (damage == nullptr || !damage->present)
        Fail("the X server has no DAMAGE extension");
    // The extension takes requests only after its version is agreed.
    std::free(xcb_damage_query_version_reply(
        connection, xcb_damage_query_version(connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // One notification at the first damage, and none after it.
    const xcb_damage_damage_t watch = xcb_generate_id(connection);
    xcb_void_cookie_t created = xcb_damage_create_checked(connection, watch, root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    if (std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error {
            xcb_request_check(connection, created), &std::free})
        Fail("cannot watch the root window");

    // A new damage object reports the whole window at once, and a program
    // that ended just before may still be leaving the screen: the count
    // starts once the screen has been still for a while.
    const auto damaged = [&] {
        bool any = false;
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            any = any || (event->response_type & 0x7f) == damage->first_event + XCB_DAMAGE_NOTIFY;
            std::free(event);
        }
        return any;
    };
    pollfd display {xcb_get_file_descriptor(connection), POLLIN, 0};
    for (double still = Now(CLOCK_MONOTONIC); Now(CLOCK_MONOTONIC) - still < kStillMs;) {
        poll(&display, 1, 10);
        if (damaged()) {
            xcb_damage_subtract(connection, watch, XCB_NONE, XCB_NONE);
            xcb_flush(connection);
            still = Now(CLOCK_MONOTONIC);
        }
    }

    const double start = Now(CLOCK_MONOTONIC);
    const pid_t pid = fork();
    if (pid < 0)
        Fail("cannot fork");
    if (pid == 0) {
        close(xcb_get_file_descriptor(connection));
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "startup_probe: cannot start %s: %s\n", argv[1], std::strerror(errno));
        _exit(127);
    }
    clockid_t programCpu {};
    if (clock_getcpuclockid(pid, &programCpu) != 0)
        Fail("cannot read the program's CPU time");

    while (!damaged()) {
        if (xcb_connection_has_error(connection))
            Fail("lost the display");
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            Fail("the program ended before it painted");
        if (Now(CLOCK_MONOTONIC) - start > kTimeoutMs) {
            kill(pid, SIGKILL);
            Fail("no paint in time");
        }
        poll(&display, 1, 100);
    }
    const double paint = Now(CLOCK_MONOTONIC);
    const double cpu = Now(programCpu);
    const long rss = StatusKib(pid, "VmRSS");

    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    xcb_disconnect(connection);
    std::printf("%.2f %.2f %ld\n", paint - start, cpu, rss);
    return 0;
}
