#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QStringList>

namespace penmark::test {

// A penmark process started by a test: offscreen, with the test's data folder
// and the host trace on. Collects the trace events it prints and kills the
// process when destroyed.
class HostProcess
{
public:
    HostProcess();
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    void Start(const QStringList& arguments = {});
    // Kills the process and removes the socket file it leaves behind.
    void Stop();

    // Waits until an event with this name arrived (or the time is up) and
    // returns the first such event not yet taken; empty when none came.
    QJsonObject WaitForEvent(const QString& event, int timeoutMs = 10000);
    // Every event seen so far.
    QList<QJsonObject> Events();

    QProcess& Process() { return m_process; }

    // Runs penmark to its end and answers its exit code (-1 when it did not end in time).
    static int Run(const QStringList& arguments, QString* errorOutput = nullptr);

    static QProcessEnvironment Environment();

private:
    void collect();

    QProcess m_process;
    QByteArray m_pending;
    QList<QJsonObject> m_events;
    QList<qsizetype> m_taken; // indices of events WaitForEvent returned
};

} // namespace penmark::test
