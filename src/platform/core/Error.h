#pragma once

#include <QString>

#include <exception>

namespace penmark {

// The one base of every failure the system raises: a message text that is
// safe to show to the user (it never carries secrets).
class Error : public std::exception
{
public:
    explicit Error(QString message);

    const QString& Message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A failed HTTP exchange. StatusCode is the HTTP status of the answer, or 0
// when no answer arrived (connection, TLS or time-out failures), so callers can
// tell 401 (service credentials) and 407 (proxy credentials) apart.
class HttpError : public Error
{
public:
    HttpError(int statusCode, QString message);

    int StatusCode() const noexcept { return m_statusCode; }

private:
    int m_statusCode;
};

// The text of any escaping exception, for log lines and alerts.
QString ErrorText(const std::exception& error);

} // namespace penmark
