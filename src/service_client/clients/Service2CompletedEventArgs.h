#pragma once

#include "service_client/clients/OperationCompletedEventArgs.h"
#include "service_client/clients/OperationMembers.h"
#include "service_client/clients/Service2Operations.h"

namespace penmark {

// Service2Op01CompletedEventArgs ... Service2Op09CompletedEventArgs.
PENMARK_SERVICE2_OPERATIONS(PENMARK_COMPLETED_EVENT_ARGS)

} // namespace penmark
