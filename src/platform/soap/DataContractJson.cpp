/*
 * Converts records to and from JSON by walking the field tables of their descriptions. Writing
 * goes from ToJson through toValue, reading from FromJson through a Reader for one member at a
 * time; both call themselves again for nested records and list items. The kind of a field decides
 * how its untyped storage pointer is cast, so kind and storage type must agree. On reading,
 * namedType settles the actual class before a record is created, because the fields and their
 * storage depend on it.
 */
#include "platform/soap/DataContractJson.h"

#include "platform/core/Error.h"
#include "platform/soap/ContractList.h"
#include "platform/soap/ContractRegistry.h"
#include "platform/soap/DateTime.h"
#include "platform/soap/XsdText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>
#include <limits>
#include <optional>

namespace penmark::soap {

namespace {

// The cast is unchecked: T must be the storage type that FieldKind gives for the field's kind.
template<class T>
const T& as(const void* storage)
{
    return *static_cast<const T*>(storage);
}

template<class T>
T& as(void* storage)
{
    return *static_cast<T*>(storage);
}

// JSON numbers cannot express NaN or the infinities, so those go out as their XML Schema text,
// which Reader::floating accepts back.
QJsonValue floatingValue(double value)
{
    if (std::isfinite(value))
        return value;
    return XsdText::FromDouble(value);
}

QJsonValue recordValue(const DataContract* record, const ContractDescription& declared)
{
    if (!record)
        return QJsonValue::Null;
    // Passes on the class of the slot, so that ToJson can tell whether the type member is needed.
    return DataContractJson::ToJson(*record, &declared);
}

// The type member's text: "Name:#Namespace".
QString typeText(const ContractDescription& type)
{
    return type.Name() + QStringLiteral(":#") + type.Namespace();
}

QJsonValue toValue(const FieldDescription& field, const void* storage)
{
    switch (field.kind) {
    case FieldKind::Text: {
        const auto& text = as<QString>(storage);
        // Null and empty stay distinct: only a null text becomes JSON null.
        return text.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
    }
    case FieldKind::Bytes: {
        const auto& bytes = as<QByteArray>(storage);
        return bytes.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(XsdText::FromBytes(bytes));
    }
    case FieldKind::Int:
    case FieldKind::Enum:
        return as<qint32>(storage);
    case FieldKind::Bool:
        return as<bool>(storage);
    case FieldKind::Float:
        // The float is widened to double, so 0.1f is written as about 0.10000000149 rather than
        // 0.1.
        return floatingValue(as<float>(storage));
    case FieldKind::Double:
        return floatingValue(as<double>(storage));
    case FieldKind::DateTime:
        return as<DateTime>(storage).ToXmlText();
    case FieldKind::NullableDateTime: {
        const auto& value = as<std::optional<DateTime>>(storage);
        return value ? QJsonValue(value->ToXmlText()) : QJsonValue(QJsonValue::Null);
    }
    case FieldKind::NullableInt: {
        const auto& value = as<std::optional<qint32>>(storage);
        return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
    }
    case FieldKind::Record:
        return recordValue(as<std::shared_ptr<DataContract>>(storage).get(), field.itemType());
    case FieldKind::List: {
        const auto& list = as<std::shared_ptr<ContractList>>(storage);
        if (!list)
            return QJsonValue::Null;
        // A list without items gives an empty array, unlike a null list; null items keep their
        // position as JSON null.
        QJsonArray array;
        for (qsizetype i = 0; i < list->Count(); ++i)
            array.append(recordValue(list->ItemAt(i).get(), list->ItemType()));
        return array;
    }
    }
    // The cases above all return; this covers a value outside the enumeration.
    return QJsonValue::Null;
}

// Stores one JSON value in one field. A value is checked and converted before the assignment, so a
// wrong one throws and leaves the field as it was.
class Reader
{
public:
    Reader(const FieldDescription& field, const ContractDescription& type, const ContractRegistry* known)
        : m_field(field)
        , m_type(type)
        , m_known(known)
    {
    }

