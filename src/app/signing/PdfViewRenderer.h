#pragma once

#include "app/signing/PdfView.h"

#include <QPointer>
#include <QWidget>

namespace penmark {

namespace pdfview {
class IPageView;
} // namespace pdfview

// The native widget of a PdfView (the element): a page view of the PDF view
// module (the control) that shows the element's document, all pages one
// below the other, each page scaled to the width of the view.
//
// The control is made with the first element, which loads the module (and
// with it QtPdf's libraries), and kept when the renderer moves to another
// element. A module that cannot be loaded is logged and leaves the renderer
// empty. The control shows the last document that loaded until a new
// non-empty document arrives; empty bytes, and bytes that do not load as PDF
// (logged), leave it as it was.
//
// Place: when the element asks for a place (PdfView::ShowPlace), the control
// scrolls so that the point lies two thirds down the view (as far as the
// document allows), and again whenever a new document loads or the view
// changes its size, until the person scrolls themselves. Without a place, a
// new document is shown at the scroll position of the one before.
class PdfViewRenderer : public QWidget
{
    Q_OBJECT

public:
    explicit PdfViewRenderer(QWidget* parent = nullptr);
    ~PdfViewRenderer() override;

    // Registers this renderer for PdfView with the UI layer's renderer
    // registry; the host calls it once at start-up.
    static void Register();

    PdfView* Element() const { return m_element; }
    // The page view's widget, or null before the first element (or when the
    // module could not be loaded).
    QWidget* Control() const;
    // The pages of the document shown (0 before the first).
    int ShownPageCount() const;

    // Attaches to `element` (null detaches).
    void SetElement(PdfView* element);

protected:
    // Creates the control when there is none yet, then, for a new element,
    // loads its document and switches scaling to the view on (with or
    // without a document).
    virtual void OnElementChanged(PdfView* oldElement, PdfView* newElement);
    // Loads the element's document when the changed property is Document,
    // and shows its place when it is Place; other properties are ignored.
    virtual void OnElementPropertyChanged(const QString& propertyName);

private:
    void loadDocument();
    void showPlace();

    QPointer<PdfView> m_element;
    pdfview::IPageView* m_control = nullptr;
    QPointer<QWidget> m_controlWidget;
    bool m_controlTried = false;
    QMetaObject::Connection m_subscription;
    // The element's place is followed until the person scrolls.
    bool m_followPlace = false;
};

} // namespace penmark
