/*
 * Finds where a document's newest cross-reference section starts and builds the bytes that extend
 * the document from there. Objects collect in m_out while m_entries notes the file offset of each,
 * counted from the start of the original document. Finish closes the update with a section of the
 * kind FileTail found. Because offsets follow from the length of m_out, whatever is appended must
 * be recorded at the moment it is added, and nothing may be put in front of it later.
 */
#include "platform/pdf/IncrementalUpdate.h"

#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfSyntax.h"

#include <algorithm>
#include <cctype>

namespace penmark::pdf {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

} // namespace

std::optional<FileTail> FileTail::Read(const Reader& read, qint64 size)
{
    // Readers look for the keyword in the last kilobyte; so do we, and read
    // nothing else of the document but the section it points at.
    const qint64 from = std::max<qint64>(0, size - 1024);
    const QByteArray end = read(from, size - from);
    // The last occurrence counts, as each incremental update leaves an older "startxref" before
    // its own.
    const qsizetype found = end.lastIndexOf("startxref");
    if (found < 0)
        return std::nullopt;
    const qint64 keyword = from + found;
    // 9 is the length of "startxref".
    qsizetype i = found + 9;
    while (i < end.size() && isSpace(end.at(i)))
        ++i;
    const qsizetype digits = i;
    while (i < end.size() && std::isdigit(static_cast<unsigned char>(end.at(i))))
        ++i;
    // At most 15 digits, so that the conversion below cannot overflow.
    if (i == digits || i - digits > 15)
        return std::nullopt;
    FileTail tail;
    tail.LastXref = end.mid(digits, i - digits).toLongLong();
    // A section has to lie before the keyword that names it.
    if (tail.LastXref <= 0 || tail.LastXref >= keyword)
        return std::nullopt;
    // What the offset points at, after any white space.
    const QByteArray section = read(tail.LastXref, std::min<qint64>(256, keyword - tail.LastXref));
    qsizetype k = 0;
    auto spaces = [&] {
        const qsizetype start = k;
        while (k < section.size() && isSpace(section.at(k)))
            ++k;
        return k > start;
    };
    spaces();
    if (section.mid(k, 4) == "xref")
        return tail;
    // "N G obj" opens a cross-reference stream.
    auto number = [&] {
        const qsizetype start = k;
        while (k < section.size() && std::isdigit(static_cast<unsigned char>(section.at(k))))
            ++k;
        return k > start;
    };
    // Each step moves k on only if the one before matched, so "12 0 obj" passes while "12 obj"
    // stops at the second number.
    if (number() && spaces() && number() && spaces() && section.mid(k, 3) == "obj") {
        tail.XrefStream = true;
        return tail;
    }
    return std::nullopt;
}

IncrementalUpdate::IncrementalUpdate(qint64 baseSize, bool baseEndsWithNewline, FileTail tail, int nextNumber)
    : m_base(baseSize)
    , m_tail(tail)
    , m_next(nextNumber)
{
    // This byte is part of the update and counts in the offsets: after 1000 original bytes without
    // a newline, the first object starts at 1001.
    if (!baseEndsWithNewline)
        m_out += '\n';
}

int IncrementalUpdate::Reserve()
{
    return m_next++;
}

void IncrementalUpdate::AddObject(int number, int generation, const QByteArray& body)
{
    // The offset must be taken before the object is appended. Adding a number again replaces its
    // entry, so the later body is the one in force.
    m_entries[number] = {generation, offset()};
    m_out += QByteArray::number(number) + ' ' + QByteArray::number(generation) + " obj\n";
    m_out += body;
    m_out += "\nendobj\n";
}

void IncrementalUpdate::AddStream(int number, const QByteArray& dictionary, const QByteArray& data)
{
    QByteArray dict = dictionary;
    // Inserting before the last ">>" puts /Length in the outer dictionary, even when others are
    // nested in it.
    dict.insert(dict.lastIndexOf(">>"), " /Length " + QByteArray::number(data.size()));
    AddObject(number, 0, dict + "\nstream\n" + data + "\nendstream");
}

