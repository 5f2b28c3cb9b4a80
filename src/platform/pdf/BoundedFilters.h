#pragma once

#include <cstddef>

namespace penmark::pdf {

// The stream filters qpdf decodes with while this layer reads and rewrites
// documents (cross-reference and object streams, and streams a rewrite
// recompresses), in place of qpdf's own:
//   - FlateDecode (with or without a PNG predictor) and RunLengthDecode stop
//     with an error once one decoding step of a stream has produced more than
//     MaxDecodedSize bytes. qpdf then treats the stream as damaged.
//   - LZWDecode data, and Flate data under a TIFF predictor, is not decoded
//     at all (qpdf copies such streams as they are); neither occurs in the
//     cross-reference and object streams of documents written since either
//     kind of stream exists.
// Without them a document of a few kilobytes with compression nested in
// compression makes qpdf decode gigabytes into memory while it opens it.
class BoundedFilters
{
public:
    // Far above the cross-reference and object streams of real documents.
    static constexpr std::size_t MaxDecodedSize = std::size_t(64) * 1024 * 1024;

    // Registers the filters with qpdf, once per process.
    static void Install();
};

} // namespace penmark::pdf
