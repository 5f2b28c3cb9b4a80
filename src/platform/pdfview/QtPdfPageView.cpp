#include "platform/pdfview/QtPdfPageView.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QScrollBar>

#include <algorithm>

namespace penmark::pdfview {

namespace {

// Where the point (in the page's terms: points, y from the bottom edge) of
// the 0-based page lies in the view's document, in pixels from its top.
// The view fits every page to the width of its viewport, between its
// document margins, one below the other with its page spacing between them.
double documentY(const QPdfView& view, const QPdfDocument& document, int page, double pointY)
{
    const QMargins margins = view.documentMargins();
    const double width = view.viewport()->width() - margins.left() - margins.right();
    auto scaleOf = [&](int index) {
        const QSizeF size = document.pagePointSize(index);
        return size.width() > 0 ? width / size.width() : 0.0;
    };
    double y = margins.top();
    for (int index = 0; index < page; ++index)
        y += document.pagePointSize(index).height() * scaleOf(index) + view.pageSpacing();
    const double height = document.pagePointSize(page).height();
    return y + (height - std::clamp(pointY, 0.0, height)) * scaleOf(page);
}

} // namespace

QtPdfPageView::QtPdfPageView(QWidget* parent)
    : QPdfView(parent)
{
    setPageMode(QPdfView::PageMode::MultiPage);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
        if (m_scrolledByPerson)
            m_scrolledByPerson();
    });
}

QtPdfPageView::~QtPdfPageView()
{
    // The view lets go of the document before it goes: a document deleted
    // among the children would tell a view that no longer exists.
    setDocument(nullptr);
    delete m_shown;
    delete m_shownBytes;
}

QString QtPdfPageView::Show(const QByteArray& bytes)
{
    // The new document is read from its own buffer; the shown one stays
    // until the new one has loaded.
    auto* buffer = new QBuffer(this);
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    auto* document = new QPdfDocument(this);
    document->load(buffer);
    if (document->status() != QPdfDocument::Status::Ready) {
        const QString reason = QString::number(int(document->error()));
        delete document;
        delete buffer;
        return reason;
    }
    const int scrolled = verticalScrollBar()->value();
    setDocument(document);
    delete m_shown;
    delete m_shownBytes;
    m_shown = document;
    m_shownBytes = buffer;
    verticalScrollBar()->setValue(scrolled);
    return {};
}

void QtPdfPageView::FitToWidth()
{
    setZoomMode(QPdfView::ZoomMode::FitToWidth);
}

int QtPdfPageView::PageCount() const
{
    return m_shown ? m_shown->pageCount() : 0;
}

void QtPdfPageView::ShowPlace(int page, double pointY)
{
    if (!m_shown || page < 0 || page >= m_shown->pageCount())
        return;
    // Two thirds down the view: a stamp rises from its place, and what it
    // signs usually stands above it.
    QScrollBar* bar = verticalScrollBar();
    const double y = documentY(*this, *m_shown, page, pointY);
    const double below = viewport()->height() * 2.0 / 3.0;
    bar->setValue(std::clamp(int(y - below), bar->minimum(), bar->maximum()));
}

void QtPdfPageView::SetHandlers(std::function<void()> resized, std::function<void()> scrolledByPerson)
{
    m_resized = std::move(resized);
    m_scrolledByPerson = std::move(scrolledByPerson);
}

void QtPdfPageView::resizeEvent(QResizeEvent* event)
{
    // The pages are laid out for the new size once QPdfView has handled it.
    QPdfView::resizeEvent(event);
    if (m_resized)
        m_resized();
}

} // namespace penmark::pdfview
