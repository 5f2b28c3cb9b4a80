/*
 * Supplies the service 2 channel with its contract description, made from the operation list and
 * shared by reference between channels.
 */
#include "service_client/clients/Service2Channel.h"

#include "deployment/ServiceTexts.h"
#include "service_client/clients/Service2Client.h"
#include "service_client/contracts/ServiceContracts.h"

namespace penmark {

// For Service2Op01 this names the type Service2Op01Operation; the trailing comma separates the
// entries of the braced list below.
#define PENMARK_DESCRIBE_SERVICE2_OPERATION(Id, R, Args) \
    DescribeOperation<Id##Operation>(deployment::Service2Namespace, deployment::Service2ContractName),

Service2Channel::Service2Channel(Service2Client& client)
    : ChannelBase(client, Description())
{
}

const soap::ServiceDescription& Service2Channel::Description()
{
    // A function-local static is built on the first call and lives until program exit, so the
    // returned reference stays valid.
    static const soap::ServiceDescription description(
        QString(deployment::Service2Namespace), ServiceContracts(),
        {PENMARK_SERVICE2_OPERATIONS(PENMARK_DESCRIBE_SERVICE2_OPERATION)});
    return description;
}

} // namespace penmark
