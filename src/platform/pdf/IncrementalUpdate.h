#pragma once

#include <QByteArray>

#include <functional>
#include <map>
#include <optional>

namespace penmark::pdf {

// The end of a document as its last cross-reference section leaves it.
struct FileTail
{
    // Offset of the newest cross-reference section (the number after the
    // last "startxref").
    qint64 LastXref = 0;
    // True when that section is a cross-reference stream rather than a table.
    bool XrefStream = false;

    // `length` bytes of the document from `offset` (fewer at its end).
    using Reader = std::function<QByteArray(qint64 offset, qint64 length)>;

    // Reads it from the last kilobyte of a document of `size` bytes and the
    // start of the section it names; nothing when there is no usable
    // "startxref" or it does not point at a cross-reference section.
    static std::optional<FileTail> Read(const Reader& read, qint64 size);
};

// One incremental update: new and changed objects appended after the
// original bytes (which stay as they are), followed by a cross-reference
// section for just those objects whose /Prev points at the section before,
// of the same kind (table or stream), and a trailer that carries the
// original /Root, /Info and /ID.
class IncrementalUpdate
{
public:
    // `baseSize`: length of the original bytes; `baseEndsWithNewline`: they
    // end in an end-of-line (otherwise one is written first); `nextNumber`:
    // the first free object number (the trailer's /Size).
    IncrementalUpdate(qint64 baseSize, bool baseEndsWithNewline, FileTail tail, int nextNumber);

    // A new object number.
    int Reserve();

    // Adds an object (`body` is what stands between "obj" and "endobj").
    void AddObject(int number, int generation, const QByteArray& body);
    // Adds a stream object; /Length is added to `dictionary` (which must not
    // have one): "<< ... >>".
    void AddStream(int number, const QByteArray& dictionary, const QByteArray& data);

    // The bytes to append. `trailerEntries` holds the entries the new
    // trailer copies from the old one ("/Root 1 0 R /ID [...]").
    QByteArray Finish(const QByteArray& trailerEntries);

private:
    qint64 offset() const { return m_base + m_out.size(); }
    QByteArray tableSection(const QByteArray& trailerEntries);
    QByteArray streamSection(const QByteArray& trailerEntries);
    QByteArray indexRuns() const;

    qint64 m_base;
    FileTail m_tail;
    int m_next;
    QByteArray m_out;
    // object number -> (generation, offset)
    std::map<int, std::pair<int, qint64>> m_entries;
};

} // namespace penmark::pdf
