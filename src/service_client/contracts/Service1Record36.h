/*
 * Holds two texts, a flag and two optional numbers as one service 1 record.
 */
#pragma once

#include "deployment/ServiceTexts.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark {

// The optional type keeps a missing number distinct from zero: std::nullopt is absent, 0 is a
// value.
#define PENMARK_FIELDS_Service1Record36(F) \
    F(Value205, QString)               \
    F(Value206, bool)                  \
    F(Value207, std::optional<qint32>) \
    F(Value208, std::optional<qint32>) \
    F(Value209, QString)

// Record of the service 1 description.
class Service1Record36 : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(Service1Record36, soap::DataContract,
                          deployment::Service1ContractNamespace,
                          PENMARK_FIELDS_Service1Record36)
};

} // namespace penmark
