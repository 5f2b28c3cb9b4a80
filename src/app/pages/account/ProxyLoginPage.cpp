#include "app/pages/account/ProxyLoginPage.h"

#include <QLabel>

namespace penmark {

ProxyLoginPage::ProxyLoginPage(QString message, QString pendingRequestText, QWidget* parent)
    : ContentPage(parent)
    , m_message(std::move(message))
    , m_pendingRequestText(std::move(pendingRequestText))
{
    MessageLabel = new QLabel(m_message);
    MessageLabel->setTextFormat(Qt::PlainText);
    MessageLabel->setWordWrap(true);
    SetContent(MessageLabel);
}

ProxyLoginPage::~ProxyLoginPage() = default;

} // namespace penmark
