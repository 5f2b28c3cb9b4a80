#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace penmark {

// Writes diagnostic text to the fixed output file in the data folder
// (deployment::OutputFileName). The file is never created here: when it does
// not exist nothing is written. Each write replaces the whole content, so no
// tail of an earlier, longer text stays behind. Failures are logged, never
// raised.
class OutputWriter
{
public:
    static void WriteOutput(const QString& text);
    // `format` with %1 replaced by the argument's text.
    static void WriteOutput(const QString& format, const QVariant& argument);

    static void Print(const QString& text) { WriteOutput(text); }
    // Any value with a text form (numbers, dates, QVariant-known types).
    template<typename T>
    static void Print(const T& value)
    {
        WriteOutput(QVariant::fromValue(value).toString());
    }

    static QDateTime CurrentTime();

    // The output file's path.
    static QString OutputPath();
};

} // namespace penmark
