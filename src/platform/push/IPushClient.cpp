/*
 * Gives the push client interface's virtual destructor its out-of-line definition.
 */
#include "platform/push/IPushClient.h"

namespace penmark::push {

IPushClient::~IPushClient() = default;

} // namespace penmark::push
