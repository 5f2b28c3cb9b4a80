// The penmark executable: reads the command line, hands a link or push
// payload to the running process when there is one, and otherwise becomes the
// running process with the main window. Handing over needs Qt Core and Network
// only: no GUI, no display, and none of the application's libraries are
// loaded for it. The rest lives in the application module, which this
// process loads only once it knows it is the first one.
#include "deployment/HostTexts.h"
#include "host/ApplicationMain.h"
#include "host/CommandLine.h"
#include "host/Console.h"
#include "host/HandOverMessage.h"
#include "host/HostInfo.h"
#include "host/SingleInstance.h"
#include "host/StartLock.h"
#include "platform/core/DataFolder.h"
#include "platform/core/OwnerOnly.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>
#include <sys/resource.h>

#include <memory>

namespace {

using namespace penmark::host;
using penmark::DataFolder;

// The application module, where the build installs it relative to this executable.
ApplicationEntry loadApplication()
{
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString path = QDir(QFileInfo(executable).path()).filePath(QStringLiteral(PENMARK_APPLICATION_MODULE));
    void* module = ::dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!module)
        throw penmark::Error(QStringLiteral("The application module cannot be loaded: %1")
                                 .arg(QString::fromLocal8Bit(::dlerror())));
    auto* entry = reinterpret_cast<ApplicationEntry>(::dlsym(module, ApplicationEntryName));
    if (!entry)
        throw penmark::Error(QStringLiteral("The application module %1 has no entry.").arg(path));
    return entry;
}

// A flood of connections must not leave the running process without
// descriptors at the usual soft limit: it may use as many as the hard limit
// allows (Qt waits with poll, never select, so high numbers are fine).
void raiseDescriptorLimit()
{
    struct rlimit limit = {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max)
        return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// How long to wait for a process that holds the data folder but takes no
// message yet.
int startWaitMs()
{
    bool ok = false;
    const int milliseconds = qEnvironmentVariableIntValue(SingleInstance::StartWaitVariable, &ok);
    return ok && milliseconds >= 0 ? milliseconds : SingleInstance::StartWaitMs;
}

} // namespace

int main(int argc, char** argv)
{
    // Whatever this process or a library it uses creates is the user's alone.
    penmark::OwnerOnly::RestrictProcess();
    raiseDescriptorLimit();

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    CommandLine commandLine;
    try {
        commandLine = CommandLine::Parse(arguments);
    } catch (const CommandLineError& error) {
        PrintLine(stderr, QStringLiteral("penmark: %1\nTry 'penmark --help'.").arg(error.Message()));
        return 2;
    }
    if (commandLine.action == CommandLine::Action::ShowHelp) {
        std::fputs(CommandLine::HelpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (commandLine.action == CommandLine::Action::ShowVersion) {
        PrintLine(stdout, VersionText());
        return 0;
    }

    // The names select the data folder; they need no application object.
    QCoreApplication::setApplicationName(QStringLiteral("penmark"));
    QCoreApplication::setApplicationVersion(VersionNumber());

    // A running penmark takes the message and this process ends here. Else
    // this process starts, holding the start lock for its whole life.
    HandOverMessage message;
    std::unique_ptr<StartLock> startLock;
    ApplicationEntry application = nullptr;
    try {
        if (!commandLine.pushFile.isEmpty())
            message = HandOverMessage::FromPushFile(commandLine.pushFile);
        else if (!commandLine.link.isEmpty())
            message = HandOverMessage::Link(commandLine.link, commandLine.sourceApplication);
        // The lock is taken before anything else in the data folder is
        // opened, and held until this process ends. A wait is announced at
        // once: the person learns why nothing happens yet.
        const int waitMs = startWaitMs();
        startLock = SingleInstance::HandOverOrLock(
            message,
            [] {
                DataFolder::EnsureExists();
                return std::make_unique<StartLock>(DataFolder::File(penmark::deployment::InstanceLockFileName));
            },
            waitMs, SingleInstance::ServerName(), [waitMs] {
                PrintLine(stderr, QStringLiteral("penmark: waiting for the running penmark, which holds this data "
                                                 "folder but does not answer yet (at most %1 seconds)...")
                                      .arg(QString::number(waitMs / 1000.0)));
            });
        if (!startLock)
            return 0;
        // What an earlier start or an earlier version left open to others.
        for (const QString& path : DataFolder::TightenContents())
            PrintLine(stderr, QStringLiteral("penmark: %1 in the data folder cannot be made private.").arg(path));
        application = loadApplication();
    } catch (const penmark::Error& error) {
        PrintLine(stderr, QStringLiteral("penmark: %1").arg(error.Message()));
        return 1;
    }
    return application(argv[0], message, *startLock);
}
