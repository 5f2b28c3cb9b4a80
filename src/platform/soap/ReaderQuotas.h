#pragma once

#include <QtGlobal>

#include <limits>

namespace penmark::soap {

// Limits on what a reader accepts from an answer. Reading beyond a limit
// fails with a QuotaExceededError that names it.
struct ReaderQuotas
{
    static constexpr qint32 Unbounded = std::numeric_limits<qint32>::max();

    // Items of a list and bytes of a Base64 value.
    qint32 MaxArrayLength = 16384;
    // Kept as configuration: the reader reads the buffered answer in one
    // piece and has no read-size or name-table limit to apply.
    qint32 MaxBytesPerRead = 4096;
    // Nesting of record and list elements below the value's element.
    qint32 MaxDepth = 32;
    qint32 MaxNameTableCharCount = 16384;
    // Characters of one text value.
    qint32 MaxStringContentLength = 8192;

    // No limit at all (for data the system wrote itself).
    static ReaderQuotas Max()
    {
        return ReaderQuotas{Unbounded, Unbounded, Unbounded, Unbounded, Unbounded};
    }
};

} // namespace penmark::soap
