// The lock that serialises the start of penmark processes.
#include "host/StartLock.h"
#include "platform/core/Error.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

using penmark::host::StartLock;
using penmark::test::TempDataDir;

TEST(StartLock, ASecondStartWaitsForTheFirstAndGetsTheLockOnceItIsReleased)
{
    const QString path = TempDataDir::File("start.lock");
    StartLock first(path);
    // Another holder (its own open file) is refused once its time is up.
    EXPECT_THROW(StartLock(path, 50), penmark::Error);

    first.Release();
    EXPECT_NO_THROW(StartLock(path, 50));
}
