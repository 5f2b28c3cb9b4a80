// Start-up of penmark as whole processes, each against a bare Qt program,
// run in turn (reference, penmark, reference, penmark, ...) so that a drift
// of the machine's speed hits both alike. Every iteration starts two fresh
// processes; the figures are medians over the iterations.
//   FirstPaint  penmark until its main window was first painted, against a
//               bare Qt Widgets window with one label (both offscreen, both
//               end right after their first paint). Goal: ratio <= 1.3.
//   HandOver    `penmark --push FILE` handing a payload to a running penmark,
//               against a bare QCoreApplication that sends the same message
//               over the same local socket. Goal: ratio <= 2.
// Counters: penmark_ms and reference_ms (medians), ratio (their quotient).
#include "host/FirstPaintProbe.h"
#include "host/HandOverMessage.h"
#include "host/SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using penmark::host::HandOverMessage;
using penmark::host::SingleInstance;

constexpr int iterations = 31;

// A command line and the environment it runs in, ready for posix_spawn.
class Command
{
public:
    Command(const QStringList& arguments, const QProcessEnvironment& environment)
    {
        for (const QString& argument : arguments)
            m_strings.push_back(argument.toStdString());
        m_argumentCount = m_strings.size();
        for (const QString& entry : environment.toStringList())
            m_strings.push_back(entry.toStdString());
        for (std::string& text : m_strings)
            m_pointers.push_back(text.data());
        m_pointers.insert(m_pointers.begin() + qsizetype(m_argumentCount), nullptr);
        m_pointers.push_back(nullptr);
    }

    // Runs the command to its end and answers its wall time in milliseconds.
    double RunMs()
    {
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        char** arguments = m_pointers.data();
        char** environment = m_pointers.data() + m_argumentCount + 1;
        // What the process prints is not part of the measurement.
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int started = ::posix_spawn(&pid, arguments[0], &actions, nullptr, arguments, environment);
        ::posix_spawn_file_actions_destroy(&actions);
        if (started != 0)
            throw std::runtime_error("cannot start " + m_strings.front());
        int status = 0;
        ::waitpid(pid, &status, 0);
        const auto end = std::chrono::steady_clock::now();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw std::runtime_error(m_strings.front() + " failed");
        return std::chrono::duration<double, std::milli>(end - start).count();
    }

private:
    std::vector<std::string> m_strings;
    std::vector<char*> m_pointers;
    size_t m_argumentCount = 0;
};

QProcessEnvironment environment(const QString& dataFolder)
{
    QProcessEnvironment result = QProcessEnvironment::systemEnvironment();
    result.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    result.insert(QStringLiteral("PENMARK_DATA_DIR"), dataFolder);
    result.remove(QStringLiteral("PENMARK_HOST_TRACE"));
    return result;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs reference and penmark in turn, once unmeasured, then once per iteration.
void compare(benchmark::State& state, Command& penmark, Command& reference)
{
    std::vector<double> ours;
    std::vector<double> theirs;
    try {
        reference.RunMs();
        penmark.RunMs();
        for (auto _ : state) {
            theirs.push_back(reference.RunMs());
            ours.push_back(penmark.RunMs());
            state.SetIterationTime(ours.back() / 1000);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    state.counters["penmark_ms"] = median(ours);
    state.counters["reference_ms"] = median(theirs);
    state.counters["ratio"] = median(ours) / median(theirs);
}

void FirstPaint(benchmark::State& state)
{
    QTemporaryDir data;
    QProcessEnvironment env = environment(data.path());
    env.insert(QString::fromLatin1(penmark::host::FirstPaintProbe::ExitVariable), QStringLiteral("1"));
    Command penmark({QStringLiteral(PENMARK_EXECUTABLE)}, env);
    Command reference({QStringLiteral(REFERENCE_WINDOW)}, env);
    compare(state, penmark, reference);
}

void HandOver(benchmark::State& state)
{
    QTemporaryDir data;
    const QProcessEnvironment env = environment(data.path());
    // The running penmark that takes every message.
    QProcess receiver;
    QProcessEnvironment receiverEnvironment = env;
    receiverEnvironment.insert(QStringLiteral("PENMARK_HOST_TRACE"), QStringLiteral("1"));
    receiver.setProcessEnvironment(receiverEnvironment);
    receiver.start(QStringLiteral(PENMARK_EXECUTABLE), {});
    QByteArray output;
    while (!output.contains("\"listening\"") && receiver.waitForReadyRead(20000))
        output += receiver.readAllStandardOutput();
    if (!output.contains("\"listening\"")) {
        state.SkipWithError("the receiving penmark did not start");
        return;
    }
    // A payload without a link: the receiver takes it and opens nothing.
    const QString payload = data.filePath(QStringLiteral("payload.json"));
    QFile file(payload);
    file.open(QIODevice::WriteOnly);
    file.write(R"({"data":{"message":{"text":"no link here"}}})");
    file.close();
    qputenv("PENMARK_DATA_DIR", data.path().toUtf8());
    const QString server = SingleInstance::ServerName();
    const QByteArray body = HandOverMessage::FromPushFile(payload).Encode().mid(HandOverMessage::HeaderSize);

    Command penmark({QStringLiteral(PENMARK_EXECUTABLE), QStringLiteral("--push"), payload}, env);
    Command reference({QStringLiteral(REFERENCE_HANDOVER), server, QString::fromUtf8(body)}, env);
    compare(state, penmark, reference);
    receiver.kill();
    receiver.waitForFinished();
    QLocalServer::removeServer(server);
}

BENCHMARK(FirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(iterations);
BENCHMARK(HandOver)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(iterations);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
