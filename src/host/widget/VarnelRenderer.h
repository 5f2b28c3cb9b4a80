#pragma once

#include "app/signing/SignatureView.h"
#include "host/widget/InkPresenter.h"

#include <QPointer>
#include <QWidget>

namespace penmark::host {

// Binds a SignatureView (the element) to the native pad (the control): it
// answers the view's export and clear requests. The control is created once
// and kept when the renderer moves to another view; its strokes stay until a
// clear request.
class VarnelRenderer : public QWidget
{
    Q_OBJECT

public:
    explicit VarnelRenderer(QWidget* parent = nullptr);
    ~VarnelRenderer() override;

    SignatureView* Element() const { return m_element; }
    InkPresenter* Control() const { return m_control; }

    // Attaches to `element` (null detaches).
    void SetElement(SignatureView* element);

protected:
    // Creates the control when there is none yet, unsubscribes from the old
    // view and subscribes to the new one (marking it HasRenderer).
    virtual void OnElementChanged(SignatureView* oldElement, SignatureView* newElement);

private:
    // Builds the SignatureResult (a copy of the points, the PNG, the input
    // type) and raises SignatureExported on the element before returning.
    // A failure is logged and nothing is raised.
    void InkExportHandler();
    void InkClearHandler();

    QPointer<SignatureView> m_element;
    InkPresenter* m_control = nullptr;
};

} // namespace penmark::host
