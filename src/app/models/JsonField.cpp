#include "app/models/JsonField.h"

#include <QCoreApplication>
#include <QTimeZone>

namespace penmark::json {

void ThrowWrongType(const QString& member, const char* expected)
{
    throw Error(QCoreApplication::translate("JsonField", "The JSON member %1 is not %2.")
                    .arg(member, QString::fromLatin1(expected)));
}

qint64 ReadInteger(const QJsonValue& v, const QString& member, qint64 min, qint64 max)
{
    if (!v.isDouble())
        ThrowWrongType(member, "a number");
    // toInteger answers its default for a number that is not a whole qint64;
    // two different defaults tell that case apart from a true value.
    const qint64 value = v.toInteger(0);
    if (value != v.toInteger(1))
        ThrowWrongType(member, "an integer");
    if (value < min || value > max)
        ThrowWrongType(member, "an integer in range");
    return value;
}

QByteArray JsonField<QByteArray>::Read(const QJsonValue& v, const QString& member)
{
    if (v.isNull() || v.isUndefined())
        return QByteArray();
    if (!v.isString())
        ThrowWrongType(member, "a Base64 string");
    const auto decoded =
        QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        ThrowWrongType(member, "a Base64 string");
    // An empty string stands for empty (not null) bytes.
    return decoded.decoded.isNull() ? QByteArray("") : decoded.decoded;
}

QJsonValue JsonField<QDateTime>::Write(const QDateTime& v)
{
    if (!v.isValid())
        return QJsonValue();
    // A date-time in the UTC zone is written as UTC ("Z"), as it reads back.
    if (v.timeSpec() == Qt::TimeZone && v.timeZone() == QTimeZone::utc())
        return v.toUTC().toString(Qt::ISODateWithMs);
    return v.toString(Qt::ISODateWithMs);
}

QDateTime JsonField<QDateTime>::Read(const QJsonValue& v, const QString& member)
{
    if (v.isNull() || v.isUndefined())
        return QDateTime();
    if (!v.isString())
        ThrowWrongType(member, "a date-time string");
    const QDateTime value = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    if (!value.isValid())
        ThrowWrongType(member, "an ISO 8601 date-time");
    return value;
}

} // namespace penmark::json
