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

    // Starts penmark; `platform` replaces the value of QT_QPA_PLATFORM.
    void Start(const QStringList& arguments = {}, const QString& platform = QString());
    // Sets an environment variable for the next Start.
    void SetVariable(const QString& name, const QString& value);
    // Kills the process and removes the socket file it leaves behind.
    void Stop();

    // Waits until an event with this name arrived (or the time is up) and
    // returns the first such event not yet taken; empty when none came.
    QJsonObject WaitForEvent(const QString& event, int timeoutMs = 60000);
    // Every event seen so far.
    QList<QJsonObject> Events();

    QProcess& Process() { return m_process; }

    // Runs penmark to its end and answers its exit code (-1 when it did not
    // end in time). It runs without any display (no platform named, no X or
    // Wayland display): a process that only hands something over needs none.
    static int Run(const QStringList& arguments, QString* errorOutput = nullptr);

    // Offscreen, with the host trace on.
    static QProcessEnvironment Environment();
    // As Run starts penmark: no display at all.
    static QProcessEnvironment SenderEnvironment();

private:
    void collect();

    QProcess m_process;
    QProcessEnvironment m_variables;
    QByteArray m_pending;
    QList<QJsonObject> m_events;
    QList<qsizetype> m_taken; // indices of events WaitForEvent returned
};

} // namespace penmark::test
