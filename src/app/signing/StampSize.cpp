/*
 * Turns a small JSON text into a width and height, all or nothing: FromJson walks the members,
 * picks the field by name, and intValue converts the value or refuses it.
 */
#include "app/signing/StampSize.h"

#include "deployment/SignatureTexts.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace penmark {

namespace {

// The value of a member, or nothing when it is present but not an int.
std::optional<qint32> intValue(const QJsonValue& value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        // The range is tested before the cast, because converting a double outside the target
        // range is undefined. 12.0 passes, 12.5 does not.
        if (std::trunc(number) != number || number < std::numeric_limits<qint32>::min() ||
            number > std::numeric_limits<qint32>::max())
            return std::nullopt;
        return qint32(number);
    }
    if (value.isString()) {
        bool ok = false;
        // Spaces around the digits are dropped, so " 42 " gives 42, while "12.0" and an empty text
        // fail.
        const qint32 number = value.toString().trimmed().toInt(&ok);
        return ok ? std::optional<qint32>(number) : std::nullopt;
    }
    // True, false, null, arrays and objects end here.
    return std::nullopt;
}

} // namespace

std::optional<StampSize> StampSize::FromJson(const QByteArray& utf8)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    StampSize size;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        qint32* field = nullptr;
        if (it.key().compare(deployment::StampSizeWidth, Qt::CaseInsensitive) == 0)
            field = &size.Width;
        else if (it.key().compare(deployment::StampSizeHeight, Qt::CaseInsensitive) == 0)
            field = &size.Height;
        if (!field)
            continue;
        const std::optional<qint32> value = intValue(it.value());
        // One unusable width or height discards the whole size, even if the other was already
        // read.
        if (!value)
            return std::nullopt;
        *field = *value;
    }
    return size;
}

} // namespace penmark