    void read(const QJsonValue& value, void* storage) const
    {
        switch (m_field.kind) {
        case FieldKind::Text:
            as<QString>(storage) = value.isNull() ? QString() : nonNull(string(value, "a text"));
            break;
        case FieldKind::Bytes:
            if (value.isNull()) {
                as<QByteArray>(storage) = QByteArray();
            } else {
                const QString text = string(value, "Base64 text");
                // Two checks in turn: string rejects a value that is not a JSON string, checked
                // rejects text that ToBytes cannot parse.
                as<QByteArray>(storage) = checked(XsdText::ToBytes(text), value, "Base64 text");
            }
            break;
        case FieldKind::Int:
        case FieldKind::Enum:
            as<qint32>(storage) = integer(value);
            break;
        case FieldKind::Bool:
            // No conversion is made: 0, 1 or "true" is an error, as is null.
            if (!value.isBool())
                throwWrongValue(value, "a boolean");
            as<bool>(storage) = value.toBool();
            break;
        case FieldKind::Float:
            as<float>(storage) = float(floating(value));
            break;
        case FieldKind::Double:
            as<double>(storage) = floating(value);
            break;
        case FieldKind::DateTime:
            as<DateTime>(storage) = dateTime(value);
            break;
        case FieldKind::NullableDateTime: {
            auto& stored = as<std::optional<DateTime>>(storage);
            if (value.isNull())
                stored.reset();
            else
                stored = dateTime(value);
            break;
        }
        case FieldKind::NullableInt: {
            auto& stored = as<std::optional<qint32>>(storage);
            // Null clears the value here, whereas for a plain Int it is an error.
            if (value.isNull())
                stored.reset();
            else
                stored = integer(value);
            break;
        }
        case FieldKind::Record:
            as<std::shared_ptr<DataContract>>(storage) = record(value, m_field.itemType());
            break;
        case FieldKind::List: {
            auto& stored = as<std::shared_ptr<ContractList>>(storage);
            if (value.isNull()) {
                stored.reset();
                break;
            }
            if (!value.isArray())
                throwWrongValue(value, "an array");
            // The list is built aside and stored only when complete, so an error in a later item
            // leaves the field's old list in place.
            std::shared_ptr<ContractList> list = m_field.makeList();
            const QJsonArray array = value.toArray();
            for (const QJsonValue& item : array)
                list->AppendItem(record(item, list->ItemType()));
            stored = std::move(list);
            break;
        }
        }
    }

private:
    static QString nonNull(QString text)
    {
        // A null QString stands for nil, so a JSON string must not end up as one, or it would be
        // written back as null. A real pointer with length 0 gives a text that is empty but not
        // null.
        if (text.isNull())
            text = QString::fromLatin1("", 0);
        return text;
    }

    [[noreturn]] void throwWrongValue(const QJsonValue& value, const char* expected) const
    {
        // QJsonDocument takes only an array or object at its top level, so the value is wrapped in
        // an array and the two brackets are cut off again: 5 becomes [5], then 5. Long values are
        // cut to 60 characters to keep the message readable.
        QString shown = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
        shown = shown.mid(1, shown.size() - 2);
        if (shown.size() > 60)
            shown = shown.left(60) + QStringLiteral("...");
        throw Error(QStringLiteral("The member %1 of %2 holds %3, which is not %4.")
                        .arg(QString(m_field.name), m_type.Name(), shown, QLatin1String(expected)));
    }

    template<class T>
    T checked(std::optional<T> parsed, const QJsonValue& value, const char* expected) const
    {
        // The original JSON value is needed only for the error message; the result is the parsed
        // one.
        if (!parsed)
            throwWrongValue(value, expected);
        return *parsed;
    }

    QString string(const QJsonValue& value, const char* expected) const
    {
        // Needed because toString returns a null string for other types, which would hide the
        // mistake.
        if (!value.isString())
            throwWrongValue(value, expected);
        return value.toString();
    }

    qint32 integer(const QJsonValue& value) const
    {
        const double number = value.toDouble();
        if (!value.isDouble() || number != std::floor(number) || number < std::numeric_limits<qint32>::min()
            || number > std::numeric_limits<qint32>::max()) {
            throwWrongValue(value, "a 32-bit integer");
        }
        return qint32(number);
    }

    double floating(const QJsonValue& value) const
    {
        if (value.isDouble())
            return value.toDouble();
        // Strings are accepted for the special values that floatingValue writes as text.
        if (value.isString())
            return checked(XsdText::ToDouble(value.toString()), value, "a number");
        throwWrongValue(value, "a number");
    }

