#pragma once

#include "platform/pdfview/IPageView.h"

#include <QString>

class QWidget;

namespace penmark::pdfview {

// Where page views come from: the module penmark-pdf-view, which holds the
// view over QtPdf and is loaded when the first view is made. A process that
// never shows a document never loads QtPdf's libraries.
//
// Main thread only.
class PageViewModule
{
public:
    // The name of the module's entry: IPageView* (QWidget* parent).
    static constexpr char EntryName[] = "penmark_pdf_page_view";
    using Entry = IPageView* (*)(QWidget* parent);

    // The module's file; the host sets it at start. Loading is tried once:
    // a later path is used only while no module is loaded.
    static void SetPath(const QString& path);
    static QString Path();

    // A new page view, a child of `parent`. Loads the module on first use.
    // Throws penmark::Error when the module cannot be loaded (no path set,
    // a missing file, no entry) or gives no view.
    static IPageView* Create(QWidget* parent);
};

} // namespace penmark::pdfview
