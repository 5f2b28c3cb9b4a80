// The lock that serialises the start of penmark processes.
#include "host/StartLock.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

using penmark::host::StartLock;
using penmark::test::TempDataDir;

TEST(StartLock, OneHolderAtATimeAndTheNextOnceItIsReleased)
{
    const QString path = TempDataDir::File("start.lock");
    StartLock first(path);
    StartLock second(path); // another holder: its own open file
    EXPECT_FALSE(second.Held());
    ASSERT_TRUE(first.TryTake());
    EXPECT_FALSE(second.TryTake());

    first.Release();
    EXPECT_TRUE(second.TryTake());
    EXPECT_TRUE(second.Held());
    EXPECT_FALSE(first.TryTake()) << "a released lock object takes nothing again";
}
