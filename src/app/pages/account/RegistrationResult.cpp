/*
 * Parses the answer to a registration all or nothing: ReadList returns a record for each array
 * element in order, or nothing at all as soon as one element does not fit.
 */
#include "app/pages/account/RegistrationResult.h"

#include "deployment/AccountTexts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace penmark {

namespace {

// A member's text; nothing when it holds something else than a text.
std::optional<QString> member(const QJsonObject& object, QLatin1String name)
{
    const QJsonValue value = object.value(name);
    if (value.isString())
        return value.toString();
    // A missing member and a JSON null both give a null text, which is a successful read; an
    // object without members becomes a record of three null texts.
    if (value.isNull() || value.isUndefined())
        return QString();
    return std::nullopt;
}

} // namespace

std::optional<QList<RegistrationResult>> RegistrationResult::ReadList(const QString& answer)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(answer.toUtf8(), &error);
    // An empty array passes this test and gives an empty list, which callers can tell from
    // nullopt.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<RegistrationResult> records;
    for (const QJsonValue& value : document.array()) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject object = value.toObject();
        const auto account = member(object, deployment::account::AccountIdMember);
        const auto title = member(object, deployment::account::TitleMember);
        const auto message = member(object, deployment::account::MessageMember);
        // Tests whether the members could be read, not whether they hold text.
        if (!account || !title || !message)
            return std::nullopt;
        records.append({*account, *title, *message});
    }
    return records;
}

} // namespace penmark
