/*
 * Hands the fault string to Error as its message, keeping code and detail here.
 */
#include "platform/soap/FaultException.h"

namespace penmark::soap {

FaultException::FaultException(QString code, QString faultString, QString detail)
    : Error(std::move(faultString))
    , m_code(std::move(code))
    , m_detail(std::move(detail))
{
}

} // namespace penmark::soap
