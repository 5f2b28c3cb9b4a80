#pragma once

#include "platform/core/NotifyPropertyChanged.h"

#include <QByteArray>
#include <QPointF>

namespace penmark {

// Shows a PDF document that the application holds as bytes: the job's
// document on the signing pages and in the preview page. The view only
// carries the bytes; its native widget comes from the renderer registry
// (PdfViewRenderer is registered for this type).
//
// Setting a property raises PropertyChanged with the property's name
// ("Document", "Number") unless the new value is the one already held (for
// Document: the same shared bytes, as a reference comparison would find).
// ShowPlace raises it with "Place" every time, so that asking for the same
// place again brings it back into view.
class PdfView : public NotifyPropertyChanged
{
    Q_OBJECT
    Q_PROPERTY(QByteArray Document READ Document WRITE SetDocument NOTIFY DocumentChanged)
    Q_PROPERTY(qint32 Number READ Number WRITE SetNumber NOTIFY NumberChanged)

public:
    explicit PdfView(QObject* parent = nullptr);
    ~PdfView() override;

    static const QString DocumentProperty;
    static const QString NumberProperty;
    static const QString PlaceProperty;

    // The PDF document to show. Empty bytes show nothing new: the renderer
    // keeps what it showed before.
    QByteArray Document() const { return m_document; }
    void SetDocument(const QByteArray& document);

    // A setting that no part of the system reads.
    qint32 Number() const { return m_number; }
    void SetNumber(qint32 number);

    // The place of the document the view is to show: a 1-based page number
    // and a point on that page in the page's own terms, as stamps are
    // placed (points; x from the page's left edge, y from its bottom edge).
    // The view scrolls that point into view and keeps showing it when the
    // document is replaced. Page 0 (the default) asks for no place: a
    // replaced document is shown where the view was.
    qint32 PlacePage() const { return m_placePage; }
    QPointF PlacePoint() const { return m_placePoint; }
    void ShowPlace(qint32 page, const QPointF& point);

Q_SIGNALS:
    void DocumentChanged();
    void NumberChanged();

private:
    QByteArray m_document;
    qint32 m_number = 0;
    qint32 m_placePage = 0;
    QPointF m_placePoint;
};

} // namespace penmark
