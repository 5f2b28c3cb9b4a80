#pragma once

#include "platform/core/Error.h"

#include <QString>

namespace penmark::soap {

// A SOAP fault the service answered. Its message is the fault string.
class FaultException : public Error
{
public:
    FaultException(QString code, QString faultString, QString detail);

    // The fault code as the service wrote it (a qualified name such as
    // "s:Client").
    const QString& Code() const noexcept { return m_code; }
    const QString& FaultString() const noexcept { return Message(); }
    // The content of the fault's detail element as XML text (its text alone
    // when it holds no element); empty when the fault has no detail.
    const QString& Detail() const noexcept { return m_detail; }

private:
    QString m_code;
    QString m_detail;
};

} // namespace penmark::soap
