// Starts a program and times how long it takes to put its first window on the screen of $DISPLAY:
// from just before the program is started to the X server's MapNotify of the first top-level
// window (a child of the root window that is not override-redirect, so not a menu or tooltip).
// It then waits a little for the program to settle, reads its memory, and ends it.
//
// usage: WindowStartTimer [--settle-ms N] [--timeout-ms N] -- program [args...]
// prints one line: "<milliseconds to the window> <rss kB> <pss kB> <uss kB>" after settling:
// the resident memory, its proportional share (each page shared with other processes counted as
// its share) and the memory private to the program alone (Private_Clean + Private_Dirty), from
// /proc/<pid>/smaps_rollup. Library pages shared with other programs count in full in the first,
// in part in the second, and not at all in the third.
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

struct Memory {
    long resident = -1;
    long proportional = -1;
    long unshared = -1;
};

Memory memoryOf(pid_t pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    Memory memory;
    long privateClean = -1;
    long privateDirty = -1;
    std::string line;
    const auto field = [&line](const char* name, long& into) {
        const std::size_t length = std::strlen(name);
        if (line.compare(0, length, name) == 0)
            into = std::strtol(line.c_str() + length, nullptr, 10);
    };
    while (std::getline(rollup, line)) {
        field("Rss:", memory.resident);
        field("Pss:", memory.proportional);
        field("Private_Clean:", privateClean);
        field("Private_Dirty:", privateDirty);
    }
    if (privateClean >= 0 && privateDirty >= 0)
        memory.unshared = privateClean + privateDirty;
    return memory;
}

// Copies the program's memory map with each mapping's resident size, as it is at the moment the
// resident figure is read, for bench/start-mappings.sh.
void copyMemoryMap(pid_t pid, const std::string& to) {
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::ofstream out(to);
    out << smaps.rdbuf();
}

int usage() {
    std::fprintf(stderr,
                 "usage: WindowStartTimer [--settle-ms N] [--timeout-ms N] [--smaps FILE] -- program [args...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int settleMs = 1000;
    int timeoutMs = 20000;
    std::string smapsFile;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string option = argv[first];
        if (option == "--") {
            ++first;
            break;
        }
        if (first + 1 >= argc)
            return usage();
        if (option == "--settle-ms")
            settleMs = std::atoi(argv[++first]);
        else if (option == "--timeout-ms")
            timeoutMs = std::atoi(argv[++first]);
        else if (option == "--smaps")
            smapsFile = argv[++first];
        else
            return usage();
    }
    if (first >= argc)
        return usage();

    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "WindowStartTimer: no X display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask));
    if (error) {
        std::fprintf(stderr, "WindowStartTimer: cannot watch the root window\n");
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[first], argv + first);
        std::perror("WindowStartTimer: exec");
        _exit(127);
    }

    double mappedMs = -1;
    const int fd = xcb_get_file_descriptor(connection);
    while (mappedMs < 0) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (map->event == root && !map->override_redirect && mappedMs < 0)
                    mappedMs =
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                            .count();
            }
            std::free(event);
        }
        if (mappedMs >= 0)
            break;
        const auto waited = std::chrono::steady_clock::now() - start;
        const int left =
            timeoutMs -
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count());
        int status = 0;
        if (left <= 0 || waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "WindowStartTimer: no window came\n");
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return 1;
        }
        pollfd watched{fd, POLLIN, 0};
        ::poll(&watched, 1, std::min(left, 50));
        if (xcb_connection_has_error(connection))
            return 1;
    }

    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const Memory memory = memoryOf(child);
    if (!smapsFile.empty())
        copyMemoryMap(child, smapsFile);
    kill(child, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (i == 99) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
    xcb_disconnect(connection);
    std::printf("%.1f %ld %ld %ld\n", mappedMs, memory.resident, memory.proportional, memory.unshared);
    return 0;
}
