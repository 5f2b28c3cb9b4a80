/*
 * Keeps one temporary folder for the whole process: Begin replaces it, End removes it, and Path
 * calls Begin when there is none, which also sets the environment variable.
 */
#include "support/TempDataDir.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace penmark::test {

namespace {
std::unique_ptr<QTemporaryDir>& current()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}
} // namespace

QString TempDataDir::Path()
{
    if (!current())
        Begin();
    return current()->path();
}

QString TempDataDir::File(const QString& name)
{
    return QDir(Path()).filePath(name);
}

void TempDataDir::Begin()
{
    // The new folder exists before the assignment destroys the old one, so their paths differ.
    current() = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/penmark-test-XXXXXX"));
    qputenv("PENMARK_DATA_DIR", current()->path().toUtf8());
}

void TempDataDir::End()
{
    current().reset();
    qunsetenv("PENMARK_DATA_DIR");
}

} // namespace penmark::test
