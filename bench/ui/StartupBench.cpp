// Starts two programs in turn, alternating, and compares their start-up: wall time from the
// spawn to the first paint they report ("painted <CLOCK_MONOTONIC ns>" on standard output) and
// to their exit, CPU time (user + system) and peak resident memory. Programs that close their
// window during start instead ("closed <CLOCK_MONOTONIC ns>") are compared by the time from that
// close to their exit.
//
//   startup_bench RUNS BASELINE -- PROGRAM [ARGUMENTS...]
//
// Both inherit the environment (QT_QPA_PLATFORM, DISPLAY). The first run of each is a warm-up
// and is not counted.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

extern char **environ;

namespace {

constexpr int kPaintTimeoutMs = 30'000;

struct Sample
{
    double paintMs = 0;
    double closeMs = 0; // from the close during start to the exit
    double exitMs = 0;
    double cpuMs = 0;
    double peakMiB = 0;
};

long long NowNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

double Ms(const timeval &time)
{
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

class Pipe
{
public:
    Pipe()
    {
        if (pipe(m_ends) != 0)
            throw std::runtime_error("pipe failed");
    }
    ~Pipe()
    {
        CloseWriteEnd();
        close(m_ends[0]);
    }
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;
    int ReadEnd() const { return m_ends[0]; }
    int WriteEnd() const { return m_ends[1]; }
    void CloseWriteEnd()
    {
        if (m_ends[1] >= 0)
            close(m_ends[1]);
        m_ends[1] = -1;
    }

private:
    int m_ends[2] { -1, -1 };
};

class SpawnActions
{
public:
    SpawnActions() { posix_spawn_file_actions_init(&m_actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&m_actions); }
    SpawnActions(const SpawnActions &) = delete;
    SpawnActions &operator=(const SpawnActions &) = delete;
    posix_spawn_file_actions_t *Get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

// The text the child writes until it closes its output (at exit) or the time runs out.
std::string ReadOutput(int fd)
{
    std::string output;
    char buffer[256];
    pollfd watch { fd, POLLIN, 0 };
    while (poll(&watch, 1, kPaintTimeoutMs) > 0) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(got));
    }
    return output;
}

Sample Run(const std::vector<char *> &command)
{
    Pipe output;
    SpawnActions actions;
    posix_spawn_file_actions_adddup2(actions.Get(), output.WriteEnd(), STDOUT_FILENO);
    posix_spawn_file_actions_addclose(actions.Get(), output.ReadEnd());

    const long long start = NowNs();
    pid_t child = 0;
    if (posix_spawn(&child, command[0], actions.Get(), nullptr, command.data(), environ) != 0)
        throw std::runtime_error(std::string("cannot start ") + command[0]);
    output.CloseWriteEnd();

    const std::string text = ReadOutput(output.ReadEnd());
    const std::size_t painted = text.find("painted ");
    const std::size_t closed = text.find("closed ");
    const bool reported = painted != std::string::npos || closed != std::string::npos;
    if (!reported)
        kill(child, SIGKILL);
    int status = 0;
    rusage usage {};
    wait4(child, &status, 0, &usage);
    const long long end = NowNs();
    if (!reported || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(
            std::string(command[0]) + " did not paint or close, and exit cleanly");

    Sample sample;
    if (painted != std::string::npos)
        sample.paintMs = static_cast<double>(std::stoll(text.substr(painted + 8)) - start) / 1e6;
    if (closed != std::string::npos)
        sample.closeMs = static_cast<double>(end - std::stoll(text.substr(closed + 7))) / 1e6;
    sample.exitMs = static_cast<double>(end - start) / 1e6;
    sample.cpuMs = Ms(usage.ru_utime) + Ms(usage.ru_stime);
    sample.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0; // reported in KiB
    return sample;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

template <typename Field>
void PrintRow(const char *label, const char *unit, const std::vector<Sample> &baseline,
    const std::vector<Sample> &program, Field field)
{
    std::vector<double> a;
    std::vector<double> b;
    for (const Sample &s : baseline)
        a.push_back(s.*field);
    for (const Sample &s : program)
        b.push_back(s.*field);
    const double ma = Median(a);
    const double mb = Median(b);
    std::printf("%-18s %8.1f %-3s %8.1f %-3s %6.2f x\n", label, ma, unit, mb, unit, mb / ma);
}

} // namespace

int main(int argc, char *argv[])
{
    std::vector<char *> baseline;
    std::vector<char *> program;
    int runs = 0;
    if (argc >= 5)
        runs = std::atoi(argv[1]);
    int i = 2;
    for (; i < argc && std::string(argv[i]) != "--"; ++i)
        baseline.push_back(argv[i]);
    for (++i; i < argc; ++i)
        program.push_back(argv[i]);
    if (runs < 1 || baseline.empty() || program.empty()) {
        std::fprintf(stderr, "usage: %s RUNS BASELINE [ARGS...] -- PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    baseline.push_back(nullptr);
    program.push_back(nullptr);

    try {
        Run(baseline);
        Run(program);
        std::vector<Sample> a;
        std::vector<Sample> b;
        // ABBA order, so that neither always runs right after the other.
        for (int run = 0; run < runs; ++run) {
            if (run % 2 == 0) {
                a.push_back(Run(baseline));
                b.push_back(Run(program));
            } else {
                b.push_back(Run(program));
                a.push_back(Run(baseline));
            }
        }
        std::printf("median of %d runs     baseline       program     ratio\n", runs);
        if (b.front().paintMs > 0)
            PrintRow("to first paint", "ms", a, b, &Sample::paintMs);
        if (b.front().closeMs > 0)
            PrintRow("close to exit", "ms", a, b, &Sample::closeMs);
        PrintRow("to exit", "ms", a, b, &Sample::exitMs);
        PrintRow("CPU (user+sys)", "ms", a, b, &Sample::cpuMs);
        PrintRow("peak RSS", "MiB", a, b, &Sample::peakMiB);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
