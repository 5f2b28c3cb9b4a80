/*
 * Runs penmark as a child process and turns the lines it prints into JSON events a test can wait
 * for. Start merges the environment and launches the program; WaitForEvent and Events both pull
 * output through collect, which moves bytes from the process into m_pending and complete lines
 * into m_events. Run is separate: it uses its own local process and touches none of that state.
 */
#include "HostProcess.h"

#include "host/SingleInstance.h"
#include "support/RunTask.h"

#include <QJsonDocument>
#include <QFile>

namespace penmark::test {

HostProcess::HostProcess() = default;

HostProcess::~HostProcess()
{
    Stop();
}

void HostProcess::Stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    // Gone for good: the next penmark on this data folder waits while it
    // still holds the start lock.
    m_process.waitForFinished(30000);
    // A killed process cannot remove its socket; the name is the test's own.
    QFile::remove(host::SingleInstance::ServerName());
}

QProcessEnvironment HostProcess::Environment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("PENMARK_HOST_TRACE"), QStringLiteral("1"));
    return environment;
}

void HostProcess::Start(const QStringList& arguments, const QString& platform)
{
    QProcessEnvironment environment = Environment();
    if (!platform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    // Inserted last, so a variable set by the test wins over both the defaults and `platform`.
    for (const QString& name : m_variables.keys())
        environment.insert(name, m_variables.value(name));
    m_process.setProcessEnvironment(environment);
    // Keeps error output out of the stream that collect parses.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral(PENMARK_EXECUTABLE), arguments);
}

void HostProcess::SetVariable(const QString& name, const QString& value)
{
    m_variables.insert(name, value);
}

void HostProcess::collect()
{
    m_pending += m_process.readAllStandardOutput();
    qsizetype end;
    // A read can end in mid-line: after `{"a":1}\n{"b"` one event is appended and `{"b"` stays in
    // m_pending for the next call.
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        const QJsonDocument document = QJsonDocument::fromJson(line);
        // Lines that are not a JSON object are dropped.
        if (document.isObject())
            m_events.append(document.object());
    }
}

QJsonObject HostProcess::WaitForEvent(const QString& event, int timeoutMs)
{
    QJsonObject found;
    WaitUntil(
        [&] {
            collect();
            for (qsizetype i = 0; i < m_events.size(); ++i) {
                // Indices in m_taken stay valid because m_events is only appended to. With two
                // events of one name, the first call takes index 0 and the second index 1.
                if (m_events.at(i).value(QStringLiteral("event")).toString() == event && !m_taken.contains(i)) {
                    found = m_events.at(i);
                    m_taken.append(i);
                    return true;
                }
            }
            // Ends the wait early once the process is gone and its output is drained; `found` then
            // stays empty.
            return m_process.state() == QProcess::NotRunning && m_process.bytesAvailable() == 0;
        },
        timeoutMs);
    return found;
}

QList<QJsonObject> HostProcess::Events()
{
    collect();
    return m_events;
}

QProcessEnvironment HostProcess::SenderEnvironment()
{
    QProcessEnvironment environment = Environment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

int HostProcess::Run(const QStringList& arguments, QString* errorOutput)
{
    QProcess process;
    process.setProcessEnvironment(SenderEnvironment());
    process.start(QStringLiteral(PENMARK_EXECUTABLE), arguments);
    const bool finished = process.waitForFinished(60000);
    if (errorOutput)
        *errorOutput = QString::fromLocal8Bit(process.readAllStandardError());
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    // After a crash the exit code means nothing, so -1 stands for that too.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace penmark::test
