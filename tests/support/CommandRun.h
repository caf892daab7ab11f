// Runs the real program from the command line, as a script on a machine without a display
// would: no DISPLAY, no QT_QPA_PLATFORM, and an environment in which the only icon theme
// folder is the one a test wrote (the system's MIME database stays visible).
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

struct CommandResult
{
    bool finished = false; // false: it did not end in time, or it died of a signal
    int exitCode = -1;
    int signal = 0; // the signal it died of (SIGKILL when it did not end in time)
    QByteArray out;
    QByteArray err;
};

// NUL-terminated strings as execve takes them (its argv or envp), owning their bytes.
class ExecStrings
{
public:
    explicit ExecStrings(std::vector<QByteArray> strings);
    ExecStrings(const ExecStrings &) = delete;
    ExecStrings &operator=(const ExecStrings &) = delete;

    char *const *Get() const { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_strings;
    std::vector<char *> m_pointers;
};

// A program started from bytes, not waited for yet; killed and waited for when it goes.
class RunningCommand
{
public:
    // `out`, `err`: the read ends of its standard output (-1 when it goes elsewhere) and error.
    RunningCommand(pid_t pid, int out, int err) : m_pid(pid), m_out(out), m_err(err) { }
    ~RunningCommand();
    RunningCommand(const RunningCommand &) = delete;
    RunningCommand &operator=(const RunningCommand &) = delete;

    pid_t Pid() const { return m_pid; }
    // Reads what it writes until it ends; killed after `timeoutMs` without a byte or an end.
    CommandResult Finish(int timeoutMs = 60000);

private:
    pid_t m_pid;
    int m_out;
    int m_err;
};

class CommandRun
{
public:
    // `program`: the executable; `iconFolder`: a folder of icon themes (a SearchPath).
    CommandRun(const QString &program, const QString &iconFolder);
    CommandRun(const CommandRun &) = delete;
    CommandRun &operator=(const CommandRun &) = delete;

    void Set(const QString &name, const QString &value) { m_environment.insert(name, value); }
    // A folder the program sees as $XDG_CONFIG_HOME.
    QString ConfigFolder() const;

    CommandResult Run(const QStringList &arguments, int timeoutMs = 60000) const;
    // Arguments as bytes (any, not only UTF-8), with `output` as standard output: a descriptor
    // the caller opened, kPipe (the bytes come back in `out`) or kClosed.
    static constexpr int kPipe = -1;
    static constexpr int kClosed = -2;
    CommandResult RunBytes(const std::vector<std::string> &arguments, int output = kPipe) const;
    // The same, started and not waited for; nullptr when it cannot be started.
    std::unique_ptr<RunningCommand> StartBytes(
        const std::vector<std::string> &arguments, int output = kPipe) const;
    // Started, not waited for.
    void Start(QProcess &process, const QStringList &arguments) const;
    const QString &Program() const { return m_program; }
    // NAME=value, as execve takes it.
    QStringList Environment() const { return m_environment.toStringList(); }
    // The program and `arguments` (bytes as they are) as execve's argv; the environment as its
    // envp.
    ExecStrings Argv(const std::vector<std::string> &arguments) const;
    ExecStrings Envp() const;

private:
    QString m_program;
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
};

} // namespace testsupport
