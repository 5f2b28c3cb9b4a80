/*
 * Assembles PDF files as plain bytes, with the cross-reference data computed from where each
 * object lands. Objects are first collected by number in a map; Build then writes them in
 * ascending order, notes their offsets and closes the file with a table, a stream or both. MakePdf
 * uses this to lay out a complete fixture document, reserving numbers early so that parents and
 * children can refer to each other before their bodies exist. TestImagePng supplies the image that
 * tests stamp onto such pages.
 */
#include "PdfBuilder.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace penmark::test {

// Counts up before answering, so the first number is 1; object 0 is the head of the free list. A
// number that never gets a body is listed as free by Build.
int PdfBuilder::Reserve()
{
    return ++m_count;
}

int PdfBuilder::Add(const QByteArray& body)
{
    const int number = Reserve();
    Set(number, body);
    return number;
}

// Setting a number again replaces its body. The number should come from Reserve: Build writes each
// stored body, but its cross-reference loops stop at m_count, so a higher number would be left
// unlisted.
void PdfBuilder::Set(int number, const QByteArray& body)
{
    m_bodies[number] = body;
}

int PdfBuilder::AddStream(const QByteArray& dictionary, const QByteArray& data)
{
    const int number = Reserve();
    SetStream(number, dictionary, data);
    return number;
}

void PdfBuilder::SetStream(int number, const QByteArray& dictionary, const QByteArray& data)
{
    QByteArray dict = dictionary;
    // Inserted before the last ">>", so nested dictionaries stay intact: "<< >>" with 5 bytes of
    // data becomes "<<  /Length 5 >>". The line break before endstream is not part of the length.
    dict.insert(dict.lastIndexOf(">>"), " /Length " + QByteArray::number(data.size()) + ' ');
    Set(number, dict + "\nstream\n" + data + "\nendstream");
}

// Const and without side effects, so one builder can write the same objects with different kinds
// of cross-reference. The order of writing matters, since each offset is simply the size of the
// output so far.
QByteArray PdfBuilder::Build(int root, Xref xref, const QByteArray& extraTrailer) const
{
    // The bytes above 127 in the second line's comment mark the file as binary for programs that
    // would otherwise treat it as text.
    QByteArray out("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n");
    QMap<int, qint64> offsets;
    for (auto it = m_bodies.cbegin(); it != m_bodies.cend(); ++it) {
        offsets[it.key()] = out.size();
        out += QByteArray::number(it.key()) + " 0 obj\n" + it.value() + "\nendobj\n";
    }
    // /Size is the highest object number plus one. With 5 objects it is 6 for a table and 7
    // otherwise, because the cross-reference stream is itself object 6.
    const int size = m_count + 1 + (xref == Xref::Table ? 0 : 1);
    const QByteArray trailer = "/Size " + QByteArray::number(size) + " /Root " + QByteArray::number(root) + " 0 R " +
                               extraTrailer;
    qint64 streamOffset = 0;
    if (xref != Xref::Table) {
        const int self = m_count + 1;
        streamOffset = out.size();
        QByteArray data;
        // Writes one 6-byte row matching /W [1 4 1]: the type, four bytes with the highest first,
        // and one last byte. An object at offset 300 (0x012c) becomes 01 00 00 01 2c 00.
        auto entry = [&data](int type, qint64 field2, int field3) {
            data += char(type);
            for (int shift = 24; shift >= 0; shift -= 8)
                data += char((field2 >> shift) & 0xff);
            data += char(field3);
        };
        // Object 0 heads the free list. The third field is one byte wide, so it holds 255 where
        // the table below has 65535.
        entry(0, 0, char(0xff));
        // Rows carry no object number; their position tells it, so reserved numbers without a body
        // still need a row, of type 0.
        for (int n = 1; n < self; ++n)
            entry(offsets.contains(n) ? 1 : 0, offsets.value(n), 0);
        // The stream lists itself last, at the offset taken before it was written.
        entry(1, streamOffset, 0);
        out += QByteArray::number(self) + " 0 obj\n<< /Type /XRef /W [1 4 1] /Length " +
               QByteArray::number(data.size()) + ' ' + trailer + " >>\nstream\n" + data + "\nendstream\nendobj\n";
        // The stream's dictionary already holds the trailer entries, so this form needs no trailer
        // keyword. A hybrid goes on to write a table as well.
        if (xref == Xref::Stream) {
            out += "startxref\n" + QByteArray::number(streamOffset) + "\n%%EOF\n";
            return out;
        }
    }
    const qint64 table = out.size();
    // Table entries must be exactly 20 bytes long, because readers compute an entry's place from
    // its number. Ten digits, a space, five digits, a space, a letter and the two-byte line end
    // add up to that.
    out += "xref\n0 " + QByteArray::number(m_count + 1) + "\n0000000000 65535 f\r\n";
    for (int n = 1; n <= m_count; ++n) {
        if (offsets.contains(n))
            out += QByteArray::number(offsets[n]).rightJustified(10, '0') + " 00000 n\r\n";
        else
            out += "0000000000 00000 f\r\n";
    }
    out += "trailer\n<< " + trailer;
    if (xref == Xref::Hybrid)
        out += " /XRefStm " + QByteArray::number(streamOffset);
    // In a hybrid too, startxref names the table; the stream is reached through /XRefStm.
    out += " >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
    return out;
}

