// A temporary folder for the files a test saves, and the plain file reads and writes of the
// tests that check what a save left behind.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

class SaveFolder
{
public:
    SaveFolder();

    QString FolderPath() const { return m_dir.path(); }
    QString PathOf(const QString &name) const { return m_dir.filePath(name); }
    QString PathOf(const char *name) const { return PathOf(QString::fromUtf8(name)); }
    // Everything in the folder by name: hidden, temporary and special files included.
    QStringList FolderContents() const;

private:
    QTemporaryDir m_dir;
};

// Everything in `folder` by name: hidden, temporary and special files included.
QStringList Contents(const QString &folder);
// Waits, up to a quarter of a minute, until `folder` holds `count` files (a command that writes
// them has got that far); the number it holds.
qsizetype WaitForFiles(const QString &folder, qsizetype count);

// The bytes of the file at `path`, or "<unreadable>", which no test writes.
QByteArray ReadFile(const QString &path);
// Throws std::runtime_error when `bytes` cannot be written to `path`.
void WriteFile(const QString &path, const QByteArray &bytes);

} // namespace testsupport
