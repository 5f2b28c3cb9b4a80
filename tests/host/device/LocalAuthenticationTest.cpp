// Owner authentication through a stand-in for the policy checker.
#include "app/crypto/OpensslTool.h"
#include "host/LocalAuthentication.h"
#include "support/RunTask.h"
#include "support/TempDataDir.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

using namespace penmark;
using penmark::test::TempDataDir;

namespace {

// A checker that records its arguments (one per line) and exits with `code`.
QString fakeChecker(int code)
{
    // Both names are the same on each call, so a later call replaces the script, and a later run
    // of it replaces the recorded arguments.
    const QString path = TempDataDir::File(QStringLiteral("fake-checker"));
    const QString argsFile = TempDataDir::File(QStringLiteral("checker-args"));
    // QString::arg fills the lowest marker first, so argsFile goes to %1 and code to %2, while
    // '%s' is left for the shell's printf. Quoting "$@" keeps an argument with spaces on one line.
    test::WriteFile(path, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\nexit %2\n")
                              .arg(argsFile)
                              .arg(code)
                              .toUtf8());
    // setPermissions sets the whole mode, and without ExeOwner the script could not be started as
    // a program.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

TEST(LocalAuthenticationTest, AnswersTrueOnlyWhenTheCheckerAuthorizes)
{
    // Only 0 may count as authorized. Shells use 126 for a command that cannot be executed and 127
    // for one not found, so a broken checker must also give false.
    const std::pair<int, bool> cases[] = {{0, true}, {1, false}, {2, false}, {3, false}, {126, false}, {127, false}};
    for (const auto& [code, expected] : cases) {
        host::LocalAuthentication auth(fakeChecker(code), QStringLiteral("org.example.action"));
        EXPECT_EQ(test::RunTask(auth.AuthenticateOwnerAsync()), expected) << "exit code " << code;
    }
}

TEST(LocalAuthenticationTest, PassesAFixedArgumentListForThisProcess)
{
    host::LocalAuthentication auth(fakeChecker(0), QStringLiteral("org.example.action"));
    ASSERT_TRUE(test::RunTask(auth.AuthenticateOwnerAsync()));
    const QStringList args =
        QString::fromUtf8(test::ReadFile(TempDataDir::File(QStringLiteral("checker-args")))).split(QLatin1Char('\n'));
    // The two option pairs and the interaction flag make five entries, and the final newline adds
    // an empty one after the split. This guard must be fatal because at() below needs valid
    // indexes.
    ASSERT_GE(args.size(), 5);
    EXPECT_EQ(args.at(0), QStringLiteral("--action-id"));
    EXPECT_EQ(args.at(1), QStringLiteral("org.example.action"));
    EXPECT_EQ(args.at(2), QStringLiteral("--process"));
    const QStringList subject = args.at(3).split(QLatin1Char(','));
    EXPECT_EQ(subject.value(0), QString::number(QCoreApplication::applicationPid()));
    EXPECT_EQ(subject.size(), 3);
    EXPECT_TRUE(args.contains(QStringLiteral("--allow-user-interaction")));
}

TEST(LocalAuthenticationTest, WithoutACheckerTheAnswerIsFalse)
{
    // No script is written under this name, so both the check and the request meet a path without
    // a file.
    host::LocalAuthentication auth(TempDataDir::File(QStringLiteral("missing-checker")), QStringLiteral("a"));
    EXPECT_FALSE(auth.CanEvaluatePolicy());
    EXPECT_FALSE(test::RunTask(auth.AuthenticateOwnerAsync()));
}

} // namespace
