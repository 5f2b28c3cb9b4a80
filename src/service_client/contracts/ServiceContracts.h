#pragma once

#include "platform/soap/ContractRegistry.h"

namespace penmark {

// Every data-contract class of both services, found and created by class
// name (Service1Record01 ... Service1Record58, Service1RequestHeader,
// Service2Record01 ... Service2Record12, Service2RequestHeader).
const soap::ContractRegistry& ServiceContracts();

} // namespace penmark
