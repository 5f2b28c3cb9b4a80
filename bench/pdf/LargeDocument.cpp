/*
 * Makes large PDF test files and stamps an image onto a page by rewriting the whole file with
 * qpdf. WriteLargeDocument fills each page with one image of random samples, and
 * StampWithQpdfRewrite loads such a file into memory, adds a transparent image and its drawing
 * commands, and replaces the file. Both build their images with the same helper, which expects
 * data that has already been through deflate. Failures in zlib or file handling here are thrown as
 * std::runtime_error.
 */
#include "LargeDocument.h"

#include "platform/pdf/Bitmap.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QFile>

#include <cstdio>
#include <random>
#include <stdexcept>
#include <unistd.h>

#include <zlib.h>

namespace penmark::bench {

namespace {

std::string deflate(const QByteArray& data, int level)
{
    // compressBound gives the largest possible result. compress2 then sets size to the bytes
    // really used, and the string is cut to that.
    uLongf size = compressBound(uLong(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                  uLong(data.size()), level) != Z_OK)
        throw std::runtime_error("zlib");
    out.resize(size);
    return out;
}

// The data must already be zlib-compressed 8-bit samples, since the dictionary declares
// /FlateDecode and nothing is compressed here.
QPDFObjectHandle imageStream(QPDF& pdf, int width, int height, const char* colourSpace, const std::string& data)
{
    QPDFObjectHandle image = pdf.newStream(data);
    QPDFObjectHandle dict = image.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(width));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(height));
    dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName(colourSpace));
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    dict.replaceKey("/Filter", QPDFObjectHandle::newName("/FlateDecode"));
    return image;
}

// Flushes the new file to disk before renaming it over the old one, so that the name does not come
// to point at content still waiting to be written.
void commit(const std::string& temporary, const QString& path)
{
    FILE* file = std::fopen(temporary.c_str(), "r+b");
    if (!file || ::fsync(fileno(file)) != 0 || std::fclose(file) != 0)
        throw std::runtime_error("fsync");
    if (std::rename(temporary.c_str(), QFile::encodeName(path).constData()) != 0)
        throw std::runtime_error("rename");
}

} // namespace

void WriteLargeDocument(const QString& path, int pages, int bytesPerPage)
{
    QPDF pdf;
    pdf.emptyPDF();
    // The fixed seed gives the same samples on every call, and with the static ID below the output
    // stays repeatable.
    std::mt19937 random(1234);
    const int width = 256;
    // A row takes 256 * 3 = 768 bytes and the division rounds down: 1,000,000 bytes give 1302
    // rows, or 999,936 bytes. At least 768 bytes are needed for one row.
    const int height = bytesPerPage / (width * 3);
    QByteArray samples(width * height * 3, Qt::Uninitialized);
    for (int p = 0; p < pages; ++p) {
        for (auto& byte : samples)
            byte = char(random() & 0xff);
        // Level 0: valid Flate data that stays as large as the samples.
        QPDFObjectHandle image = imageStream(pdf, width, height, "/DeviceRGB", deflate(samples, 0));
        // Draws the image as a 512-point square, centred on the 612 by 792 page with margins of 50
        // and 140 points.
        QPDFObjectHandle content = pdf.newStream("q 512 0 0 512 50 140 cm /Im0 Do Q\n");
        QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Page /MediaBox [0 0 612 792] /Resources << /XObject << >> >> >>"));
        page.getKey("/Resources").getKey("/XObject").replaceKey("/Im0", image);
        page.replaceKey("/Contents", content);
        QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
    }
    QPDFWriter writer(pdf, QFile::encodeName(path).constData());
    writer.setStaticID(true);
    writer.write();
}

void StampWithQpdfRewrite(const QString& path, int pageIndex, const QByteArray& png, const QRectF& userRect)
{
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly))
        throw std::runtime_error("read");
    // qpdf reads objects from this buffer as it needs them, so it must outlive the document and is
    // declared before it.
    const QByteArray bytes = input.readAll();
    QPDF pdf;
    pdf.processMemoryFile("large", bytes.constData(), size_t(bytes.size()));

    const pdf::Bitmap bitmap(png);
    QPDFObjectHandle image =
        imageStream(pdf, bitmap.Width(), bitmap.Height(), "/DeviceRGB", deflate(bitmap.ColourSamples(), 6));
    // A PDF image has no alpha channel of its own, so transparency goes into a separate grey image
    // of the same size.
    image.getDict().replaceKey(
        "/SMask", imageStream(pdf, bitmap.Width(), bitmap.Height(), "/DeviceGray", deflate(bitmap.AlphaSamples(), 6)));
    // Pages count from zero; at() throws for an index outside the document.
    QPDFPageObjectHelper page = QPDFPageDocumentHelper(pdf).getAllPages().at(size_t(pageIndex));
    // With true, resources that are inherited or shared are copied for this page first. The page
    // must already have an /XObject dictionary, as those from WriteLargeDocument do.
    page.getAttribute("/Resources", true).getKey("/XObject").replaceKey("/Stamp1", image);
    // QByteArray::number ignores the locale.
    auto number = [](double value) { return QByteArray::number(value, 'f', 4).toStdString(); };
    // The matrix scales the unit square to the rectangle, whose x and y are its lower left corner
    // in PDF units. A 200 by 80 stamp at (50, 60) gives "q 200.0000 0 0 80.0000 50.0000 60.0000 cm
    // /Stamp1 Do Q".
    const std::string draw = "q " + number(userRect.width()) + " 0 0 " + number(userRect.height()) + ' ' +
                             number(userRect.x()) + ' ' + number(userRect.y()) + " cm /Stamp1 Do Q\n";
    // The old content is enclosed between q in front and Q behind, so a matrix it leaves set
    // cannot move or scale the stamp.
    page.addPageContents(pdf.newStream("q\n"), true);
    page.addPageContents(pdf.newStream("Q\n" + draw), false);

    const std::string temporary = QFile::encodeName(path).toStdString() + ".rewrite";
    QPDFWriter writer(pdf, temporary.c_str());
    writer.write();
    commit(temporary, path);
}

} // namespace penmark::bench
