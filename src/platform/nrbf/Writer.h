#pragma once

#include "platform/nrbf/NrbfTypes.h"
#include "platform/nrbf/Value.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace penmark::nrbf {

// Writes records of the binary object format ([MS-NRBF]) into a growing
// byte buffer, one call per record, in the order the caller makes them. All
// numbers are little-endian; texts are UTF-8 behind a 7-bit encoded length.
//
// The writer checks the shape of each record it is given, not the graph: the
// caller chooses the object ids, writes each member value in the order of its
// class record's member list (primitive members as plain values, the others
// as records: BinaryObjectString, MemberReference, ObjectNull, or a nested
// class record) and ends the stream with MessageEnd.
class Writer
{
public:
    Writer() = default;

    const QByteArray& Data() const { return m_data; }
    QByteArray TakeData() { return std::exchange(m_data, QByteArray()); }

    // Stream frame.
    void SerializationHeader(qint32 rootId, qint32 headerId = -1, qint32 majorVersion = 1, qint32 minorVersion = 0);
    void MessageEnd();

    // The library that declares the classes written with its id.
    void BinaryLibrary(qint32 libraryId, const QString& libraryName);

    // Class records: the class's metadata followed by its member values, which
    // the caller writes next.
    void ClassWithMembersAndTypes(qint32 objectId, const QString& className,
                                  const std::vector<MemberInfo>& members, qint32 libraryId);
    void SystemClassWithMembersAndTypes(qint32 objectId, const QString& className,
                                        const std::vector<MemberInfo>& members);
    // A further object of a class whose metadata the object metadataId carried.
    void ClassWithId(qint32 objectId, qint32 metadataId);

    // Values that stand for an object.
    void BinaryObjectString(qint32 objectId, const QString& value);
    void MemberReference(qint32 idRef);
    void MemberPrimitiveTyped(const Value& value);
    void ObjectNull();
    // `count` consecutive null items of an array, in the shortest record form
    // (ObjectNull for one, ObjectNullMultiple256 below 256, ObjectNullMultiple
    // otherwise); nothing for zero.
    void ObjectNullMultiple(qint32 count);

    // Arrays. The items follow as records (or as plain values for primitive
    // item types), in index order.
    void BinaryArray(qint32 objectId, BinaryArrayType arrayType, const std::vector<qint32>& lengths,
                     const MemberType& itemType, const std::vector<qint32>& lowerBounds = {});
    void ArraySinglePrimitive(qint32 objectId, qint32 length, PrimitiveType itemType);
    // A complete byte array (record and items).
    void ArraySinglePrimitive(qint32 objectId, const QByteArray& bytes);
    void ArraySingleObject(qint32 objectId, qint32 length);
    void ArraySingleString(qint32 objectId, qint32 length);

    // Plain values (primitive members and primitive array items).
    void Boolean(bool value);
    void Byte(quint8 value);
    void SByte(qint8 value);
    void Int16(qint16 value);
    void UInt16(quint16 value);
    void Int32(qint32 value);
    void UInt32(quint32 value);
    void Int64(qint64 value);
    void UInt64(quint64 value);
    void Single(float value);
    void Double(double value);
    void Char(char32_t value);
    void Primitive(const Value& value);
    void LengthPrefixedString(const QString& value);

private:
    void recordType(RecordType type);
    void memberTypeInfo(const std::vector<MemberInfo>& members);
    void additionalInfo(const MemberType& type);
    void classInfo(qint32 objectId, const QString& className, const std::vector<MemberInfo>& members);
    template<typename T>
    void little(T value);

    QByteArray m_data;
};

} // namespace penmark::nrbf
