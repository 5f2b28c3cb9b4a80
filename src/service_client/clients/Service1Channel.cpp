/*
 * Builds the description of service 1 from its operation table and hands it to the channel's base
 * at construction.
 */
#include "service_client/clients/Service1Channel.h"

#include "deployment/ServiceTexts.h"
#include "service_client/clients/Service1Client.h"
#include "service_client/contracts/ServiceContracts.h"

namespace penmark {

// The table has no separators, so each entry ends in its own comma, the last included.
#define PENMARK_DESCRIBE_SERVICE1_OPERATION(Id, R, Args) \
    DescribeOperation<Id##Operation>(deployment::Service1Namespace, deployment::Service1ContractName),

Service1Channel::Service1Channel(Service1Client& client)
    : ChannelBase(client, Description())
{
}

const soap::ServiceDescription& Service1Channel::Description()
{
    static const soap::ServiceDescription description(
        QString(deployment::Service1Namespace), ServiceContracts(),
        {PENMARK_SERVICE1_OPERATIONS(PENMARK_DESCRIBE_SERVICE1_OPERATION)});
    return description;
}

} // namespace penmark
