// Every dialog and alert the application opens, opened the way the
// application opens it, on the screen this program was given (a phone's or a
// laptop's, see CMakeLists.txt): its frame lies inside the screen's available
// area, and so do all of its buttons and scroll bars, each of them reachable
// with the Tab key.
#include "app/foundation/ShareSheet.h"
#include "host/AppDataFiles.h"
#include "platform/ui/IAlertPresenter.h"
#include "platform/ui/MessageBoxAlertPresenter.h"
#include "support/RunTask.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace penmark;

namespace {

// What one shown dialog looked like.
struct Seen
{
    QString name; // "file: <title>" for a file dialog, "box: <title>" for any other
    QStringList faults;
    QStringList nameFilters;
    bool ownDialog = true; // a file dialog of Qt's own, not the desktop's
};

QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Watches for dialogs being shown. Each one is looked at once it is on the
// screen, then either a button with one of the `press` captions is clicked
// or it is closed with Escape's answer (reject).
class DialogWatch : public QObject
{
public:
    explicit DialogWatch(QStringList press)
        : m_press(std::move(press))
    {
        qApp->installEventFilter(this);
        // Only a broken run gets here: a dialog that never showed or never closed.
        m_guard.setSingleShot(true);
        m_guard.setInterval(test::WaitGuardMs);
        QObject::connect(&m_guard, &QTimer::timeout, this, [this] {
            m_timedOut = true;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
                    dialog->reject();
            }
        });
        m_guard.start();
    }
    ~DialogWatch() override { qApp->removeEventFilter(this); }

    QList<Seen> seen;
    bool TimedOut() const { return m_timedOut; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Show && dialog && dialog->isWindow()) {
            QPointer<QDialog> shown = dialog;
            QMetaObject::invokeMethod(
                this, [this, shown] { look(shown); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void look(QPointer<QDialog> dialog)
    {
        if (!dialog || !dialog->isVisible())
            return;
        // Looked at once it is on the screen and its layout has settled.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (!dialog)
            return;

        Seen seen;
        auto* files = qobject_cast<QFileDialog*>(dialog.data());
        seen.name = (files ? QStringLiteral("file: ") : QStringLiteral("box: ")) + dialog->windowTitle();
        if (files) {
            seen.nameFilters = files->nameFilters();
            seen.ownDialog = files->testOption(QFileDialog::DontUseNativeDialog);
        }
        const QRect available = dialog->screen()->availableGeometry();
        const QRect frame = dialog->frameGeometry();
        const QRect inside = dialog->geometry();
        if (!available.contains(frame))
            seen.faults << QStringLiteral("frame %1 outside %2").arg(describe(frame), describe(available));
        auto check = [&](QWidget* part, const QString& what) {
            const QRect at(part->mapToGlobal(QPoint(0, 0)), part->size());
            if (!available.contains(at) || !inside.contains(at))
                seen.faults << QStringLiteral("%1 at %2").arg(what, describe(at));
        };
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            if (!button->isVisible())
                continue;
            const QString what = QStringLiteral("button '%1'").arg(button->text().isEmpty() ? button->objectName()
                                                                                            : button->text());
            check(button, what);
            if (!(button->focusPolicy() & Qt::TabFocus))
                seen.faults << what + QStringLiteral(" not reached with Tab");
        }
        for (QScrollBar* bar : dialog->findChildren<QScrollBar*>()) {
            if (bar->isVisible())
                check(bar, QStringLiteral("scroll bar"));
        }
        this->seen << seen;

        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            if (button->isVisible() && m_press.contains(button->text())) {
                button->click();
                return;
            }
        }
        dialog->reject();
    }

    QStringList m_press;
    QTimer m_guard;
    bool m_timedOut = false;
};

QString lines(int count, const QString& line)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += line.arg(i) + u'\n';
    return text;
}

// An alert as a page shows it, over a window that fills the screen.
void showAlert(const ui::AlertRequest& request)
{
    auto window = std::make_unique<QWidget>();
    window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window->show();
    ui::MessageBoxAlertPresenter presenter;
    test::RunTask(presenter.ShowAlertAsync(window.get(), request));
}

class DialogsOnScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        // The file dialogs keep their state in the user's Qt settings: here in a
        // folder of the test's own.
        ASSERT_TRUE(settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    }

    QTemporaryDir settings;
};

} // namespace

TEST_F(DialogsOnScreen, EveryDialogFitsTheAvailableAreaWithItsButtons)
{
    const QString given = qEnvironmentVariable("PENMARK_TEST_SCREEN");
    const QSize size = QGuiApplication::primaryScreen()->availableGeometry().size();
    if (!given.isEmpty()) {
        ASSERT_EQ(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString(), given.toStdString());
    }

    const QString longMessage = lines(60, QStringLiteral("The server answered something long, paragraph %1."));
    const QString logs = lines(500, QStringLiteral("2024-05-01 10:00:%1 a log line that is much wider than "
                                                   "the screen of a phone, with the request's values"));
    struct Case
    {
        const char* name;
        std::function<void()> open;
        QStringList press; // captions clicked on the way
        QStringList expected;
    };
    const QStringList pdfFirst{QStringLiteral("PDF documents (*.pdf)"), QStringLiteral("All files (*)")};
    const Case cases[] = {
        {"alert",
         [] {
             showAlert({QStringLiteral("Sending failed"), QStringLiteral("The server cannot be reached."),
                        QStringLiteral("Try Again"), QStringLiteral("Close"), {}});
         },
         {},
         {QStringLiteral("box: Sending failed")}},
        {"alert whose buttons are wider than a phone side by side",
         [] {
             showAlert({QStringLiteral("Report"), QStringLiteral("Share it?"),
                        QStringLiteral("Share the report with the people who run the service"),
                        QStringLiteral("Close and keep the report on this device"), {}});
         },
         {},
         {QStringLiteral("box: Report")}},
        {"alert with a message longer than the screen",
         [&] { showAlert({QStringLiteral("Sending failed"), longMessage, std::nullopt, QStringLiteral("OK"), {}}); },
         {},
         {QStringLiteral("box: Sending failed")}},
        {"alert with a long detail (the log view)",
         [&] {
             showAlert({QStringLiteral("Log files"), QStringLiteral("Newest first."), QStringLiteral("Share Report"),
                        QStringLiteral("Close"), logs});
         },
         {},
         {QStringLiteral("box: Log files")}},
        {"share question", [] { ShareSheet::AskUser(QStringLiteral("Error report")); }, {},
         {QStringLiteral("box: Error report")}},
        {"save dialog", [] { ShareSheet::AskUser(QStringLiteral("Error report")); },
         {QStringLiteral("Save to File...")},
         {QStringLiteral("box: Error report"), QStringLiteral("file: Error report")}},
        {"document chooser", [] { test::RunTask(host::AppDataFiles().PickFileAsync()); }, {},
         {QStringLiteral("file: Choose a document")}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogWatch watch(c.press);
        c.open();
        ASSERT_FALSE(watch.TimedOut());
        QStringList names;
        for (const Seen& seen : watch.seen) {
            names << seen.name;
            EXPECT_TRUE(seen.faults.isEmpty()) << seen.name.toStdString() << " at " << size.width() << "x"
                                               << size.height() << ":\n  "
                                               << seen.faults.join(QStringLiteral("\n  ")).toStdString();
            if (seen.name.startsWith(QStringLiteral("file: "))) {
                EXPECT_TRUE(seen.ownDialog) << seen.name.toStdString();
            }
            if (seen.name == QStringLiteral("file: Choose a document")) {
                EXPECT_EQ(seen.nameFilters.join(QStringLiteral(" | ")).toStdString(),
                          pdfFirst.join(QStringLiteral(" | ")).toStdString());
            }
        }
        EXPECT_EQ(names.join(QStringLiteral(" | ")).toStdString(), c.expected.join(QStringLiteral(" | ")).toStdString());
    }
}
