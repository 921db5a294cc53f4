// time_runs: runs a command several times and reports the median wall time and the
// largest peak memory of its runs, for the benchmark table.
//
//   vrz_time_runs REPS COMMAND [ARG...]
//
// The command's standard output and error go to /dev/null. Prints one line:
//   <median ms> <min ms> <max ms> <peak kB> <exit code of the last run> <median CPU ms>
// The peak is the child's ru_maxrss and the CPU time its user and system time, both
// taken from wait4. CPU time counts in clock ticks, so it says little about short runs,
// but it hardly grows when other programs keep the machine busy.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: %s REPS COMMAND [ARG...]\n", argv[0]);
        return 2;
    }
    int reps = std::atoi(argv[1]);
    std::vector<double> times, cpu;
    long peak = 0;
    int last_code = -1;
    for (int i = 0; i < reps; ++i) {
        auto start = std::chrono::steady_clock::now();
        pid_t pid = fork();
        if (pid < 0) {
            std::perror("fork");
            return 1;
        }
        if (pid == 0) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execvp(argv[2], argv + 2);
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) != pid) {
            std::perror("wait4");
            return 1;
        }
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        times.push_back(took.count());
        cpu.push_back((usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                      (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
        peak = std::max(peak, usage.ru_maxrss);
        last_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (last_code == 127) {
            std::fprintf(stderr, "%s: cannot run\n", argv[2]);
            return 1;
        }
    }
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    double wall = median(times);
    std::printf("%.3f %.3f %.3f %ld %d %.3f\n", wall, times.front(), times.back(), peak, last_code,
                median(cpu));
    return 0;
}
