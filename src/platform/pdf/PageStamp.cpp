/*
 * Turns the drawings of one page into objects of an incremental update. Write adds each image as a
 * stream, then two small content streams that go around the page's existing content, and last a
 * new version of the page object that refers to them all. The existing content streams are only
 * referenced, not read or changed. The page dictionary is rebuilt entry by entry, with /Contents
 * and /Resources replaced.
 */
#include "platform/pdf/PageStamp.h"

#include "platform/pdf/Flate.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfSyntax.h"

#include <set>

namespace penmark::pdf {

namespace {

const std::string ContentsKey = "/Contents";
const std::string ResourcesKey = "/Resources";
const std::string XObjectKey = "/XObject";

std::set<std::string> keysOf(QPDFObjectHandle dictionary)
{
    // A missing or malformed dictionary counts as empty, so the loops over its keys do nothing.
    return dictionary.isDictionary() ? dictionary.getKeys() : std::set<std::string>{};
}

} // namespace

PageStamp::PageStamp(const DocumentData& document, int pageIndex, std::vector<const Drawing*> drawings)
    : m_document(document)
    , m_pageIndex(pageIndex)
    , m_drawings(std::move(drawings))
{
}

int PageStamp::writeImage(IncrementalUpdate& update, const Bitmap& bitmap) const
{
    const QByteArray size = " /Width " + QByteArray::number(bitmap.Width()) + " /Height " +
                            QByteArray::number(bitmap.Height()) + " /BitsPerComponent 8 /Filter /FlateDecode";
    // The image's number is reserved before its mask's, though the mask is written first; the
    // order of objects in the update does not matter, as each is found by its offset.
    const int image = update.Reserve();
    QByteArray mask;
    if (bitmap.HasAlpha()) {
        const int alpha = update.Reserve();
        update.AddStream(alpha, "<< /Type /XObject /Subtype /Image /ColorSpace /DeviceGray" + size + " >>",
                         Flate::Compress(bitmap.AlphaSamples()));
        mask = " /SMask " + PdfSyntax::Reference(alpha, 0);
    }
    update.AddStream(image, "<< /Type /XObject /Subtype /Image /ColorSpace /DeviceRGB" + size + mask + " >>",
                     Flate::Compress(bitmap.ColourSamples()));
    return image;
}

std::string PageStamp::freeName(const std::vector<std::pair<std::string, int>>& taken) const
{
    QPDFObjectHandle page = m_document.PageAt(m_pageIndex);
    QPDFObjectHandle old = DocumentData::Inherited(page, ResourcesKey);
    const std::set<std::string> existing = keysOf(old.isDictionary() ? old.getKey(XObjectKey) : old);
    for (int n = 1;; ++n) {
        const std::string name = "/Stamp" + std::to_string(n);
        bool used = existing.count(name) > 0;
        // Names given out earlier in this update are not in the page's resources yet. With /Stamp1
        // on the page and /Stamp2 just taken, the answer is /Stamp3.
        for (const auto& entry : taken)
            used = used || entry.first == name;
        if (!used)
            return name;
    }
}

QByteArray PageStamp::resources(const std::vector<std::pair<std::string, int>>& images) const
{
    QPDFObjectHandle page = m_document.PageAt(m_pageIndex);
    // Inherited resources are copied into the page, because its own /Resources hides those of its
    // ancestors: without the copy the old content would lose its fonts and images. Other pages
    // that share them keep theirs unchanged.
    QPDFObjectHandle old = DocumentData::Inherited(page, ResourcesKey);
    QByteArray out("<<");
    for (const auto& key : keysOf(old)) {
        if (key == XObjectKey)
            continue;
        out += PdfSyntax::Name(key) + ' ';
        PdfSyntax::Append(out, old.getKey(key));
    }
    out += PdfSyntax::Name(XObjectKey) + " <<";
    QPDFObjectHandle xobjects = old.isDictionary() ? old.getKey(XObjectKey) : QPDFObjectHandle::newNull();
    for (const auto& key : keysOf(xobjects)) {
        out += PdfSyntax::Name(key) + ' ';
        PdfSyntax::Append(out, xobjects.getKey(key));
    }
    for (const auto& [name, number] : images)
        out += PdfSyntax::Name(name) + ' ' + PdfSyntax::Reference(number, 0);
    out += ">>>>";
    return out;
}

void PageStamp::Write(IncrementalUpdate& update) const
{
    QPDFObjectHandle page = m_document.PageAt(m_pageIndex);
    // The update replaces the page under its object number, which a direct object does not have.
    if (!page.isIndirect() || !page.isDictionary())
        throw PdfError(QStringLiteral("Page %1 is not a page object that can be updated.").arg(m_pageIndex + 1));
    const PageGeometry geometry = m_document.Geometry(m_pageIndex);

    std::vector<std::pair<std::string, int>> images;
    // This Q matches the q of the opening stream and undoes graphics state the old content left
    // changed, such as a scaled matrix, before anything is drawn.
    QByteArray stamp("Q\n");
    for (const Drawing* drawing : m_drawings) {
        const std::string name = freeName(images);
        images.emplace_back(name, writeImage(update, drawing->Image));
        // Each image has its own q and Q, since cm multiplies into the current matrix. On an
        // unturned 612 x 792 page with its corner at 0, 0, a 100 x 50 image at (10, 20) gets the
        // matrix 100 0 0 50 10 722, as 792 - 20 - 50 = 722.
        stamp += "q\n" + PdfSyntax::Matrix(geometry.ImageMatrix(drawing->Rect)) + " cm\n" + PdfSyntax::Name(name) +
                 " Do\nQ\n";
    }
    const int opening = update.Reserve();
    update.AddStream(opening, "<< >>", "q\n");
    const int closing = update.Reserve();
    update.AddStream(closing, "<< >>", stamp);

    QByteArray contents = "[" + PdfSyntax::Reference(opening, 0);
    QPDFObjectHandle old = page.getKey(ContentsKey);
    // This also holds for a reference to an array: its items are listed one by one, since
    // /Contents may not nest arrays. A page without content gets just the two new streams.
    if (old.isArray()) {
        const int count = old.getArrayNItems();
        for (int i = 0; i < count; ++i) {
            contents += ' ';
            PdfSyntax::Append(contents, old.getArrayItem(i));
        }
    } else if (old.isIndirect()) {
        contents += ' ';
        PdfSyntax::Append(contents, old);
    }
    contents += ' ' + PdfSyntax::Reference(closing, 0) + ']';

    QByteArray dictionary("<<");
    for (const auto& key : page.getKeys()) {
        if (key == ContentsKey || key == ResourcesKey)
            continue;
        dictionary += PdfSyntax::Name(key) + ' ';
        PdfSyntax::Append(dictionary, page.getKey(key));
        dictionary += '\n';
    }
    dictionary += PdfSyntax::Name(ContentsKey) + ' ' + contents + '\n';
    dictionary += PdfSyntax::Name(ResourcesKey) + ' ' + resources(images) + ">>";
    // With the number and generation unchanged, references to the page, such as the page tree's,
    // now lead to this version.
    update.AddObject(page.getObjectID(), page.getGeneration(), dictionary);
}

} // namespace penmark::pdf
