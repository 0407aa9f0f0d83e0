// corvella-test-session-keeper [--let-leftovers-finish] <program> [arguments...]
//
// Runs one program of a test's desktop session and makes sure that nothing it starts outlives the
// test. The keeper is a child subreaper: every process below it whose parent ends (a daemon that
// forks itself away, a service the bus starts and forgets) becomes its child instead of init's,
// so the whole tree stays below it. Its standard input is the test program's lifeline, a pipe
// whose only writer is the test program: when that closes (the test ended, however it ended) or
// the keeper is asked to stop (SIGTERM, SIGINT, SIGHUP), it ends every process below it, SIGTERM
// first and SIGKILL after a grace period, collects them and exits. When the program itself ends,
// what it left behind is ended the same way and the keeper exits with the program's status; with
// --let-leftovers-finish, what it left behind runs on (a client's watchdog that tidies up after a
// crash, as it would in a real session) and the keeper exits with the program's status once the
// last of them has ended by itself, or ends them when the lifeline closes.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

volatile sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The processes whose parent is this one, read off /proc.
std::vector<pid_t> children() {
    std::vector<pid_t> found;
    const pid_t self = getpid();
    DIR* proc = opendir("/proc");
    if (!proc)
        return found;
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        const std::string path = "/proc/" + std::string(entry->d_name) + "/stat";
        FILE* file = std::fopen(path.c_str(), "r");
        if (!file)
            continue;
        char buffer[1024] = {};
        const std::size_t length = std::fread(buffer, 1, sizeof buffer - 1, file);
        std::fclose(file);
        // "pid (comm) state ppid ...": the command may hold spaces and parentheses, so read after
        // the last ')'.
        const std::string stat(buffer, length);
        const auto close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        long parent = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &parent) == 2 && parent == self)
            found.push_back(static_cast<pid_t>(pid));
    }
    closedir(proc);
    return found;
}

// Collects every ended child without waiting; the status of `program` when it was among them.
bool reap(pid_t program, int* programStatus) {
    bool programEnded = false;
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(-1, &status, WNOHANG);
        if (ended <= 0)
            break;
        if (ended == program) {
            programEnded = true;
            *programStatus = status;
        }
    }
    return programEnded;
}

// Ends everything below this process: a polite request first, then, after `grace` seconds, force.
// Orphans of the ended ones come to this process and are ended in the next round.
void endEverything(pid_t program, int* programStatus, double grace) {
    const double start = now();
    for (;;) {
        reap(program, programStatus);
        const auto remaining = children();
        if (remaining.empty())
            return;
        const bool force = now() - start > grace;
        for (const pid_t pid : remaining)
            kill(pid, force ? SIGKILL : SIGTERM);
        if (now() - start > grace + 10)
            return;
        usleep(50 * 1000);
    }
}

int exitCodeOf(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    int first = 1;
    const bool letLeftoversFinish = argc > 1 && std::string(argv[1]) == "--let-leftovers-finish";
    if (letLeftoversFinish)
        ++first;
    if (argc <= first) {
        std::fprintf(stderr, "usage: %s [--let-leftovers-finish] <program> [arguments...]\n", argv[0]);
        return 2;
    }
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);

    const pid_t program = fork();
    if (program < 0) {
        std::perror("corvella-test-session-keeper: fork");
        return 127;
    }
    if (program == 0) {
        // The program reads nothing from the lifeline.
        const int nothing = open("/dev/null", O_RDONLY);
        if (nothing >= 0) {
            dup2(nothing, 0);
            close(nothing);
        }
        struct sigaction plain {};
        plain.sa_handler = SIG_DFL;
        for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE})
            sigaction(signal, &plain, nullptr);
        execvp(argv[first], argv + first);
        std::fprintf(stderr, "corvella-test-session-keeper: cannot run %s\n", argv[first]);
        _exit(127);
    }

    int programStatus = 0;
    bool programEnded = false;
    while (!stopRequested) {
        programEnded = reap(program, &programStatus) || programEnded;
        if (programEnded && (!letLeftoversFinish || children().empty())) {
            endEverything(program, &programStatus, 2.0);
            return exitCodeOf(programStatus);
        }
        pollfd lifeline{0, POLLIN, 0};
        const int ready = poll(&lifeline, 1, 100);
        if (ready > 0) {
            char buffer[64];
            const ssize_t got = read(0, buffer, sizeof buffer);
            if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
                break; // the test program is gone
        }
    }
    endEverything(program, &programStatus, 2.0);
    return exitCodeOf(programStatus);
}
