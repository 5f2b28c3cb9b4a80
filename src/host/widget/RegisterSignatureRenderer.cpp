/*
 * Registers a factory that builds a new VarnelRenderer under the given parent and binds it to the
 * view, which qobject_cast turns into null if it is no SignatureView.
 */
#include "host/widget/RegisterSignatureRenderer.h"

#include "app/signing/SignatureView.h"
#include "host/widget/VarnelRenderer.h"
#include "platform/ui/RendererRegistry.h"

namespace penmark::host {

void RegisterSignatureRenderer()
{
    ui::RendererRegistry::Register<SignatureView>([](QObject* view, QWidget* parent) -> QWidget* {
        auto* renderer = new VarnelRenderer(parent);
        renderer->SetElement(qobject_cast<SignatureView*>(view));
        return renderer;
    });
}

} // namespace penmark::host
