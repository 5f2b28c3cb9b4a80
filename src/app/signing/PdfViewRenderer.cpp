#include "app/signing/PdfViewRenderer.h"

#include "app/foundation/AppLog.h"
#include "platform/ui/RendererRegistry.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfView>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace penmark {

namespace {

const QString LoadFailed = QStringLiteral("PDF view: the document could not be shown (%1).");

// The control: a QPdfView that tells when it has laid its pages out for a
// new size.
class FittedPdfView : public QPdfView
{
public:
    FittedPdfView(QWidget* parent, std::function<void()> resized)
        : QPdfView(parent)
        , resized(std::move(resized))
    {
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QPdfView::resizeEvent(event);
        resized();
    }

private:
    std::function<void()> resized;
};

// Where the point (in the page's terms: points, y from the bottom edge) of
// the 0-based page lies in the control's document, in pixels from its top.
// The control fits every page to the width of its view, between its document
// margins, one below the other with its page spacing between them.
double documentY(const QPdfView& control, const QPdfDocument& document, int page, double pointY)
{
    const QMargins margins = control.documentMargins();
    const double width = control.viewport()->width() - margins.left() - margins.right();
    auto scaleOf = [&](int index) {
        const QSizeF size = document.pagePointSize(index);
        return size.width() > 0 ? width / size.width() : 0.0;
    };
    double y = margins.top();
    for (int index = 0; index < page; ++index)
        y += document.pagePointSize(index).height() * scaleOf(index) + control.pageSpacing();
    const double height = document.pagePointSize(page).height();
    return y + (height - std::clamp(pointY, 0.0, height)) * scaleOf(page);
}

} // namespace

PdfViewRenderer::PdfViewRenderer(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

PdfViewRenderer::~PdfViewRenderer() = default;

void PdfViewRenderer::Register()
{
    ui::RendererRegistry::Register<PdfView>([](QObject* view, QWidget* parent) -> QWidget* {
        auto* renderer = new PdfViewRenderer(parent);
        renderer->SetElement(qobject_cast<PdfView*>(view));
        return renderer;
    });
}

void PdfViewRenderer::SetElement(PdfView* element)
{
    PdfView* old = m_element;
    if (old == element)
        return;
    m_element = element;
    OnElementChanged(old, element);
}

void PdfViewRenderer::OnElementChanged(PdfView* /*oldElement*/, PdfView* newElement)
{
    if (!m_control) {
        m_control = new FittedPdfView(this, [this] {
            if (m_followPlace)
                showPlace();
        });
        m_control->setPageMode(QPdfView::PageMode::MultiPage);
        // Scrolling by the person (bar, wheel, keys) ends following the place.
        connect(m_control->verticalScrollBar(), &QScrollBar::actionTriggered, this,
                [this] { m_followPlace = false; });
        layout()->addWidget(m_control);
    }
    QObject::disconnect(m_subscription);
    if (!newElement)
        return;
    m_subscription = connect(newElement, &NotifyPropertyChanged::PropertyChanged, this,
                             &PdfViewRenderer::OnElementPropertyChanged);
    m_followPlace = newElement->PlacePage() > 0;
    loadDocument();
    m_control->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    showPlace();
}

void PdfViewRenderer::OnElementPropertyChanged(const QString& propertyName)
{
    if (propertyName == PdfView::DocumentProperty) {
        loadDocument();
    } else if (propertyName == PdfView::PlaceProperty) {
        m_followPlace = m_element && m_element->PlacePage() > 0;
        showPlace();
    }
}

void PdfViewRenderer::loadDocument()
{
    if (!m_element)
        return;
    const QByteArray bytes = m_element->Document();
    if (bytes.isEmpty())
        return;
    // The new document is read from its own buffer; the shown one stays
    // until the new one has loaded.
    auto* buffer = new QBuffer(this);
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    auto* document = new QPdfDocument(this);
    document->load(buffer);
    if (document->status() != QPdfDocument::Status::Ready) {
        AppLog::Warn(LoadFailed.arg(int(document->error())));
        delete document;
        delete buffer;
        return;
    }
    const int scrolled = m_control->verticalScrollBar()->value();
    m_control->setDocument(document);
    delete m_shown;
    delete m_shownBytes;
    m_shown = document;
    m_shownBytes = buffer;
    if (m_followPlace)
        showPlace();
    else
        m_control->verticalScrollBar()->setValue(scrolled);
}

void PdfViewRenderer::showPlace()
{
    if (!m_control || !m_shown || !m_element)
        return;
    const int page = m_element->PlacePage() - 1;
    if (page < 0 || page >= m_shown->pageCount())
        return;
    // Two thirds down the view: a stamp rises from its place, and what it
    // signs usually stands above it.
    QScrollBar* bar = m_control->verticalScrollBar();
    const double y = documentY(*m_control, *m_shown, page, m_element->PlacePoint().y());
    const double below = m_control->viewport()->height() * 2.0 / 3.0;
    bar->setValue(std::clamp(int(y - below), bar->minimum(), bar->maximum()));
}

} // namespace penmark
