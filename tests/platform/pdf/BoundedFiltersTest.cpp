// The stream filters the PDF layer has qpdf decode with: predictors decoded
// as before, no decoding step beyond its limit, LZW left encoded.
#include "platform/pdf/BoundedFilters.h"

#include <QByteArray>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <gtest/gtest.h>

#include <string>

using penmark::pdf::BoundedFilters;

namespace {

QByteArray zlib(const QByteArray& data)
{
    return qCompress(data, 1).mid(4); // without qCompress's length prefix
}

// The data of a stream with the given filter entries, decoded as a reader
// decodes cross-reference and object streams.
QByteArray decoded(const QByteArray& data, const std::string& filterEntries)
{
    BoundedFilters::Install();
    QPDF document;
    document.emptyPDF();
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&document, data.toStdString());
    QPDFObjectHandle entries = QPDFObjectHandle::parse("<< " + filterEntries + " >>");
    for (const std::string& key : entries.getKeys())
        stream.getDict().replaceKey(key, entries.getKey(key));
    const std::shared_ptr<Buffer> buffer = stream.getStreamData(qpdf_dl_specialized);
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

// Two rows of three bytes: the first as it is, the second predicted from it
// by each PNG predictor. The first row is even, so that Paeth picks the left
// byte where Up picks the one above.
TEST(BoundedFilters, PngPredictorsAreReversed)
{
    const struct
    {
        char type;
        QByteArray expected;
    } cases[] = {
        {0, QByteArray("\x01\x02\x03", 3)}, {1, QByteArray("\x01\x03\x06", 3)},
        {2, QByteArray("\x0B\x0C\x0D", 3)}, {3, QByteArray("\x06\x0A\x0D", 3)},
        {4, QByteArray("\x0B\x0D\x10", 3)},
    };
    for (const auto& c : cases) {
        const QByteArray rows = QByteArray("\x00\x0A\x0A\x0A", 4) + c.type + QByteArray("\x01\x02\x03", 3);
        EXPECT_EQ(decoded(zlib(rows), "/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 3 >>"),
                  QByteArray("\x0A\x0A\x0A", 3) + c.expected)
            << int(c.type);
    }
}

TEST(BoundedFilters, NoDecodingStepGoesBeyondTheLimit)
{
    const QByteArray beyond = zlib(QByteArray(qsizetype(BoundedFilters::MaxDecodedSize) + 1, '\0'));
    EXPECT_ANY_THROW(decoded(beyond, "/Filter /FlateDecode"));
    // Compression in compression, under the short name too: the inner step is
    // the one that runs over.
    EXPECT_ANY_THROW(decoded(zlib(beyond), "/Filter [/Fl /FlateDecode]"));
}

TEST(BoundedFilters, StreamsThatCannotBeBoundedStayEncoded)
{
    // "A" in LZW: clear, 'A', end of data, 9 bits each.
    const QByteArray lzw("\x80\x10\x60\x20", 4);
    const QByteArray flate = zlib(QByteArray("\x00\x01\x02", 3));
    const struct
    {
        QByteArray data;
        const char* entries;
    } cases[] = {
        {lzw, "/Filter /LZWDecode"},
        {lzw, "/Filter /LZW"},
        {flate, "/Filter /FlateDecode /DecodeParms << /Predictor 2 /Columns 3 >>"},
        {flate, "/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 0 >>"},
    };
    for (const auto& c : cases)
        EXPECT_ANY_THROW(decoded(c.data, c.entries)) << c.entries;
}

} // namespace
