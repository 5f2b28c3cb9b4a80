#include "app/signing/PdfView.h"

#include <algorithm>

namespace penmark {

const QString PdfView::DocumentProperty = QStringLiteral("Document");
const QString PdfView::NumberProperty = QStringLiteral("Number");
const QString PdfView::PlaceProperty = QStringLiteral("Place");

PdfView::PdfView(QObject* parent)
    : NotifyPropertyChanged(parent)
{
}

PdfView::~PdfView() = default;

void PdfView::SetDocument(const QByteArray& document)
{
    // Null and empty are one value; other bytes count as new unless they are
    // the very bytes held (comparing 50 MB documents byte by byte is not worth it).
    if (document.isEmpty() ? m_document.isEmpty() : document.isSharedWith(m_document))
        return;
    m_document = document;
    Q_EMIT DocumentChanged();
    OnPropertyChanged(DocumentProperty);
}

void PdfView::SetNumber(qint32 number)
{
    if (number == m_number)
        return;
    m_number = number;
    Q_EMIT NumberChanged();
    OnPropertyChanged(NumberProperty);
}

void PdfView::ShowPlace(qint32 page, const QPointF& point)
{
    m_placePage = std::max(0, page);
    m_placePoint = point;
    OnPropertyChanged(PlaceProperty);
}

} // namespace penmark
