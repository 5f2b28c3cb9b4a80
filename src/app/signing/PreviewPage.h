#pragma once

#include "app/signing/PdfView.h"
#include "platform/ui/ContentPage.h"

class QPushButton;

namespace penmark {

// The job's document shown full-page: a close button above the document
// view, which takes the rest of the page. The signing pages push it as a
// modal page (ui::ModalNavigation); the close button pops it.
class PreviewPage : public ui::ContentPage
{
    Q_OBJECT

public:
    // Shows `document` (the PDF bytes).
    explicit PreviewPage(const QByteArray& document, QWidget* parent = nullptr);
    ~PreviewPage() override;

    // The document view; its native widget comes from the renderer registry
    // (a page without a registered renderer shows an empty area).
    PdfView* DocumentView = nullptr;
    QPushButton* CloseButton = nullptr;

    // Pops the top modal page (this page) without waiting.
    void OnCloseClicked();

private:
    void InitializeComponent();
};

} // namespace penmark