// The first five numbers are fixed: catalog 1, page tree 2, font 3, image 4 and shared resources
// 5. The first page is therefore object 6, unless a later change adds objects before the loop.
QByteArray MakePdf(const QList<FixturePage>& pages, PdfBuilder::Xref xref)
{
    PdfBuilder pdf;
    const int catalog = pdf.Reserve();
    const int tree = pdf.Reserve();
    const int font = pdf.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const int dot = pdf.AddStream("<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                                  "/BitsPerComponent 8 >>",
                                  QByteArray(1, '\0'));
    // Used both as an object of its own and written directly into pages that do not share it.
    // Either way the font and image remain references.
    const QByteArray resourcesBody = "<< /Font << /F1 " + QByteArray::number(font) + " 0 R >> /XObject << /Stamp1 " +
                                     QByteArray::number(dot) + " 0 R >> >>";
    const int sharedResources = pdf.Add(resourcesBody);
    const QByteArray sharedRef = QByteArray::number(sharedResources) + " 0 R";

    QList<int> direct, inherited;
    // 0 means that there is no second node yet, which works because object numbers start at 1.
    int inheritingNode = 0;
    QByteArray nodeAttributes;
    for (const FixturePage& page : pages) {
        const int number = pdf.Reserve();
        QByteArray attributes = "/MediaBox " + page.MediaBox;
        if (!page.CropBox.isEmpty())
            attributes += " /CropBox " + page.CropBox;
        if (!page.Rotate.isEmpty())
            attributes += " /Rotate " + page.Rotate;
        attributes += " /Resources " + (page.SharedIndirectResources ? sharedRef : resourcesBody);
        QByteArray body = "<< /Type /Page";
        if (page.InheritAll) {
            if (!inheritingNode)
                inheritingNode = pdf.Reserve();
            // One node serves the inheriting pages together, so the attributes of the last such
            // page hold for them all. Pages that need different boxes or rotations cannot both
            // inherit.
            nodeAttributes = attributes;
            body += " /Parent " + QByteArray::number(inheritingNode) + " 0 R";
            inherited.append(number);
        } else {
            body += " /Parent " + QByteArray::number(tree) + " 0 R " + attributes;
            direct.append(number);
        }
        if (!page.Content.isEmpty()) {
            if (page.ContentAsArray) {
                const int half = int(page.Content.size() / 2);
                const int first = pdf.AddStream("<< >>", page.Content.left(half));
                const int second = pdf.AddStream("<< >>", page.Content.mid(half));
                body += " /Contents [" + QByteArray::number(first) + " 0 R " + QByteArray::number(second) + " 0 R]";
            } else {
                body += " /Contents " + QByteArray::number(pdf.AddStream("<< >>", page.Content)) + " 0 R";
            }
        }
        pdf.Set(number, body + " >>");
    }
    auto refs = [](const QList<int>& numbers) {
        QByteArray out;
        for (int n : numbers)
            out += QByteArray::number(n) + " 0 R ";
        return out;
    };
    // Inheriting pages come after the direct ones whatever their place in the list: for an
    // inheriting page A followed by a direct page B, index 0 is B.
    QList<int> kids = direct;
    if (inheritingNode) {
        pdf.Set(inheritingNode, "<< /Type /Pages /Parent " + QByteArray::number(tree) + " 0 R /Kids [" +
                                    refs(inherited) + "] /Count " + QByteArray::number(inherited.size()) + ' ' +
                                    nodeAttributes + " >>");
        kids.append(inheritingNode);
    }
    // /Count is the number of pages, not of kids. One direct and two inheriting pages give two
    // kids and a count of 3.
    pdf.Set(tree, "<< /Type /Pages /Kids [" + refs(kids) + "] /Count " + QByteArray::number(pages.size()) + " >>");
    pdf.Set(catalog, "<< /Type /Catalog /Pages " + QByteArray::number(tree) + " 0 R >>");
    const int info = pdf.Add("<< /Producer (fixture) >>");
    // The fixed /ID keeps the output identical from call to call.
    return pdf.Build(catalog, xref,
                     "/Info " + QByteArray::number(info) + " 0 R /ID [<00112233445566778899aabbccddeeff> "
                                                           "<00112233445566778899aabbccddeeff>]");
}

QByteArray TestImagePng(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the part left unpainted has to be cleared
    // explicitly.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Integer division: 40 wide gives 30 opaque columns and 10 transparent ones. With an odd
    // height the extra row goes to the blue half.
    const int opaque = width - width / 4;
    painter.fillRect(0, 0, opaque, height / 2, Qt::red);
    painter.fillRect(0, height / 2, opaque, height - height / 2, Qt::blue);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace penmark::test
