#pragma once

#include <QDateTime>
#include <QLatin1String>
#include <QLocale>
#include <QString>

#include <optional>

namespace penmark::records {

// A state text test: false for a null or empty state, else ordinal equality.
inline bool StateIs(const QString& state, QLatin1String text)
{
    return !state.isEmpty() && state == text;
}

// The date formatted with the C locale, or a null text when there is none.
inline QString DateText(const std::optional<QDateTime>& date, QLatin1String format)
{
    if (!date)
        return QString();
    return QLocale::c().toString(*date, QString(format));
}

} // namespace penmark::records
