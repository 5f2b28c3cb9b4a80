/*
 * Looks up the objects of a stream that has been read and follows references between them. A
 * reference holds an object id, so Deref and Text go through Get, and an id with no object ends in
 * a FormatError just as a wrong kind does. What Get and Deref return points into the document's
 * own table and must not outlive it.
 */
#include "platform/nrbf/Document.h"

#include "platform/nrbf/FormatError.h"

namespace penmark::nrbf {

const QString& Object::ClassName() const
{
    // Static, because the returned reference must stay valid after the call.
    static const QString none;
    return kind == Kind::Class && classInfo ? classInfo->name : none;
}

const Value& Object::Member(const QString& name) const
{
    if (kind != Kind::Class || !classInfo)
        throw FormatError(QStringLiteral("Object %1 is not a class instance.").arg(id));
    // The first match wins, and a member without a stored value counts as absent.
    for (std::size_t i = 0; i < classInfo->members.size() && i < values.size(); ++i) {
        if (classInfo->members[i].name == name)
            return values[i];
    }
    throw FormatError(QStringLiteral("Class %1 has no member %2.").arg(classInfo->name, name));
}

bool Object::IsByteArray() const
{
    return kind == Kind::Array && itemType.binaryType == BinaryType::Primitive
        && itemType.primitiveType == PrimitiveType::Byte;
}

const Object& Document::Get(qint32 id) const
{
    auto it = m_objects.constFind(id);
    if (it == m_objects.constEnd())
        throw FormatError(QStringLiteral("The stream holds no object %1.").arg(id));
    return *it;
}

const Object* Document::Deref(const Value& value) const
{
    if (value.IsNull())
        return nullptr;
    if (!value.IsReference())
        throw FormatError(QStringLiteral("Expected an object, found a primitive value."));
    return &Get(value.reference);
}

QString Document::Text(const Value& value) const
{
    const Object* object = Deref(value);
    if (!object)
        return QString();
    if (object->kind != Object::Kind::String)
        throw FormatError(QStringLiteral("Object %1 is not a string.").arg(object->id));
    return object->text;
}

} // namespace penmark::nrbf
