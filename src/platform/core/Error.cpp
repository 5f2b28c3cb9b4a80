/*
 * Keeps each message both as a QString and as UTF-8 bytes, so the pointer from what() stays valid
 * while the unchanged error object lives.
 */
#include "platform/core/Error.h"

namespace penmark {

Error::Error(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{
}

HttpError::HttpError(int statusCode, QString message)
    : Error(std::move(message))
    , m_statusCode(statusCode)
{
}

QString ErrorText(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Error*>(&error))
        return own->Message();
    return QString::fromUtf8(error.what());
}

} // namespace penmark
