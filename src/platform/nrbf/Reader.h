#pragma once

#include "platform/nrbf/Document.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <limits>
#include <memory>

namespace penmark::nrbf {

// Bounds for reading data from outside: a stream that exceeds one of them is
// refused with FormatError before memory is committed to it. The defaults
// accept every stream the Writer can produce.
struct ReadLimits
{
    // Items of all arrays of one stream together (byte arrays aside), beyond
    // one item per byte of the stream. Every item the stream writes out takes
    // at least one byte of it; only runs of nulls can claim items that no data
    // stands for, and this is what they may claim.
    qint64 maxItems = qint64(1) << 20;
    // Bytes of all byte arrays of one stream together; the stream must hold
    // them. The default is the longest byte array of the format.
    qint64 maxBytes = std::numeric_limits<qint32>::max();
    // Nesting of records written in place (class in class, array in array).
    int maxDepth = 64;
};

// Reads one stream of the binary object format ([MS-NRBF]) into a Document.
// Every read is bounds-checked; anything malformed (truncation, unknown
// record or type codes, duplicate object ids, references to objects the
// stream lacks, a missing root, invalid UTF-8, limits exceeded) raises
// FormatError. Remote method calls and returns are not supported.
class Reader
{
public:
    // Reads the stream that begins at `offset` of `data`. When `end` is given
    // it receives the offset just behind the stream's MessageEnd record, so
    // callers can find what follows; otherwise bytes behind it are an error.
    static Document Read(const QByteArray& data, qsizetype offset = 0, qsizetype* end = nullptr,
                         const ReadLimits& limits = {});

private:
    enum class Place { TopLevel, Member, ArrayItem };

    Reader(const QByteArray& data, qsizetype offset, const ReadLimits& limits);

    void readStream();
    // Reads one record in the given place; returns the value it stands for.
    // In arrays, `nullRun` receives the number of nulls a null-run record holds.
    Value readRecord(Place place, int depth, qint32* nullRun = nullptr);
    Value readClass(RecordType type, int depth);
    Value readArray(RecordType type, int depth);
    void readItems(Object& array, qint64 count, int depth);
    Value readPrimitive(PrimitiveType type);
    MemberType readAdditionalInfo(BinaryType binaryType);
    PrimitiveType readPrimitiveType();
    void readLibrary();
    qint32 readCount(const char* what);
    void store(Object object);
    void chargeItems(qint64 count);
    void chargeBytes(qint64 count);

    [[noreturn]] void fail(const QString& what) const;
    void need(qsizetype bytes) const;
    quint8 byte();
    qint32 int32();
    qint64 int64();
    QString lengthPrefixedString();

    const QByteArray& m_data;
    qsizetype m_pos;
    ReadLimits m_limits;
    qint64 m_items = 0;
    qint64 m_itemBudget = 0;
    qint64 m_bytes = 0;
    Document m_document;
    QHash<qint32, QString> m_libraries;
    QHash<qint32, std::shared_ptr<const ClassMetadata>> m_metadata;
    std::vector<qint32> m_references;
};

} // namespace penmark::nrbf
