/*
 * Couples a rejected signature's failed rule with its message text.
 */
#include "app/signing/SignatureCheckError.h"

namespace penmark {

SignatureCheckError::SignatureCheckError(Rule rule, QString message)
    : Error(std::move(message))
    , m_rule(rule)
{
}

} // namespace penmark
