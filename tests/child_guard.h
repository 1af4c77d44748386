// Runs a piece of a test in a child process, so that code which blocks for
// ever (a FIFO opened for reading) or reads without end (/dev/zero) makes the
// test fail instead of hanging the run or eating the machine's memory.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace rw::test {

struct ChildResult {
    bool finished = false;  // false: killed after the time allowed
    std::string out;        // what the function returned
};

// The time allowed is a guard against hanging, not a measure: any working
// run takes a tiny part of it.
inline ChildResult inChild(const std::function<std::string()>& f, int seconds = 60) {
    int p[2];
    if (pipe(p) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
        close(p[0]);
#if !defined(__SANITIZE_ADDRESS__)
        // A read without end fails at 1 GB instead of filling the machine.
        // (AddressSanitizer reserves far more address space than that.)
        const rlimit lim{rlim_t(1) << 30, rlim_t(1) << 30};
        setrlimit(RLIMIT_AS, &lim);
#endif
        std::string out;
        try {
            out = f();
        } catch (...) {
            out = "<exception>";
        }
        size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = write(p[1], out.data() + done, out.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        _exit(0);
    }
    close(p[1]);
    ChildResult r;
    char buf[4096];
    for (int waited = 0; waited < seconds * 10;) {
        pollfd pf{p[0], POLLIN, 0};
        if (poll(&pf, 1, 100) == 0) {
            ++waited;
            continue;
        }
        const ssize_t n = read(p[0], buf, sizeof buf);
        if (n <= 0) {
            r.finished = true;
            break;
        }
        r.out.append(buf, size_t(n));
    }
    close(p[0]);
    if (!r.finished) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (r.finished && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) r.finished = false;
    return r;
}

}  // namespace rw::test
