// Preloaded into the demo smoke's penmark (LD_PRELOAD), this presses what a
// person presses on the way from the document list to the signing-request
// form, where the smoke has no person: once the document list page shows,
// its Back; once the root page offers New request, that button; once the
// form shows, a line "request form shown" goes to the file that
// PENMARK_DEMO_PRESSER_OUT names. Without that variable it does nothing.
// It polls the widgets and never waits a fixed time.
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace {

// A button of that name, shown and on, on a shown page of that name.
QPushButton* shownButton(const char* page, const char* button)
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->objectName() != QLatin1String(page) || !widget->isVisible())
            continue;
        for (QPushButton* candidate : widget->findChildren<QPushButton*>(QLatin1String(button)))
            if (candidate->isVisible() && candidate->isEnabled())
                return candidate;
    }
    return nullptr;
}

bool pageShown(const char* page)
{
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String(page) && widget->isVisible())
            return true;
    return false;
}

void startPressing()
{
    const QString out = qEnvironmentVariable("PENMARK_DEMO_PRESSER_OUT");
    if (out.isEmpty() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    auto* timer = new QTimer(QCoreApplication::instance());
    auto step = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, step, out] {
        if (*step == 0) {
            if (QPushButton* back = shownButton("DocumentListPage", "BackButton")) {
                back->click();
                *step = 1;
            }
        } else if (*step == 1) {
            if (QPushButton* newRequest = shownButton("DocumentPage", "NewRequestButton")) {
                newRequest->click();
                *step = 2;
            }
        } else if (pageShown("SigningRequestFormPage")) {
            QFile file(out);
            if (file.open(QIODevice::WriteOnly | QIODevice::Append))
                file.write("request form shown\n");
            timer->stop();
        }
    });
    timer->start(100);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startPressing)
