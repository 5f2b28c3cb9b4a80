#pragma once

#include "platform/ui/ContentPage.h"

#include <QString>

class QLabel;

namespace penmark {

// The page that asks for the proxy's user name and password (after an HTTP 407).
//
// First form: it shows the message it was made with and keeps the request
// text to go on with; the credentials form comes with the page's own work.
class ProxyLoginPage : public ui::ContentPage
{
    Q_OBJECT

public:
    ProxyLoginPage(QString message, QString pendingRequestText, QWidget* parent = nullptr);
    ~ProxyLoginPage() override;

    const QString& Message() const { return m_message; }
    const QString& PendingRequestText() const { return m_pendingRequestText; }

    QLabel* MessageLabel = nullptr;

private:
    QString m_message;
    QString m_pendingRequestText;
};

} // namespace penmark
