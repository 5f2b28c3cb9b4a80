#include "app/pages/account/LoginPage.h"

#include <QLabel>

namespace penmark {

LoginPage::LoginPage(QString message, QString pendingRequestText, QWidget* parent)
    : ContentPage(parent)
    , m_message(std::move(message))
    , m_pendingRequestText(std::move(pendingRequestText))
{
    MessageLabel = new QLabel(m_message);
    MessageLabel->setTextFormat(Qt::PlainText);
    MessageLabel->setWordWrap(true);
    SetContent(MessageLabel);
}

LoginPage::~LoginPage() = default;

} // namespace penmark
