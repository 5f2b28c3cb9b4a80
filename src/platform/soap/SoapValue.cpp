/*
 * Tells null values from real ones and converts results to text, integer and boolean without
 * coercion. The FromValue conversions go through scalar, which returns the held alternative or
 * lets ThrowWrongType build the message from describe and article.
 */
#include "platform/soap/SoapValue.h"

namespace penmark::soap {

namespace {

QString describe(const SoapValue& value)
{
    struct Describe
    {
        QString operator()(std::monostate) const { return QStringLiteral("no value"); }
        QString operator()(const QString& text) const
        {
            // Null references count as no value, matching IsNullValue; an empty but non-null text
            // is still a text.
            return text.isNull() ? QStringLiteral("no value") : QStringLiteral("a text");
        }
        QString operator()(qint32) const { return QStringLiteral("an integer"); }
        QString operator()(bool) const { return QStringLiteral("a boolean"); }
        QString operator()(const std::shared_ptr<DataContract>& record) const
        {
            return record ? QStringLiteral("a %1").arg(record->ContractType().Name()) : QStringLiteral("no value");
        }
        QString operator()(const std::shared_ptr<ContractList>& list) const
        {
            return list ? QStringLiteral("a list of %1").arg(list->ItemType().Name()) : QStringLiteral("no value");
        }
    };
    return std::visit(Describe{}, value);
}

QString article(const QString& noun)
{
    // Goes by the first letter: "an integer", but "a text" and "a Service1Record45".
    return QStringLiteral("aeiou").contains(noun.left(1)) ? QStringLiteral("an") : QStringLiteral("a");
}

template<class T>
T scalar(const SoapValue& value, const char* expected)
{
    // The alternative must match exactly: a held true is not accepted as the integer 1.
    if (const auto* held = std::get_if<T>(&value))
        return *held;
    ThrowWrongType(value, QString::fromLatin1(expected));
}

} // namespace

bool IsNullValue(const SoapValue& value)
{
    if (std::holds_alternative<std::monostate>(value))
        return true;
    if (const auto* text = std::get_if<QString>(&value))
        return text->isNull();
    if (const auto* record = std::get_if<std::shared_ptr<DataContract>>(&value))
        return !*record;
    if (const auto* list = std::get_if<std::shared_ptr<ContractList>>(&value))
        return !*list;
    // What remains is an integer or a boolean, which has no null form; 0 and false are values.
    return false;
}

void ThrowWrongType(const SoapValue& value, const QString& expected)
{
    // An absent number reads "The service answered no value where an integer is expected."
    throw InvalidCastError(QStringLiteral("The service answered %1 where %2 %3 is expected.")
                               .arg(describe(value), article(expected), expected));
}

QString SoapValueTraits<QString>::FromValue(const SoapValue& value)
{
    // Text can express absence, so no value becomes a null QString, where the integer and boolean
    // conversions throw.
    if (std::holds_alternative<std::monostate>(value))
        return QString();
    return scalar<QString>(value, "text");
}

qint32 SoapValueTraits<qint32>::FromValue(const SoapValue& value)
{
    return scalar<qint32>(value, "integer");
}

bool SoapValueTraits<bool>::FromValue(const SoapValue& value)
{
    return scalar<bool>(value, "boolean");
}

} // namespace penmark::soap
