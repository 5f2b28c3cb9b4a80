#pragma once

#include <QString>
#include <QtGlobal>

namespace penmark::nrbf {

// Record kinds of the binary object format (the first byte of every record).
enum class RecordType : quint8 {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

// How a member or an array item is typed in a class or array record.
enum class BinaryType : quint8 {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : quint8 {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum class BinaryArrayType : quint8 {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

// The type of one member (or of the items of a BinaryArray) together with its
// additional information: the primitive type for Primitive and
// PrimitiveArray, the class name for SystemClass, the class name and the
// library id for Class.
struct MemberType
{
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitiveType = PrimitiveType::Null;
    QString className;
    qint32 libraryId = 0;

    static MemberType Primitive(PrimitiveType type) { return {BinaryType::Primitive, type, {}, 0}; }
    static MemberType String() { return {BinaryType::String, PrimitiveType::Null, {}, 0}; }
    static MemberType Object() { return {BinaryType::Object, PrimitiveType::Null, {}, 0}; }
    static MemberType SystemClass(const QString& name) { return {BinaryType::SystemClass, PrimitiveType::Null, name, 0}; }
    static MemberType Class(const QString& name, qint32 libraryId) { return {BinaryType::Class, PrimitiveType::Null, name, libraryId}; }
    static MemberType ObjectArray() { return {BinaryType::ObjectArray, PrimitiveType::Null, {}, 0}; }
    static MemberType StringArray() { return {BinaryType::StringArray, PrimitiveType::Null, {}, 0}; }
    static MemberType PrimitiveArray(PrimitiveType type) { return {BinaryType::PrimitiveArray, type, {}, 0}; }

    friend bool operator==(const MemberType&, const MemberType&) = default;
};

// One member of a class record: its name and its type.
struct MemberInfo
{
    QString name;
    MemberType type;
};

// Size in bytes of a fixed-size primitive value, or 0 for the variable-size
// ones (Char, Decimal, String) and for Null.
int PrimitiveSize(PrimitiveType type);

} // namespace penmark::nrbf
