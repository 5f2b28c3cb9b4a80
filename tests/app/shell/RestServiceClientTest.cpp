// The command client's address and second text.
#include "app/services/RestServiceClient.h"

#include "deployment/ShellTexts.h"
#include "platform/core/Error.h"

#include <gtest/gtest.h>

using namespace penmark;

TEST(RestServiceClient, StartsAtTheDefaultsAndRefusesAnAddressThatIsNotAWebAddress)
{
    RestServiceClient client;
    EXPECT_EQ(client.BaseAddress(), QString(deployment::DefaultCommandAddress));
    EXPECT_EQ(client.OptionText(), QString(deployment::DefaultCommandOptionText));

    client.SetBaseAddress(QStringLiteral("https://commands.example/api/"));
    client.SetOptionText(QStringLiteral("tenant"));
    // Each entry fails in its own way: no text, no scheme, a scheme that is not a web one, and a
    // scheme without a host. The valid values set before the loop must survive these refusals, so
    // a half-applied address would show in the checks after it.
    for (const char* bad : {"", "commands.example", "file:///etc/passwd", "https://"})
        EXPECT_THROW(client.SetBaseAddress(QString::fromLatin1(bad)), Error) << bad;
    EXPECT_EQ(client.BaseAddress(), QStringLiteral("https://commands.example/api/"));
    EXPECT_EQ(client.OptionText(), QStringLiteral("tenant"));
}
