/*
 * Connects a PdfView to a page view of the PDF module: document bytes and the wanted place go from
 * the element to the control, while the control's callbacks tell when to show the place again and
 * when to stop. The flag m_followPlace links both directions; asking for a place sets it and
 * scrolling by the person clears it. A change of element goes through OnElementChanged, later
 * changes through the PropertyChanged subscription, and both use loadDocument and showPlace.
 */
#include "app/signing/PdfViewRenderer.h"

#include "app/foundation/AppLog.h"
#include "platform/pdfview/PageViewModule.h"
#include "platform/ui/RendererRegistry.h"

#include <QVBoxLayout>

namespace penmark {

namespace {
const QString LoadFailed = QStringLiteral("PDF view: the document could not be shown (%1).");
const QString NoControl = QStringLiteral("PDF view: no page view could be made.");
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
        // An object of another type casts to null, which equals the initial element, so SetElement
        // returns at once and the widget stays empty.
        renderer->SetElement(qobject_cast<PdfView*>(view));
        return renderer;
    });
}

QWidget* PdfViewRenderer::Control() const
{
    return m_controlWidget;
}

int PdfViewRenderer::ShownPageCount() const
{
    // The guarded widget pointer is tested because the raw m_control would not become null if the
    // widget were destroyed.
    return m_controlWidget ? m_control->PageCount() : 0;
}

void PdfViewRenderer::SetElement(PdfView* element)
{
    PdfView* old = m_element;
    if (old == element)
        return;
    // Stored before the call because loadDocument and showPlace read m_element.
    m_element = element;
    OnElementChanged(old, element);
}

void PdfViewRenderer::OnElementChanged(PdfView* /*oldElement*/, PdfView* newElement)
{
    if (!m_controlTried) {
        // Set before the attempt, so a module that failed to load is not tried again for the next
        // element.
        m_controlTried = true;
        try {
            m_control = pdfview::PageViewModule::Create(this);
            m_controlWidget = m_control->Widget();
            m_control->SetHandlers(
                [this] {
                    if (m_followPlace)
                        showPlace();
                },
                // Scrolling by the person (bar, wheel, keys) ends following
                // the place.
                [this] { m_followPlace = false; });
            layout()->addWidget(m_controlWidget);
        } catch (const std::exception& error) {
            AppLog::Failure(NoControl, error);
        }
    }
    // Comes before the null test, so detaching also ends the updates from the old element.
    QObject::disconnect(m_subscription);
    if (!newElement)
        return;
    m_subscription = connect(newElement, &NotifyPropertyChanged::PropertyChanged, this,
                             &PdfViewRenderer::OnElementPropertyChanged);
    // Decided before loadDocument, which reads the flag. A new element with a place is followed
    // even if the person had scrolled the one before.
    m_followPlace = newElement->PlacePage() > 0;
    loadDocument();
    if (m_controlWidget)
        m_control->FitToWidth();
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
    if (!m_element || !m_controlWidget)
        return;
    const QByteArray bytes = m_element->Document();
    if (bytes.isEmpty())
        return;
    // A new document keeps the scroll position of the one before, unless a
    // place is followed.
    if (const QString failure = m_control->Show(bytes); !failure.isEmpty())
        AppLog::Warn(LoadFailed.arg(failure));
    else if (m_followPlace)
        showPlace();
}

void PdfViewRenderer::showPlace()
{
    if (!m_controlWidget || !m_element)
        return;
    // Pages count from 1 in the element and from 0 in the control: page 3 becomes 2, and page 0,
    // no place, becomes -1 and ends here.
    const int page = m_element->PlacePage() - 1;
    if (page < 0)
        return;
    // Only the height on the page is passed on; the point's x has no effect on scrolling.
    m_control->ShowPlace(page, m_element->PlacePoint().y());
}

} // namespace penmark
