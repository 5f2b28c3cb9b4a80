#pragma once

#include "platform/pdf/DocumentData.h"
#include "platform/pdf/IncrementalUpdate.h"

#include <vector>

namespace penmark::pdf {

// Writes the drawings of one page into an incremental update:
// - each bitmap as an image XObject (RGB, Flate) with its alpha as a soft
//   mask (/SMask) when it has one;
// - a new page object (same number and generation) that copies the old
//   page dictionary except for two entries:
//   /Contents: [q-stream, the old content streams..., stamp stream]: the
//   old content runs inside q ... Q, so whatever graphics state it leaves
//   behind cannot move or clip the stamp; the stamp stream closes that Q
//   and draws each image in its own q ... Q;
//   /Resources: a direct copy of the page's resources (its own or
//   inherited), with an /XObject dictionary extended by the new images
//   under names that are not used yet. Shared resource dictionaries of the
//   original are never changed.
class PageStamp
{
public:
    PageStamp(const DocumentData& document, int pageIndex, std::vector<const Drawing*> drawings);

    // Throws PdfError when the page cannot be rewritten (not an indirect
    // object, or holding something that cannot be copied).
    void Write(IncrementalUpdate& update) const;

private:
    QByteArray resources(const std::vector<std::pair<std::string, int>>& images) const;
    std::string freeName(const std::vector<std::pair<std::string, int>>& taken) const;
    int writeImage(IncrementalUpdate& update, const Bitmap& bitmap) const;

    const DocumentData& m_document;
    int m_pageIndex;
    std::vector<const Drawing*> m_drawings;
};

} // namespace penmark::pdf
