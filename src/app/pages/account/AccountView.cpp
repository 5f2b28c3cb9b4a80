#include "app/pages/account/AccountView.h"

#include "app/pages/PageStyle.h"
#include "app/pages/Palette.h"

#include <QLabel>
#include <QVBoxLayout>

namespace penmark {

AccountView::AccountView(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(tr("Sign-in is not available yet."), this);
    note->setObjectName(QStringLiteral("AccountNote"));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    PageStyle::SetStyle(note, PageStyle::TextColor(Palette::SurfaceColor));
    layout->addWidget(note);
}

AccountView::~AccountView() = default;

} // namespace penmark
