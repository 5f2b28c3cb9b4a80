#pragma once

#include "platform/pdfview/IPageView.h"

#include <QPdfView>

class QBuffer;
class QPdfDocument;

namespace penmark::pdfview {

// The page view over QtPdf: a QPdfView in multi-page mode. The loaded bytes
// and their document stay alive as long as they are shown; a document that
// does not load leaves the one shown before.
class QtPdfPageView : public QPdfView, public IPageView
{
public:
    explicit QtPdfPageView(QWidget* parent = nullptr);
    ~QtPdfPageView() override;

    QWidget* Widget() override { return this; }
    QString Show(const QByteArray& bytes) override;
    void FitToWidth() override;
    int PageCount() const override;
    void ShowPlace(int page, double pointY) override;
    void SetHandlers(std::function<void()> resized, std::function<void()> scrolledByPerson) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPdfDocument* m_shown = nullptr;
    QBuffer* m_shownBytes = nullptr;
    std::function<void()> m_resized;
    std::function<void()> m_scrolledByPerson;
};

} // namespace penmark::pdfview
