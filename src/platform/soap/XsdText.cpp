/*
 * Converts numbers, booleans and bytes to and from their XML text without using the user's locale.
 * The readers return nullopt for text they can't read in full, so a caller can tell bad input from
 * a real zero, false or empty value. Float and double share one pair of templates, which differ
 * only in the precision and range of T.
 */
#include "platform/soap/XsdText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace penmark::soap {

namespace {

template<class T>
QString fromFloating(T value)
{
    // Handled before to_chars, which would spell these values "nan" and "inf".
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    char buffer[64];
    // The shortest form of a double takes at most 24 characters, as in "-2.2250738585072014e-308",
    // so 64 always suffice. No terminator is written; the length comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

template<class T>
std::optional<T> toFloating(QStringView text)
{
    text = text.trimmed();
    if (text == u"NaN")
        return std::numeric_limits<T>::quiet_NaN();
    if (text == u"INF" || text == u"+INF")
        return std::numeric_limits<T>::infinity();
    if (text == u"-INF")
        return -std::numeric_limits<T>::infinity();
    // from_chars takes no leading plus, though the XML form allows one.
    if (text.startsWith(u'+'))
        text = text.mid(1);
    // The limit equals the buffer size and must be checked before the copy below. Coming after the
    // plus is removed, the empty test also rejects a lone "+".
    if (text.isEmpty() || text.size() > 64)
        return std::nullopt;
    char buffer[64];
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Only digits, sign, point and exponent: this keeps out the spellings
        // from_chars also accepts ("inf", "nan", hexadecimal digits).
        if (!((c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == u'e' || c == u'E' || c == u'+'))
            return std::nullopt;
        buffer[i] = char(c);
    }
    T value{};
    const auto result = std::from_chars(buffer, buffer + text.size(), value);
    // from_chars stops at the first character it can't use: "1.5e3.2" gives 1500 with ".2" left
    // over, which the pointer test rejects. Values outside T's range fail too, so "1e39" is read
    // as a double but not as a float.
    if (result.ec != std::errc() || result.ptr != buffer + text.size())
        return std::nullopt;
    return value;
}

} // namespace

QString XsdText::FromFloat(float value)
{
    return fromFloating(value);
}

QString XsdText::FromDouble(double value)
{
    return fromFloating(value);
}

std::optional<float> XsdText::ToFloat(QStringView text)
{
    return toFloating<float>(text);
}

std::optional<double> XsdText::ToDouble(QStringView text)
{
    return toFloating<double>(text);
}

std::optional<qint32> XsdText::ToInt(QStringView text)
{
    bool ok = false;
    // Overflow clears ok as well: 2147483648 gives nullopt, not a wrapped value. The fixed base
    // keeps "0x10" from being read as hexadecimal.
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

QString XsdText::FromBool(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

std::optional<bool> XsdText::ToBool(QStringView text)
{
    text = text.trimmed();
    if (text == u"true" || text == u"1")
        return true;
    if (text == u"false" || text == u"0")
        return false;
    return std::nullopt;
}

QString XsdText::FromBytes(const QByteArray& value)
{
    return QString::fromLatin1(value.toBase64());
}

std::optional<QByteArray> XsdText::ToBytes(QStringView text)
{
    QByteArray compact;
    compact.reserve(text.size());
    for (QChar c : text) {
        // The strict decoding below would stop at whitespace, so line breaks and indentation are
        // dropped first.
        if (c.isSpace())
            continue;
        // Must precede the cast to char, which keeps only the low byte: U+0141 would turn into
        // 0x41, a valid Base64 "A".
        if (c.unicode() > 0x7f)
            return std::nullopt;
        compact.append(char(c.unicode()));
    }
    auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QByteArray bytes = std::move(*decoded);
    if (bytes.isNull())
        bytes = QByteArray("", 0);
    return bytes;
}

} // namespace penmark::soap
