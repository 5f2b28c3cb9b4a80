#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

namespace penmark::pdfview {

// A view of a PDF document's pages, all of them one below the other. It is
// made by the page view module (PageViewModule) and belongs to its widget,
// which belongs to the widget's parent: deleting the widget deletes the view.
//
// This header is all the application and the module share: no code, so that
// neither needs the other's libraries.
class IPageView
{
public:
    // The view's widget (the view itself).
    virtual QWidget* Widget() = 0;
    // Shows the document in `bytes` at the scroll position of the one shown
    // before. Answers an empty text when it is shown; otherwise why it could
    // not be read, and the document shown before stays.
    virtual QString Show(const QByteArray& bytes) = 0;
    // Scales every page to the width of the view.
    virtual void FitToWidth() = 0;
    // The pages of the document shown (0 before the first).
    virtual int PageCount() const = 0;
    // Scrolls so that the point at `pointY` (in the page's terms: points, y
    // from the bottom edge) of the 0-based `page` lies two thirds down the
    // view, as far as the document allows. A page the document shown does
    // not have leaves the view as it is.
    virtual void ShowPlace(int page, double pointY) = 0;
    // `resized` runs each time the view has laid its pages out for a new
    // size; `scrolledByPerson` each time the person scrolls (bar, wheel,
    // keys). Either may be empty.
    virtual void SetHandlers(std::function<void()> resized, std::function<void()> scrolledByPerson) = 0;

protected:
    ~IPageView() = default;
};

} // namespace penmark::pdfview
