#include "host/ApplicationMain.h"

#include "app/foundation/AppLog.h"
#include "app/shell/App.h"
#include "host/AppDelegate.h"
#include "host/Console.h"
#include "host/FirstPaintProbe.h"
#include "host/HandOverMessage.h"
#include "host/HostTrace.h"
#include "host/PlatformServices.h"
#include "host/SingleInstance.h"
#include "host/StartLock.h"
#include "platform/pdfview/PageViewModule.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace penmark::host {

namespace {

void bringToFront(QWidget& window)
{
    if (window.isMinimized())
        window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

int ApplicationMain(char* programName, const HandOverMessage& message, StartLock& lock)
{
    // Qt sees only the program name: every argument is ours and was checked before.
    int qtArgc = 1;
    char* qtArgv[] = {programName, nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setDesktopFileName(QStringLiteral("penmark"));

    // The start lock stays held while this process runs: no other penmark
    // starts on this data folder, also when the listener is gone.
    if (!lock.Held()) {
        PrintLine(stderr, QStringLiteral("penmark: the start lock is not held; this process does not start."));
        return 1;
    }
    SingleInstance instance;
    try {
        instance.Listen();
    } catch (const Error& error) {
        PrintLine(stderr, QStringLiteral("penmark: %1").arg(error.Message()));
        return 1;
    }

    // The file service must be known before the application object looks it
    // up; the launch registers it again. A failure here is not fatal.
    try {
        RegisterPlatformServices();
    } catch (const std::exception& error) {
        // No logger exists yet: standard error is the log here.
        PrintLine(stderr, QStringLiteral("penmark: the platform services could not be registered early: %1")
                              .arg(ErrorText(error)));
    }

    // The PDF view module, where the build installs it relative to this
    // executable; it is loaded when the first document is shown.
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    pdfview::PageViewModule::SetPath(
        QDir(QFileInfo(executable).path()).filePath(QStringLiteral(PENMARK_PDF_VIEW_MODULE)));

    AppDelegate delegate;
    if (!delegate.FinishedLaunching()) {
        PrintLine(stderr, QStringLiteral("penmark: the application could not start (see the log)."));
        return 1;
    }
    IHostEntry& entry = delegate;
    QWidget& window = *AppDelegate::Application()->Window();
    FirstPaintProbe::Watch(window);

    QObject::connect(&instance, &SingleInstance::ListenerWarning, &window, [](const QString& text) { AppLog::Warn(text); });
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

} // namespace penmark::host
