/*
 * Fetches the client certificate through ServiceAccess and draws a signature image from a
 * certificate's summary. The drawing runs from top to bottom on a white canvas: the subject's name
 * in a band of fixed height, a rule under it, then the detail lines, each placed by the height of
 * the one before. Texts too wide for the area are elided, and the result is returned as PNG bytes.
 */
#include "host/SigningCertificateService.h"

#include "app/services/ServiceAccess.h"
#include "app/signing/CertificateSummary.h"
#include "platform/core/Error.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>

namespace penmark::host {

namespace {

// The service's value as one line of plain characters (it comes from
// outside; control characters would break the line).
QString oneLine(const QString& value)
{
    // Cut before cleaning, so the loop handles at most 200 UTF-16 units however long the value is.
    QString line = value.left(200);
    for (QChar& c : line) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
    }
    // Trims the ends and collapses runs of spaces: "a\r\nb" has become "a", two spaces, "b" by now
    // and ends as "a b".
    return line.simplified();
}

} // namespace

std::optional<Certificate> SigningCertificateService::GetCertificate()
{
    return ServiceAccess::ReadClientCertificate();
}

QByteArray SigningCertificateService::CreateSignatureImage(const Certificate& certificate,
                                                           const std::optional<QString>& value)
{
    if (certificate.IsNull())
        throw Error(QStringLiteral("There is no certificate to draw a signature image from."));
    const CertificateSummary summary = CertificateSummary::Of(certificate);

    QImage image(ImageWidth, ImageHeight, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QColor(0x10, 0x20, 0x60));
    // The margins leave 568 x 176 pixels of the 600 x 200 image.
    QRect area = image.rect().adjusted(16, 12, -16, -12);

    QFont name = painter.font();
    name.setPixelSize(44);
    name.setItalic(true);
    painter.setFont(name);
    const QRect nameArea(area.left(), area.top(), area.width(), 100);
    painter.drawText(nameArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(summary.SubjectName, Qt::ElideRight, nameArea.width()));
    // QRect::bottom() is top + height - 1, here 12 + 100 - 1 = 111, so the rule lies at y = 115
    // and the details start at 123.
    painter.drawLine(area.left(), nameArea.bottom() + 4, area.right(), nameArea.bottom() + 4);

    // A copy of the italic name font, which is why the italics are switched off again.
    QFont detail = painter.font();
    detail.setPixelSize(16);
    detail.setItalic(false);
    painter.setFont(detail);
    QStringList lines{
        QStringLiteral("Digitally signed · issued by %1").arg(summary.IssuerName),
        QStringLiteral("Valid until %1 · %2")
            .arg(summary.ValidUntil.toUTC().toString(QStringLiteral("yyyy-MM-dd")), summary.Thumbprint)};
    // A value that is present but empty still adds its line; only an absent one leaves it out.
    if (value)
        lines.append(QStringLiteral("Signed: %1").arg(oneLine(*value)));
    int y = nameArea.bottom() + 12;
    for (const QString& line : lines) {
        const QRect lineArea(area.left(), y, area.width(), painter.fontMetrics().height());
        painter.drawText(lineArea, Qt::AlignLeft | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(line, Qt::ElideRight, lineArea.width()));
        y += lineArea.height() + 4;
    }
    // Painting has to end before the image is encoded.
    painter.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw Error(QStringLiteral("The signature image could not be encoded."));
    return bytes;
}

} // namespace penmark::host
