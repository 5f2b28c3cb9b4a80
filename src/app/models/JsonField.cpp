#include "app/models/JsonField.h"

#include <QCoreApplication>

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
    // Integers that the parser kept exactly come back through toInteger();
    // other numbers must be whole and in range.
    const qint64 exact = v.toInteger(std::numeric_limits<qint64>::min());
    qint64 value = exact;
    if (exact == std::numeric_limits<qint64>::min()) {
        const double d = v.toDouble();
        if (!std::isfinite(d) || d != std::floor(d) || d < -9.2e18 || d > 9.2e18)
            ThrowWrongType(member, "an integer");
        value = qint64(d);
    }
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
