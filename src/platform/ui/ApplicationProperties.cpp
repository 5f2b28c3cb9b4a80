#include "platform/ui/ApplicationProperties.h"

#include "platform/core/Error.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace penmark::ui {

namespace {
constexpr quint32 fileMagic = 0x504d5052; // "PMPR"
constexpr quint16 fileVersion = 1;
} // namespace

ApplicationProperties::ApplicationProperties(QString filePath)
    : filePath(std::move(filePath))
{
}

bool ApplicationProperties::ContainsKey(const QString& key) const
{
    return values.contains(key);
}

QVariant ApplicationProperties::Get(const QString& key) const
{
    return values.value(key);
}

void ApplicationProperties::Set(const QString& key, const QVariant& value)
{
    values.insert(key, value);
}

bool ApplicationProperties::Remove(const QString& key)
{
    return values.remove(key) > 0;
}

QStringList ApplicationProperties::Keys() const
{
    return values.keys();
}

void ApplicationProperties::Clear()
{
    values.clear();
}

QString ApplicationProperties::FilePath() const
{
    return filePath;
}

void ApplicationProperties::Load()
{
    values.clear();
    QFile file(filePath);
    if (!file.exists())
        return;
    bool ok = false;
    QVariantMap loaded;
    if (file.open(QIODevice::ReadOnly)) {
        QDataStream in(&file);
        in.setVersion(QDataStream::Qt_6_4);
        quint32 magic = 0;
        quint16 version = 0;
        in >> magic >> version;
        if (magic == fileMagic && version == fileVersion) {
            in >> loaded;
            ok = in.status() == QDataStream::Ok && in.atEnd();
        }
        file.close();
    }
    if (ok) {
        values = loaded;
        return;
    }
    // Keep the unreadable file for inspection instead of overwriting it later.
    const QString aside = filePath + QStringLiteral(".bad");
    QFile::remove(aside);
    QFile::rename(filePath, aside);
    qWarning().noquote() << "Application properties could not be read; the file was moved to" << aside;
}

void ApplicationProperties::Save() const
{
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("The application properties could not be written: %1").arg(file.errorString()));
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_4);
    out << fileMagic << fileVersion << values;
    if (out.status() != QDataStream::Ok || !file.commit())
        throw Error(QStringLiteral("The application properties could not be written: %1").arg(file.errorString()));
}

} // namespace penmark::ui
