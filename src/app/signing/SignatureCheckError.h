#pragma once

#include "platform/core/Error.h"

namespace penmark {

// The rejection of a signature by SignatureChecker: which rule failed, with a
// message that names the rule and the measured value (shown to the signer).
class SignatureCheckError : public Error
{
public:
    enum class Rule {
        PointCount,   // too few counted points (or none at all)
        Width,        // bounding box too narrow
        Height,       // bounding box too low
        SquareBox,    // bounding box exactly square
        Unchecked,    // the check itself failed; the signature is rejected
    };

    SignatureCheckError(Rule rule, QString message);

    Rule FailedRule() const noexcept { return m_rule; }

private:
    Rule m_rule;
};

} // namespace penmark
