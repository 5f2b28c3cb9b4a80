/*
 * Connects a signature view's export and clear requests to one ink pad, which is created on a
 * change of element. SetElement stores the new view before OnElementChanged moves the signal
 * connections, so the handlers answer to the current view. Both connections are direct, so an
 * export is raised on the view before its request signal returns. Without a pad, an export request
 * is only logged and a clear request does nothing.
 */
#include "host/widget/VarnelRenderer.h"

#include "app/foundation/AppLog.h"
#include "platform/core/Error.h"

#include <QVBoxLayout>

namespace penmark::host {

namespace {
const QString ExportFailedText = QStringLiteral("Could not export the signature: ");
}

VarnelRenderer::VarnelRenderer(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

VarnelRenderer::~VarnelRenderer() = default;

void VarnelRenderer::SetElement(SignatureView* element)
{
    SignatureView* old = m_element;
    if (old == element)
        return;
    m_element = element;
    OnElementChanged(old, element);
}

void VarnelRenderer::OnElementChanged(SignatureView* oldElement, SignatureView* newElement)
{
    // A null pad can also mean that an earlier attempt failed, so the next change of element tries
    // again.
    if (!m_control) {
        try {
            m_control = new InkPresenter(this);
            layout()->addWidget(m_control);
        } catch (...) {
            m_control = nullptr; // the renderer goes on without a pad
        }
    }
    if (oldElement)
        disconnect(oldElement, nullptr, this, nullptr);
    if (newElement) {
        newElement->SetHasRenderer(true);
        connect(newElement, &SignatureView::ExportRequested, this, &VarnelRenderer::InkExportHandler,
                Qt::DirectConnection);
        connect(newElement, &SignatureView::ClearRequested, this, &VarnelRenderer::InkClearHandler,
                Qt::DirectConnection);
    }
}

void VarnelRenderer::InkExportHandler()
{
    try {
        if (!m_control)
            throw Error(QStringLiteral("the signature pad could not be created"));
        SignatureResult result;
        // A copy: later strokes or a clear never change a result handed out.
        result.Points = SignaturePoints(m_control->Points());
        result.Image = m_control->RenderSignatureImage();
        result.InputType = m_control->InputTypeText();
        // The QPointer turns null when the view is destroyed, and the result is then dropped.
        if (m_element)
            m_element->RaiseSignatureExported(result);
    } catch (const std::exception& error) {
        AppLog::Log(ExportFailedText + ErrorText(error));
    }
}

void VarnelRenderer::InkClearHandler()
{
    if (m_control)
        m_control->ClearInk();
}

} // namespace penmark::host