QByteArray IncrementalUpdate::indexRuns() const
{
    // Runs of consecutive numbers: "first count" pairs.
    QByteArray runs;
    auto it = m_entries.begin();
    while (it != m_entries.end()) {
        const int first = it->first;
        int count = 0;
        // Objects 3, 4 and 9 give "3 2 9 1". The map is sorted, so the runs match the order in
        // which streamSection writes its entries.
        while (it != m_entries.end() && it->first == first + count) {
            ++count;
            ++it;
        }
        if (!runs.isEmpty())
            runs += ' ';
        runs += QByteArray::number(first) + ' ' + QByteArray::number(count);
    }
    return runs;
}

QByteArray IncrementalUpdate::tableSection(const QByteArray& trailerEntries)
{
    const qint64 start = offset();
    QByteArray section("xref\n");
    auto it = m_entries.begin();
    while (it != m_entries.end()) {
        const int first = it->first;
        QByteArray lines;
        int count = 0;
        for (; it != m_entries.end() && it->first == first + count; ++it, ++count) {
            // Each entry is exactly 20 bytes.
            lines += QByteArray::number(it->second.second).rightJustified(10, '0') + ' ' +
                     QByteArray::number(it->second.first).rightJustified(5, '0') + " n\r\n";
        }
        section += QByteArray::number(first) + ' ' + QByteArray::number(count) + '\n' + lines;
    }
    section += "trailer\n<< /Size " + QByteArray::number(m_next) + ' ' + trailerEntries + " /Prev " +
               QByteArray::number(m_tail.LastXref) + " >>\n";
    section += "startxref\n" + QByteArray::number(start) + "\n%%EOF\n";
    return section;
}

QByteArray IncrementalUpdate::streamSection(const QByteArray& trailerEntries)
{
    // The stream is an object too and lists itself. Its number must be reserved before /Size is
    // written, which has to exceed the highest number in use.
    const int self = Reserve();
    const qint64 start = offset();
    m_entries[self] = {0, start};
    // The stream starts after all other objects, so its offset is the largest and decides the
    // width for all: four bytes below 4 GiB, five for an offset of 5000000000.
    int width = 4;
    while (width < 8 && (start >> (8 * width)) != 0)
        ++width;
    QByteArray data;
    for (const auto& [number, entry] : m_entries) {
        // Type 1 marks an object stored at a plain offset; the offset and the two-byte generation
        // follow, high byte first. With a width of 4 an entry takes 7 bytes.
        data += char(1);
        for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
            data += char((entry.second >> shift) & 0xff);
        data += char((entry.first >> 8) & 0xff);
        data += char(entry.first & 0xff);
    }
    const QByteArray dictionary = "<< /Type /XRef /Size " + QByteArray::number(m_next) + " /Index [" + indexRuns() +
                                  "] /W [1 " + QByteArray::number(width) + " 2] " + trailerEntries + " /Prev " +
                                  QByteArray::number(m_tail.LastXref) + " /Length " +
                                  QByteArray::number(data.size()) + " >>";
    QByteArray section = QByteArray::number(self) + " 0 obj\n" + dictionary + "\nstream\n" + data + "\nendstream\nendobj\n";
    section += "startxref\n" + QByteArray::number(start) + "\n%%EOF\n";
    return section;
}

QByteArray IncrementalUpdate::Finish(const QByteArray& trailerEntries)
{
    if (m_entries.empty())
        throw PdfError(QStringLiteral("An update without objects cannot be written."));
    // The section is built while m_out still ends at the last object, so offset() is the section's
    // own start. The result is moved out: Finish is the last call on an update.
    m_out += m_tail.XrefStream ? streamSection(trailerEntries) : tableSection(trailerEntries);
    return std::move(m_out);
}

} // namespace penmark::pdf
