#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>

namespace penmark::test {

// Writes small PDF documents object by object, so that a test shows the
// structure it is about. Objects are numbered from 1 in the order they are
// reserved or added.
class PdfBuilder
{
public:
    enum class Xref
    {
        Table,
        Stream,
        // A table whose trailer also names a cross-reference stream
        // (/XRefStm) that lists the same objects.
        Hybrid,
    };

    int Reserve();
    // `body` is what stands between "obj" and "endobj".
    int Add(const QByteArray& body);
    void Set(int number, const QByteArray& body);
    // `dictionary` is "<< ... >>" without /Length.
    int AddStream(const QByteArray& dictionary, const QByteArray& data);
    void SetStream(int number, const QByteArray& dictionary, const QByteArray& data);

    // The document with `root` as its catalog. `extraTrailer` goes into the
    // trailer (for instance "/ID [<01> <02>]").
    QByteArray Build(int root, Xref xref = Xref::Table, const QByteArray& extraTrailer = {}) const;

private:
    int m_count = 0;
    QMap<int, QByteArray> m_bodies;
};

// One page of a fixture document. Boxes are PDF arrays ("[0 0 200 100]").
struct FixturePage
{
    QByteArray MediaBox = "[0 0 200 100]";
    QByteArray CropBox;            // none when empty
    QByteArray Rotate;             // none when empty
    QByteArray Content;            // the page's content stream (none when empty)
    bool ContentAsArray = false;   // /Contents as an array of two streams
    bool InheritAll = false;       // MediaBox, CropBox, Rotate and Resources on the parent node instead
    bool SharedIndirectResources = true; // /Resources as one indirect object shared by every page
};

// A document with the given pages under one page-tree node (or, for pages
// with InheritAll, under a second node carrying their attributes). Every
// page's resources name a font /F1 and an image /Stamp1 (a 1x1 black
// image), so new names must not collide. The trailer carries /Info and /ID.
QByteArray MakePdf(const QList<FixturePage>& pages, PdfBuilder::Xref xref = PdfBuilder::Xref::Table);

// A PNG of `width` x `height` pixels: the top half red, the bottom half
// blue, and the rightmost quarter fully transparent.
QByteArray TestImagePng(int width = 40, int height = 20);

} // namespace penmark::test
