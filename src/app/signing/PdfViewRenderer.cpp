#include "app/signing/PdfViewRenderer.h"

#include "app/foundation/AppLog.h"
#include "platform/ui/RendererRegistry.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfView>
#include <QVBoxLayout>

namespace penmark {

namespace {
const QString LoadFailed = QStringLiteral("PDF view: the document could not be shown (%1).");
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
        m_control = new QPdfView(this);
        m_control->setPageMode(QPdfView::PageMode::MultiPage);
        layout()->addWidget(m_control);
    }
    QObject::disconnect(m_subscription);
    if (!newElement)
        return;
    m_subscription = connect(newElement, &NotifyPropertyChanged::PropertyChanged, this,
                             &PdfViewRenderer::OnElementPropertyChanged);
    loadDocument();
    m_control->setZoomMode(QPdfView::ZoomMode::FitToWidth);
}

void PdfViewRenderer::OnElementPropertyChanged(const QString& propertyName)
{
    if (propertyName == PdfView::DocumentProperty)
        loadDocument();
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
    m_control->setDocument(document);
    delete m_shown;
    delete m_shownBytes;
    m_shown = document;
    m_shownBytes = buffer;
}

} // namespace penmark
