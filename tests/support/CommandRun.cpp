/*
 * Starts the program under test in a private environment, either through QProcess or through fork
 * and execve with raw byte arguments, and gathers its exit and output into a CommandResult. The
 * constructor makes a temporary home and builds the environment once, and every start uses it.
 * StartBytes hands the child to a RunningCommand, whose Finish reads both pipes until they close
 * or go quiet, kills on timeout and reaps the process.
 */
#include "CommandRun.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace testsupport {

namespace {

void Require(bool ok, const char *what, const QString &path)
{
    // Throws, so a failed setup ends the constructor and no CommandRun is made.
    if (!ok)
        throw std::runtime_error(std::string(what) + ": " + path.toStdString());
}

} // namespace

CommandRun::CommandRun(const QString &program, const QString &iconFolder)
    : m_program(program), m_environment(QProcessEnvironment::systemEnvironment())
{
    Require(m_home.isValid(), "no temporary folder", m_home.path());
    const QDir home(m_home.path());
    // $XDG_DATA_HOME/icons is the test's theme folder; $XDG_DATA_DIRS holds only the MIME
    // database, so no installed theme is seen.
    Require(home.mkpath(QStringLiteral("data")) && home.mkpath(QStringLiteral("dirs"))
            && home.mkpath(QStringLiteral("config")),
        "cannot make folders in", home.path());
    Require(QFile::link(iconFolder, home.filePath(QStringLiteral("data/icons"))),
        "cannot link the icon folder into", home.path());
    Require(
        QFile::link(QStringLiteral("/usr/share/mime"), home.filePath(QStringLiteral("dirs/mime"))),
        "cannot link the MIME database into", home.path());
    // Drops the display, session and scaling variables inherited from the shell that runs the
    // tests.
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
             "QT_QPA_PLATFORMTHEME", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
             "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID", "QT_SCALE_FACTOR" })
        m_environment.remove(QString::fromLatin1(name));
    m_environment.insert(QStringLiteral("HOME"), home.path());
    m_environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    m_environment.insert(QStringLiteral("XDG_DATA_DIRS"), home.filePath(QStringLiteral("dirs")));
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigFolder());
    m_environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
}

QString CommandRun::ConfigFolder() const
{
    return QDir(m_home.path()).filePath(QStringLiteral("config"));
}

void CommandRun::Start(QProcess &process, const QStringList &arguments) const
{
    process.setProcessEnvironment(m_environment);
    process.setProgram(m_program);
    process.setArguments(arguments);
    process.start();
}

CommandResult CommandRun::Run(const QStringList &arguments, int timeoutMs) const
{
    QProcess process;
    Start(process, arguments);
    CommandResult result;
    // On timeout the process is killed and reaped; finished stays false and exitCode -1, yet the
    // output it wrote so far is still returned.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    } else {
        result.finished = process.exitStatus() == QProcess::NormalExit;
        result.exitCode = process.exitCode();
    }
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

ExecStrings::ExecStrings(std::vector<QByteArray> strings) : m_strings(std::move(strings))
{
    // m_strings is never resized after this, so the data() pointers stay valid; copying is deleted
    // for that reason, and Argv and Envp return a prvalue, which is never copied.
    for (QByteArray &string : m_strings)
        m_pointers.push_back(string.data());
    m_pointers.push_back(nullptr);
}

ExecStrings CommandRun::Argv(const std::vector<std::string> &arguments) const
{
    // execve does not search PATH, so the program must be a path; Argv({"-a", "b"}) gives
    // {program, "-a", "b", nullptr}.
    std::vector<QByteArray> bytes { QFile::encodeName(m_program) };
    for (const std::string &argument : arguments)
        bytes.emplace_back(argument.data(), static_cast<qsizetype>(argument.size()));
    return ExecStrings(std::move(bytes));
}

ExecStrings CommandRun::Envp() const
{
    std::vector<QByteArray> environment;
    for (const QString &variable : Environment())
        environment.push_back(variable.toLocal8Bit());
    return ExecStrings(std::move(environment));
}

CommandResult CommandRun::RunBytes(const std::vector<std::string> &arguments, int output) const
{
    const std::unique_ptr<RunningCommand> running = StartBytes(arguments, output);
    return running ? running->Finish() : CommandResult();
}

std::unique_ptr<RunningCommand> CommandRun::StartBytes(
    const std::vector<std::string> &arguments, int output) const
{
    // Built before fork, so the child makes only system calls between fork and execve.
    const ExecStrings argv = Argv(arguments);
    const ExecStrings envp = Envp();

    int out[2] = { -1, -1 };
    int err[2] = { -1, -1 };
    // O_CLOEXEC closes these original ends in the child at execve, while the copies made by dup2
    // stay open.
    if ((output == kPipe && pipe2(out, O_CLOEXEC) != 0) || pipe2(err, O_CLOEXEC) != 0) {
        for (const int fd : { out[0], out[1] }) {
            if (fd >= 0)
                close(fd);
        }
        return nullptr;
    }
    const pid_t child = fork();
    if (child == 0) {
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        // With kClosed, descriptor 1 is free, so writes to standard output fail unless the program
        // opens a file that takes that number.
        if (output == kClosed)
            close(STDOUT_FILENO);
        else
            dup2(output == kPipe ? out[1] : output, STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        execve(argv.Get()[0], argv.Get(), envp.Get());
        // 127 reports a failed execve; _exit skips the atexit handlers and the stream buffers
        // copied from the test process.
        _exit(127);
    }
    // Without dropping its write ends, the parent would keep the read ends from ever reaching end
    // of file.
    for (const int fd : { out[1], err[1] }) {
        if (fd >= 0)
            close(fd);
    }
    if (child < 0) {
        for (const int fd : { out[0], err[0] }) {
            if (fd >= 0)
                close(fd);
        }
        return nullptr;
    }
    return std::make_unique<RunningCommand>(child, out[0], err[0]);
}

RunningCommand::~RunningCommand()
{
    // Zero timeout: a child that still holds its pipes open and has nothing left to read is killed
    // before being reaped.
    if (m_pid > 0)
        Finish(0);
}

CommandResult RunningCommand::Finish(int timeoutMs)
{
    CommandResult result;
    if (m_pid <= 0)
        return result;
    // poll ignores negative descriptors, so only standard error is watched when standard output
    // goes elsewhere.
    pollfd ends[2] = { { m_out, POLLIN, 0 }, { m_err, POLLIN, 0 } };
    QByteArray *into[2] = { &result.out, &result.err };
    int open = (m_out >= 0 ? 1 : 0) + (m_err >= 0 ? 1 : 0);
    // Each poll waits up to timeoutMs afresh, so only a quiet spell that long ends the loop early;
    // a poll error ends it too.
    while (open > 0 && poll(ends, 2, timeoutMs) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (ends[i].fd < 0 || ends[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t got = read(ends[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                into[i]->append(buffer, got);
            } else {
                close(ends[i].fd);
                ends[i].fd = -1;
                --open;
            }
        }
    }
    if (open > 0)
        kill(m_pid, SIGKILL); // it did not end in time
    for (const pollfd &end : ends) {
        if (end.fd >= 0)
            close(end.fd);
    }
    m_out = m_err = -1;
    int status = 0;
    // A child killed on timeout comes back here with signal SIGKILL and finished false.
    if (waitpid(m_pid, &status, 0) == m_pid) {
        if (WIFEXITED(status)) {
            result.finished = true;
            result.exitCode = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            result.signal = WTERMSIG(status);
        }
    }
    m_pid = -1;
    return result;
}

} // namespace testsupport
