/*
 * Replaces the content of one existing output file with diagnostic text. The overloads all end in
 * WriteOutput(text), which reports a failed open or write to AppLog and returns normally.
 */
#include "app/foundation/OutputWriter.h"

#include "app/foundation/AppLog.h"
#include "deployment/FoundationTexts.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Error.h"

#include <QDir>
#include <QFile>

namespace penmark {

namespace {
const QString WriteFailed = QStringLiteral("Could not write to the output file:");
}

QString OutputWriter::OutputPath()
{
    return QDir(DataFolder::Path()).filePath(deployment::OutputFileName);
}

void OutputWriter::WriteOutput(const QString& text)
{
    QFile file(OutputPath());
    // WriteOnly alone would create a missing file; ExistingOnly makes the open fail instead, and
    // that failure is logged too.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::ExistingOnly | QIODevice::Text)) {
        AppLog::Failure(WriteFailed, Error(file.errorString()));
        return;
    }
    const QByteArray bytes = text.toUtf8();
    // A short write counts as a failure, as does -1.
    if (file.write(bytes) != bytes.size()) {
        AppLog::Failure(WriteFailed, Error(file.errorString()));
    }
}

void OutputWriter::WriteOutput(const QString& format, const QVariant& argument)
{
    WriteOutput(format.arg(argument.toString()));
}

QDateTime OutputWriter::CurrentTime()
{
    return QDateTime::currentDateTime();
}

} // namespace penmark
