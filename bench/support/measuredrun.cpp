// Runs a program and tells the peak resident memory of that program alone.
// A child started straight from a benchmark is charged the benchmark's own
// memory (it shares it until it starts the program), so the benchmark starts
// this small program, which then starts the measured one from its own small
// memory. Usage: measured-run PROGRAM ARGS...; the peak in kilobytes goes
// to file descriptor 3, and the exit code is the program's.

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

int main(int argc, char **argv)
{
    if (argc < 2)
        return 127;
    ::fcntl(3, F_SETFD, FD_CLOEXEC); // the measured program does not get it
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[1], nullptr, nullptr, argv + 1, environ) != 0)
        return 127;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return 127;
    if (FILE *report = ::fdopen(3, "w")) {
        std::fprintf(report, "%ld\n", usage.ru_maxrss);
        std::fclose(report);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}
