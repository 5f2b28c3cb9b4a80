#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace penmark::soap {

// The lexical forms of the XML Schema types that data contracts use. Numbers
// are always written and read in the C locale.
class XsdText
{
public:
    // xs:float / xs:double: the shortest text that reads back to the same
    // number; "NaN", "INF" and "-INF" for the special values.
    static QString FromFloat(float value);
    static QString FromDouble(double value);
    static std::optional<float> ToFloat(QStringView text);
    static std::optional<double> ToDouble(QStringView text);

    static QString FromInt(qint32 value) { return QString::number(value); }
    static std::optional<qint32> ToInt(QStringView text);

    // xs:boolean: written "true"/"false"; read also as "1"/"0".
    static QString FromBool(bool value);
    static std::optional<bool> ToBool(QStringView text);

    // xs:base64Binary; whitespace inside the text is ignored when reading.
    // An empty text reads as empty (not null) bytes.
    static QString FromBytes(const QByteArray& value);
    static std::optional<QByteArray> ToBytes(QStringView text);
};

} // namespace penmark::soap
