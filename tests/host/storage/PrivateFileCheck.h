#pragma once

#include <QFile>
#include <QFileInfo>

namespace penmark::test {

// Readable and writable by the owner, nothing for group and others.
inline bool isPrivate(const QString& path)
{
    const QFile::Permissions permissions = QFileInfo(path).permissions();
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    return (permissions & others) == 0 && permissions.testFlags(QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace penmark::test
