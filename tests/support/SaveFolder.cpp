#include "SaveFolder.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace testsupport {

SaveFolder::SaveFolder()
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder: " + m_dir.errorString().toStdString());
}

QStringList SaveFolder::FolderContents() const
{
    return QDir(m_dir.path())
        .entryList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden, QDir::Name);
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
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace testsupport
