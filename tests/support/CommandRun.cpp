#include "CommandRun.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace testsupport {

namespace {

void Require(bool ok, const char *what, const QString &path)
{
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

} // namespace testsupport
