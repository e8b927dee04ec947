// Makes a folder unwritable for this process while the object lives: mode
// 0555, and where the process is root (whom mode bits do not stop) the
// immutable attribute as well. Tests check effective() and skip where
// neither works (root on a file system without that attribute).
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

namespace kestova::test {

class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(QString path) : m_path(std::move(path))
    {
        m_permissions = QFile::permissions(m_path);
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                          | QFile::ReadOther | QFile::ExeOther);
        if (writable())
            m_immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path}) == 0;
    }
    ~ReadOnlyFolder()
    {
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        QFile::setPermissions(m_path, m_permissions);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    bool effective() const { return !writable(); }

private:
    bool writable() const
    {
        QFileInfo info(m_path);
        info.setCaching(false);
        return info.isWritable();
    }

    QString m_path;
    QFile::Permissions m_permissions;
    bool m_immutable = false;
};

} // namespace kestova::test
