// The PDF view module: the page view over QtPdf, loaded by
// pdfview::PageViewModule when the first document is shown.
#include "platform/pdfview/PageViewModule.h"
#include "platform/pdfview/QtPdfPageView.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) penmark::pdfview::IPageView*
penmark_pdf_page_view(QWidget* parent)
{
    return new penmark::pdfview::QtPdfPageView(parent);
}

static_assert(std::is_same_v<decltype(&penmark_pdf_page_view), penmark::pdfview::PageViewModule::Entry>);
