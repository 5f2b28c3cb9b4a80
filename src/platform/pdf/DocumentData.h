#pragma once

// The inside of an open Document, shared by its page, graphics and writer
// classes. Not part of the layer's interface.

#include "platform/pdf/Bitmap.h"
#include "platform/pdf/PageGeometry.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <QByteArray>
#include <QIODevice>
#include <QRectF>

#include <memory>
#include <vector>

namespace penmark::pdf {

// One DrawImage call: the bitmap and its displayed rectangle on a page.
struct Drawing
{
    int PageIndex;
    Bitmap Image;
    QRectF Rect;
};

struct DocumentData
{
    // The loaded document: all of its bytes, or (loaded from a device) the
    // device qpdf reads it from on demand; Size is its length either way.
    QByteArray Bytes;
    QIODevice* Source = nullptr;
    qint64 Size = 0;
    std::unique_ptr<QPDF> Reader;
    std::vector<QPDFObjectHandle> Pages;
    std::vector<Drawing> Drawings;

    bool IsOpen() const { return Reader != nullptr; }
    // `length` bytes of the loaded document from `offset`, fewer at its end.
    // Throws PdfError when the device cannot be read.
    QByteArray Read(qint64 offset, qint64 length) const;
    // The whole loaded document, left to the caller (the document then has
    // no bytes any more). Throws PdfError when the device cannot be read.
    QByteArray TakeAll();
    // Throws PdfError when the document is closed or saved.
    void RequireOpen() const;
    // The page at `index`; throws PdfError when there is none.
    QPDFObjectHandle PageAt(int index) const;
    PageGeometry Geometry(int index) const;

    // The value of an inheritable page attribute (/Resources, /MediaBox,
    // /CropBox, /Rotate): the page's own, else the nearest ancestor's in the
    // page tree; null when none has it.
    static QPDFObjectHandle Inherited(QPDFObjectHandle page, const std::string& key);
};

} // namespace penmark::pdf
