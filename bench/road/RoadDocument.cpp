/*
 * Builds a small PDF in memory and returns its bytes, which the signing road serves as the job's
 * document and hashes for its digest.
 */
#include "RoadDocument.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace penmark::bench {

QByteArray RoadDocument()
{
    constexpr int pages = 3;
    constexpr int linesPerPage = 40;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the painter first and then the writer, so that the PDF is complete
        // in the bytes before they are returned.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(72);
        writer.setTitle(QStringLiteral("Lease contract"));
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("Sans"), 10));
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            painter.drawText(60, 60, QStringLiteral("Lease contract, page %1 of %2").arg(page + 1).arg(pages));
            for (int line = 0; line < linesPerPage; ++line)
                painter.drawText(60, 90 + line * 16,
                                 QStringLiteral("Clause %1.%2: the tenant and the landlord agree on the terms "
                                                "set out in this clause.")
                                     .arg(page + 1)
                                     .arg(line + 1));
            // SigningRoad::serve() places its stamps with the same page number and corner as this
            // box: page 3 at 60, 760.
            if (page == pages - 1)
                painter.drawRect(60, 760, 200, 50);
        }
    }
    return bytes;
}

} // namespace penmark::bench
