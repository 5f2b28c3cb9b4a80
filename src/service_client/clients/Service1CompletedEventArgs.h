#pragma once

#include "service_client/clients/OperationCompletedEventArgs.h"
#include "service_client/clients/OperationMembers.h"
#include "service_client/clients/Service1Operations.h"

namespace penmark {

// Service1Op01CompletedEventArgs ... Service1Op31CompletedEventArgs.
PENMARK_SERVICE1_OPERATIONS(PENMARK_COMPLETED_EVENT_ARGS)

} // namespace penmark
