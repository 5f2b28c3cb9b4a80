// The penmark executable: launch order, and a link given to a second process
// reaching the first process's root page.
#include "HostProcess.h"

#include "host/HostTrace.h"
#include "support/TempDataDir.h"

#include <QFile>

#include <gtest/gtest.h>

using penmark::host::HostTrace;
using penmark::test::HostProcess;

namespace {

QStringList eventNames(const QList<QJsonObject>& events)
{
    QStringList names;
    for (const QJsonObject& event : events)
        names.append(event.value("event").toString());
    return names;
}

TEST(LaunchProcess, ColdStartMakesOneLoggerThenOneAppAndShowsTheRootPage)
{
    HostProcess first;
    first.Start();
    const QJsonObject shown = first.WaitForEvent("shown");
    ASSERT_FALSE(shown.isEmpty()) << "penmark did not start";
    EXPECT_TRUE(shown.value("rootPage").toBool());
    ASSERT_FALSE(first.WaitForEvent("listening").isEmpty());
    const QStringList names = eventNames(first.Events());
    EXPECT_EQ(names.count("logger"), 1);
    EXPECT_EQ(names.count("app"), 1);
    EXPECT_LT(names.indexOf("logger"), names.indexOf("app"));
    EXPECT_LT(names.indexOf("app"), names.indexOf("shown"));
}

TEST(LaunchProcess, LinkGivenToASecondProcessReachesTheFirstProcessRootPage)
{
    HostProcess first;
    first.Start();
    ASSERT_FALSE(first.WaitForEvent("listening").isEmpty()) << "penmark did not start";

    EXPECT_EQ(HostProcess::Run({"--source", "org.caller", "penmark:UkVRVUVTVA=="}), 0);
    const QJsonObject request = first.WaitForEvent("request");
    ASSERT_FALSE(request.isEmpty());
    EXPECT_EQ(request.value("digest").toString(), HostTrace::Digest(QStringLiteral("UkVRVUVTVA==")));
}

TEST(LaunchProcess, PushGivenToASecondProcessReachesTheFirstProcessRootPage)
{
    HostProcess first;
    first.Start();
    ASSERT_FALSE(first.WaitForEvent("listening").isEmpty()) << "penmark did not start";
    const QString file = penmark::test::TempDataDir::File("payload.json");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(R"({"data":{"message":{"text":"New request: penmark:UFVTSA=="}}})");
    out.close();

    EXPECT_EQ(HostProcess::Run({"--push", file}), 0);
    const QJsonObject request = first.WaitForEvent("request");
    ASSERT_FALSE(request.isEmpty());
    EXPECT_EQ(request.value("digest").toString(), HostTrace::Digest(QStringLiteral("UFVTSA==")));
    EXPECT_TRUE(first.WaitForEvent("push-done").value("opened").toBool());
}

} // namespace
