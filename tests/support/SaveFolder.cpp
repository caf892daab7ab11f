/*
 * Gives a test a fresh temporary folder to save into, plus whole-file reads and writes for
 * checking what a save left there. SaveFolder owns a QTemporaryDir, which removes the folder and
 * its contents when the object is destroyed. The free functions take any folder or path, so they
 * also work on folders the test did not make.
 */
#include "SaveFolder.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <stdexcept>

namespace testsupport {

SaveFolder::SaveFolder()
{
    // Throwing here means no test ever holds a SaveFolder without a usable folder.
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder: " + m_dir.errorString().toStdString());
}

QStringList SaveFolder::FolderContents() const
{
    return Contents(m_dir.path());
}

QStringList Contents(const QString &folder)
{
    // NoDotAndDotDot drops "." and "..", so an empty folder gives an empty list.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name);
}

qsizetype WaitForFiles(const QString &folder, qsizetype count)
{
    const QDir dir(folder);
    qsizetype files = 0;
    // 3000 tries of 5 ms make the 15 s limit. Only files are counted, so subfolders never satisfy
    // the wait. The loop stops as soon as the count is reached and returns the last count, which a
    // caller can compare with `count`.
    for (int i = 0; i < 3000 && (files = dir.entryList(QDir::Files).size()) < count; ++i)
        QThread::msleep(5);
    return files;
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<unreadable>");
    return file.readAll();
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // The conditions short-circuit in order, so write is attempted only on an open file, and flush
    // only after every byte was accepted.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace testsupport