    DateTime dateTime(const QJsonValue& value) const
    {
        return checked(DateTime::FromXmlText(string(value, "a date-time text")), value, "a date-time text");
    }

    std::shared_ptr<DataContract> record(const QJsonValue& value, const ContractDescription& type) const
    {
        if (value.isNull())
            return nullptr;
        if (!value.isObject())
            throwWrongValue(value, "an object");
        // Passes the registry on, so type members are resolved in nested records too.
        return DataContractJson::FromJson(value.toObject(), type, m_known);
    }

    // References, not copies: field and description must outlive the Reader, which FromJson uses
    // only as a temporary.
    const FieldDescription& m_field;
    const ContractDescription& m_type;
    const ContractRegistry* m_known;
};

// The class an object names in its type member: the declared one, or a known
// class derived from it.
const ContractDescription& namedType(const QJsonObject& object, const ContractDescription& declared,
                                     const ContractRegistry* known)
{
    const auto member = object.constFind(DataContractJson::TypeMember);
    if (member == object.constEnd())
        return declared;
    const QString text = member->toString();
    // "Base:#urn:x" splits at index 4 into the name "Base" and the namespace "urn:x". Without a
    // separator the whole text is the name and the namespace is not checked.
    const qsizetype separator = text.indexOf(QLatin1String(":#"));
    const QString name = separator < 0 ? text : text.left(separator);
    const ContractDescription* type = nullptr;
    // The declared class is tried first, so it can be named even without a registry.
    if (name == declared.Name())
        type = &declared;
    else if (known)
        type = known->Find(name);
    if (!type || (separator >= 0 && text.mid(separator + 2) != type->Namespace())) {
        throw Error(QStringLiteral("An object in a %1 member names the type \"%2\", which is not a known contract class.")
                        .arg(declared.Name(), text.left(80)));
    }
    // The typed FromJson and the typed lists cast records statically to the slot's class, so an
    // unrelated class must be stopped here.
    if (!type->IsA(declared)) {
        throw Error(QStringLiteral("An object in a %1 member names the contract class %2, which is not a %1.")
                        .arg(declared.Name(), type->Name()));
    }
    return *type;
}

} // namespace

QJsonObject DataContractJson::ToJson(const DataContract& record, const ContractDescription* declared)
{
    const ContractDescription& type = record.ContractType();
    const auto& fields = type.Fields();
    QJsonObject object;
    // Without a declared class the type member is left out, even for a derived record.
    if (declared && declared != &type)
        object.insert(TypeMember, typeText(type));
    // QJsonObject keeps its members sorted by key, so the text does not follow the order of the
    // fields.
    for (std::size_t i = 0; i < fields.size(); ++i)
        object.insert(type.FieldName(i), toValue(*fields[i], fields[i]->storage(record)));
    return object;
}

QByteArray DataContractJson::ToJsonText(const DataContract& record)
{
    // No class is declared here, so the text does not name the top record's class; the reader has
    // to be given it.
    return QJsonDocument(ToJson(record)).toJson(QJsonDocument::Compact);
}

std::shared_ptr<DataContract> DataContractJson::FromJson(const QJsonObject& object, const ContractDescription& declared,
                                                        const ContractRegistry* known)
{
    const ContractDescription& type = namedType(object, declared, known);
    std::shared_ptr<DataContract> record = type.Create();
    const auto& fields = type.Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto member = object.constFind(type.FieldName(i));
        // A missing member keeps the default from Create. That differs from a member that is null,
        // which the Reader turns into nil or rejects, depending on the kind.
        if (member == object.constEnd())
            continue;
        Reader(*fields[i], type, known).read(*member, fields[i]->storage(*record));
    }
    return record;
}

std::shared_ptr<DataContract> DataContractJson::FromJsonText(const QByteArray& json, const ContractDescription& type,
                                                            const ContractRegistry* known)
{
    // Handled before parsing because a QJsonDocument cannot hold a bare null; surrounding white
    // space is allowed.
    if (json.trimmed() == "null")
        return nullptr;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw Error(QStringLiteral("The JSON text cannot be read (offset %1): %2").arg(error.offset).arg(error.errorString()));
    // Valid JSON can still have an array at the top, which is no record.
    if (!document.isObject())
        throw Error(QStringLiteral("The JSON text holds no %1 object.").arg(type.Name()));
    return FromJson(document.object(), type, known);
}

} // namespace penmark::soap
