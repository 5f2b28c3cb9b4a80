#pragma once

#include "platform/nrbf/NrbfTypes.h"
#include "platform/nrbf/Value.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace penmark::nrbf {

// The metadata of one class as a class record carried it. `libraryName` is
// empty for system classes (which belong to no library record).
struct ClassMetadata
{
    QString name;
    QString libraryName;
    std::vector<MemberInfo> members;
    bool hasMemberTypes = true;
};

// One object of a stream: a class instance, a string, or an array.
struct Object
{
    enum class Kind : quint8 { Class, String, Array };

    Kind kind = Kind::Class;
    qint32 id = 0;

    // Class: its metadata and one value per member, in member order.
    std::shared_ptr<const ClassMetadata> classInfo;
    // Class: the member values; Array: the items in index order (row-major
    // for several ranks). Byte arrays keep their items in `bytes` instead.
    std::vector<Value> values;

    // String.
    QString text;

    // Array.
    MemberType itemType;
    std::vector<qint32> lengths;
    QByteArray bytes;

    const QString& ClassName() const;
    // The value of the named member of a class; FormatError when this is no
    // class or the class has no such member.
    const Value& Member(const QString& name) const;
    bool IsByteArray() const;
};

// A whole stream as read: its objects by id and the id of its root object.
class Document
{
public:
    qint32 RootId() const { return m_rootId; }
    const Object& Root() const { return Get(m_rootId); }

    // The object with the given id; FormatError when there is none.
    const Object& Get(qint32 id) const;
    // The object a value refers to, null for a null value; FormatError for a
    // primitive value.
    const Object* Deref(const Value& value) const;
    // The text a value refers to: a null QString for a null value;
    // FormatError when it refers to anything but a string.
    QString Text(const Value& value) const;

    const QHash<qint32, Object>& Objects() const { return m_objects; }

private:
    friend class Reader;
    qint32 m_rootId = 0;
    QHash<qint32, Object> m_objects;
};

} // namespace penmark::nrbf
