/*
 * Runs the policy checker as a child process and turns its exit code into a yes or no.
 * AuthenticateOwnerAsync first makes sure the program can be run, then hands it arguments that
 * name this process as the subject, and awaits its start and its end as a coroutine. Only a normal
 * exit with code 0 gives true; every other outcome gives false.
 */
#include "host/LocalAuthentication.h"

#include "app/foundation/AppLog.h"
#include "app/shell/App.h"
#include "deployment/DeviceTexts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <QCoroProcess>

#include <unistd.h>

namespace penmark::host {

namespace {
const QString ReasonText = QStringLiteral("Confirm that you are the owner of this account.");
const QString CheckerName = QStringLiteral("pkcheck");

// Exit codes of the checker.
constexpr int Authorized = 0;
// 126 and 127: the policy service is not reachable or failed to evaluate.
constexpr int NoAuthority = 126;
constexpr int CheckerError = 127;

// The subject "pid,start-time,uid": naming the process by its start time as
// well keeps a recycled process id from being authorized in its place.
QString processSubject()
{
    const qint64 pid = QCoreApplication::applicationPid();
    QString subject = QString::number(pid);
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        // The command name stands in parentheses and may itself hold spaces or ')', so only the
        // last ')' marks its end.
        const qsizetype close = line.lastIndexOf(')');
        if (close >= 0) {
            // Fields after the command name start with field 3 (state);
            // the start time is field 22.
            const QList<QByteArray> fields = line.mid(close + 2).split(' ');
            // The list begins at field 3, so field 22 sits at index 22 - 3 = 19. When it cannot be
            // read, the subject stays the bare process id.
            if (fields.size() > 19)
                subject += QLatin1Char(',') + QString::fromLatin1(fields.at(19)) + QLatin1Char(',')
                           + QString::number(::getuid());
        }
    }
    return subject;
}

} // namespace

LocalAuthentication::LocalAuthentication()
    : LocalAuthentication(QStandardPaths::findExecutable(CheckerName), deployment::OwnerAuthenticationAction)
{
}

LocalAuthentication::LocalAuthentication(QString program, QString actionId)
    : m_program(std::move(program))
    , m_actionId(std::move(actionId))
{
}

bool LocalAuthentication::CanEvaluatePolicy() const
{
    const QFileInfo info(m_program);
    // The path is empty when the search found no checker.
    return !m_program.isEmpty() && info.isFile() && info.isExecutable();
}

QStringList LocalAuthentication::CheckerArguments() const
{
    return {QStringLiteral("--action-id"), m_actionId,
            QStringLiteral("--process"), processSubject(),
            QStringLiteral("--allow-user-interaction"),
            QStringLiteral("--detail"), QStringLiteral("polkit.message"), ReasonText};
}

QCoro::Task<bool> LocalAuthentication::AuthenticateOwnerAsync()
{
    if (!CanEvaluatePolicy()) {
        AppLog::Log(QStringLiteral("Owner authentication cannot be evaluated on this system"));
        co_return false;
    }
    QProcess process;
    process.setProgram(m_program);
    process.setArguments(CheckerArguments());
    // The process lives in the coroutine's frame, so it outlasts the suspensions below.
    auto coro = qCoro(process);
    if (!co_await coro.start()) {
        AppLog::Log(QStringLiteral("Owner authentication cannot be evaluated: the policy checker did not start"));
        co_return false;
    }
    if (!co_await coro.waitForFinished(Timeout)) {
        process.kill();
        // Lets the killed child be reaped before the QProcess is destroyed; this blocks the thread
        // for at most a second.
        process.waitForFinished(1000);
        AppLog::Log(QStringLiteral("Owner authentication timed out"));
        co_return false;
    }
    // The exit code means something only after a normal exit, so a crash is sorted out first.
    if (process.exitStatus() != QProcess::NormalExit) {
        AppLog::Log(QStringLiteral("Owner authentication failed: the policy checker crashed"));
        co_return false;
    }
    const int code = process.exitCode();
    // These codes only add a log line; they return false below like any other non-zero code.
    if (code == NoAuthority || code == CheckerError)
        AppLog::Log(QStringLiteral("Owner authentication cannot be evaluated by the policy service"));
    co_return code == Authorized;
}

} // namespace penmark::host
