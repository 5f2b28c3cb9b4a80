/*
 * Holds what the other classes read of a loaded document, whether its bytes sit in memory or are
 * fetched from a device. Page lookups go through PageAt, which checks first that the document is
 * open, so Geometry gets that check as well. Geometry then climbs the page tree with Inherited and
 * leaves the box and rotation arithmetic to PageGeometry.
 */
#include "platform/pdf/DocumentData.h"

#include "platform/pdf/PdfError.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace penmark::pdf {

namespace {

// A page tree deeper than this is taken as a loop.
constexpr int MaxTreeDepth = 64;

// Nothing unless the value is an array of exactly four finite numbers, so that callers can fall
// back with value_or. The corners may come in any order: [612 792 0 0] gives the box at 0, 0 of
// 612 x 792.
std::optional<QRectF> rectangle(QPDFObjectHandle value)
{
    if (!value.isArray() || value.getArrayNItems() != 4)
        return std::nullopt;
    double n[4];
    for (int i = 0; i < 4; ++i) {
        QPDFObjectHandle item = value.getArrayItem(i);
        if (!item.isNumber())
            return std::nullopt;
        n[i] = item.getNumericValue();
        if (!std::isfinite(n[i]))
            return std::nullopt;
    }
    return PageGeometry::NormalizeBox(n[0], n[1], n[2], n[3]);
}

} // namespace

QByteArray DocumentData::Read(qint64 offset, qint64 length) const
{
    // The offset is clamped first because the length's limit depends on it: with Size 1000, 300
    // bytes from 900 become 100.
    offset = std::clamp<qint64>(offset, 0, Size);
    length = std::clamp<qint64>(length, 0, Size - offset);
    if (!Source)
        return Bytes.mid(offset, length);
    QByteArray part(length, Qt::Uninitialized);
    // The length already fits within Size, so a short read means that the device no longer
    // delivers what it held at loading. It is an error, not an end of file.
    if (length > 0 && (!Source->seek(offset) || Source->read(part.data(), length) != length))
        throw PdfError(QStringLiteral("The document cannot be read."));
    return part;
}

QByteArray DocumentData::TakeAll()
{
    // Moving hands over the array without a copy, which lets the caller extend it in place if
    // nobody else shares it. Size keeps its value.
    return Source ? Read(0, Size) : std::move(Bytes);
}

void DocumentData::RequireOpen() const
{
    if (!IsOpen())
        throw PdfError(QStringLiteral("The PDF document is closed."));
}

QPDFObjectHandle DocumentData::PageAt(int index) const
{
    RequireOpen();
    if (index < 0 || size_t(index) >= Pages.size())
        throw PdfError(QStringLiteral("The document has no page %1; it has %2.").arg(index + 1).arg(Pages.size()));
    return Pages[size_t(index)];
}

QPDFObjectHandle DocumentData::Inherited(QPDFObjectHandle page, const std::string& key)
{
    std::set<QPDFObjGen> seen;
    QPDFObjectHandle node = page;
    for (int depth = 0; depth < MaxTreeDepth && node.isDictionary(); ++depth) {
        QPDFObjectHandle value = node.getKey(key);
        if (!value.isNull())
            return value;
        // A node met twice means that the /Parent links form a loop. Direct dictionaries have no
        // object number to recognise them by; for those only the depth limit ends the climb.
        if (node.isIndirect() && !seen.insert(node.getObjGen()).second)
            break;
        node = node.getKey("/Parent");
    }
    return QPDFObjectHandle::newNull();
}

PageGeometry DocumentData::Geometry(int index) const
{
    QPDFObjectHandle page = PageAt(index);
    // A page without a usable media box is shown as US Letter.
    const QRectF media = rectangle(Inherited(page, "/MediaBox")).value_or(QRectF(0, 0, 612, 792));
    // The empty rectangle stands for "no crop box" in VisibleBox.
    const QRectF crop = rectangle(Inherited(page, "/CropBox")).value_or(QRectF());
    QPDFObjectHandle rotate = Inherited(page, "/Rotate");
    long long degrees = 0;
    // A real number loses its fraction (90.5 becomes 90); anything that is not a number leaves the
    // page unturned.
    if (rotate.isInteger())
        degrees = rotate.getIntValue();
    else if (rotate.isReal() && std::isfinite(rotate.getNumericValue()))
        degrees = static_cast<long long>(rotate.getNumericValue());
    return PageGeometry(PageGeometry::VisibleBox(media, crop), PageGeometry::NormalizeRotation(degrees));
}

} // namespace penmark::pdf
