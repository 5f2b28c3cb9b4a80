/*
 * Turns a page request into the JSON form of a list query and reads it back. ToJson adds the row
 * offset and count worked out from page and page size, while FromJson leaves those two alone, so
 * they cannot disagree with the page. Both directions use the same member names.
 */
#include "app/services/QueryRequest.h"

#include "app/models/JsonField.h"

#include <QJsonArray>

namespace penmark {

namespace {

const QLatin1String PageMember{"Page"};
const QLatin1String PageSizeMember{"PageSize"};
const QLatin1String SubjectMember{"Subject"};
const QLatin1String EnabledMember{"Enabled"};
const QLatin1String ParametersMember{"Parameters"};
const QLatin1String SkipMember{"Skip"};
const QLatin1String TakeMember{"Take"};

} // namespace

qint32 QueryRequest::Skip() const
{
    // Unsigned arithmetic wraps, where signed overflow would be undefined. Page 3 of size 20 gives
    // 2 x 20 = 40; page 0 of size 10 gives 4294967295 x 10, which wraps to 4294967286 and reads as
    // -10.
    const quint32 pages = quint32(m_page.value_or(1)) - 1u;
    return qint32(pages * quint32(Take()));
}

void QueryRequest::AddParameter(const QString& name, const QString& value)
{
    QueryParameter parameter;
    parameter.SetName(name);
    parameter.SetValue(value);
    m_parameters.append(std::move(parameter));
}

QJsonObject QueryRequest::ToJson() const
{
    QJsonArray parameters;
    for (const QueryParameter& parameter : m_parameters)
        parameters.append(parameter.ToJson());
    // A QJsonObject drops a member whose value is undefined, so an undefined subject is turned
    // into null to keep the member present.
    return QJsonObject{
        {PageMember, json::JsonField<std::optional<qint32>>::Write(m_page)},
        {PageSizeMember, json::JsonField<std::optional<qint32>>::Write(m_pageSize)},
        {SubjectMember, m_subject.isUndefined() ? QJsonValue() : m_subject},
        {EnabledMember, m_enabled},
        {ParametersMember, parameters},
        {SkipMember, Skip()},
        {TakeMember, Take()},
    };
}

QueryRequest QueryRequest::FromJson(const QJsonObject& object)
{
    QueryRequest request;
    request.m_page = json::JsonField<std::optional<qint32>>::Read(object.value(PageMember), PageMember);
    request.m_pageSize = json::JsonField<std::optional<qint32>>::Read(object.value(PageSizeMember), PageSizeMember);
    request.m_subject = json::JsonField<QJsonValue>::Read(object.value(SubjectMember), SubjectMember);
    // Without the member the default of true stays in force.
    if (object.contains(EnabledMember))
        request.m_enabled = json::JsonField<bool>::Read(object.value(EnabledMember), EnabledMember);
    const QJsonValue parameters = object.value(ParametersMember);
    // toArray() gives an empty array for any other type, so without this check a wrong value would
    // pass as a query without filters. Null and absent do mean no filters.
    if (!parameters.isNull() && !parameters.isUndefined() && !parameters.isArray())
        json::ThrowWrongType(ParametersMember, "an array");
    for (const QJsonValue& parameter : parameters.toArray()) {
        if (!parameter.isObject())
            json::ThrowWrongType(ParametersMember, "an array of objects");
        request.m_parameters.append(QueryParameter::FromJson(parameter.toObject()));
    }
    return request;
}

} // namespace penmark
