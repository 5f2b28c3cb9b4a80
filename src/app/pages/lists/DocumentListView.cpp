#include "app/pages/lists/DocumentListView.h"

namespace penmark {

DocumentListView::DocumentListView(QWidget* parent)
    : QWidget(parent)
{
}

DocumentListView::~DocumentListView() = default;

void DocumentListView::SetLayout(int mode)
{
    layoutMode = mode;
}

int DocumentListView::LayoutMode() const
{
    return layoutMode;
}

QCoro::Task<void> DocumentListView::LoadDocumentsAsync(QString, QString, bool)
{
    co_return;
}

QCoro::Task<QString> DocumentListView::CountDocumentsAsync(QString, QString, bool)
{
    co_return QStringLiteral("");
}

} // namespace penmark
