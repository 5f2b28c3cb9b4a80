// The penmark executable: reads the command line, hands a link or push
// payload to the running process when there is one (without any GUI, so that
// needs no display and is quick), and otherwise becomes the running process
// with the main window.
#include "app/shell/App.h"
#include "deployment/HostTexts.h"
#include "host/CommandLine.h"
#include "host/AppDelegate.h"
#include "host/FirstPaintProbe.h"
#include "host/HandOverMessage.h"
#include "host/HostInfo.h"
#include "host/HostTrace.h"
#include "host/PlatformServices.h"
#include "host/SingleInstance.h"
#include "platform/core/DataFolder.h"
#include "platform/core/OwnerOnly.h"

#include <QApplication>
#include <QLockFile>
#include <QTimer>

#include <cstdio>

namespace {

using namespace penmark::host;
using penmark::DataFolder;

void printLine(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fprintf(stream, "%s\n", bytes.constData());
}

void bringToFront(QWidget& window)
{
    if (window.isMinimized())
        window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

int main(int argc, char** argv)
{
    // Whatever this process or a library it uses creates is the user's alone.
    penmark::OwnerOnly::RestrictProcess();

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    CommandLine commandLine;
    try {
        commandLine = CommandLine::Parse(arguments);
    } catch (const CommandLineError& error) {
        printLine(stderr, QStringLiteral("penmark: %1\nTry 'penmark --help'.").arg(error.Message()));
        return 2;
    }
    if (commandLine.action == CommandLine::Action::ShowHelp) {
        std::fputs(CommandLine::HelpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (commandLine.action == CommandLine::Action::ShowVersion) {
        printLine(stdout, VersionText());
        return 0;
    }

    HandOverMessage message;
    try {
        if (!commandLine.pushFile.isEmpty())
            message = HandOverMessage::FromPushFile(commandLine.pushFile);
        else if (!commandLine.link.isEmpty())
            message = HandOverMessage::Link(commandLine.link, commandLine.sourceApplication);
    } catch (const penmark::Error& error) {
        printLine(stderr, QStringLiteral("penmark: %1").arg(error.Message()));
        return 1;
    }

    // The names select the data folder; they need no application object.
    QCoreApplication::setApplicationName(QStringLiteral("penmark"));
    QCoreApplication::setApplicationVersion(VersionNumber());

    // A running penmark takes the message and this process ends here, before
    // any GUI exists. The lock is held until this process listens itself.
    std::unique_ptr<QLockFile> startLock;
    try {
        DataFolder::EnsureExists();
        startLock = SingleInstance::LockStart(DataFolder::File(penmark::deployment::InstanceLockFileName));
        if (SingleInstance::HandOver(message))
            return 0;
    } catch (const penmark::Error& error) {
        printLine(stderr, QStringLiteral("penmark: %1").arg(error.Message()));
        return 1;
    }

    // Qt sees only the program name: every argument is ours and was checked above.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setDesktopFileName(QStringLiteral("penmark"));

    SingleInstance instance;
    try {
        instance.Listen();
    } catch (const penmark::Error& error) {
        printLine(stderr, QStringLiteral("penmark: %1").arg(error.Message()));
        return 1;
    }
    startLock.reset();

    // The file service must be known before the application object looks it
    // up; the launch registers it again. A failure here is not fatal.
    try {
        penmark::host::RegisterPlatformServices();
    } catch (const std::exception& error) {
        // No logger exists yet: standard error is the log here.
        printLine(stderr, QStringLiteral("penmark: the platform services could not be registered early: %1")
                              .arg(penmark::ErrorText(error)));
    }

    AppDelegate delegate;
    if (!delegate.FinishedLaunching()) {
        printLine(stderr, QStringLiteral("penmark: the application could not start (see the log)."));
        return 1;
    }
    IHostEntry& entry = delegate;
    QWidget& window = *AppDelegate::Application()->Window();
    FirstPaintProbe::Watch(window);

    QObject::connect(&instance, &SingleInstance::ActivationRequested, &window, [&window] {
        bringToFront(window);
        HostTrace::Write(QStringLiteral("activate"));
    });
    QObject::connect(&instance, &SingleInstance::LinkReceived, &window,
                     [&window, &entry](const QString& link, const QString& source) {
                         bringToFront(window);
                         entry.OpenLink(link, source);
                     });
    QObject::connect(&instance, &SingleInstance::PushReceived, &window,
                     [&entry](const QJsonObject& payload) { entry.ReceivePush(payload); });

    // What this process was started with goes to the entry like a hand-over.
    QTimer::singleShot(0, &window, [&entry, message] {
        if (message.kind == HandOverMessage::Kind::Link)
            entry.OpenLink(message.link, message.sourceApplication);
        else if (message.kind == HandOverMessage::Kind::Push)
            entry.ReceivePush(message.payload);
    });

    HostTrace::Write(QStringLiteral("listening"));
    return app.exec();
}
