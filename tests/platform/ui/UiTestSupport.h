#pragma once

#include "platform/core/NotifyPropertyChanged.h"
#include "platform/ui/Application.h"
#include "platform/ui/ContentPage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QString>

#include <memory>

namespace penmark::test {

// A view model with one text property that counts how often it was set and
// raises PropertyChanged on every set, even with an unchanged value.
class NameModel : public NotifyPropertyChanged
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)

public:
    QString Name() const { return name; }
    void SetName(const QString& value)
    {
        ++sets;
        name = value;
        OnPropertyChanged(QStringLiteral("Name"));
    }

    int sets = 0;

private:
    QString name;
};

// A page that records its appearing, disappearing and size notifications.
class RecordingPage : public ui::ContentPage
{
    Q_OBJECT

public:
    using ContentPage::ContentPage;
    QStringList events;
    QSize allocated;

protected:
    void OnAppearing() override { events << QStringLiteral("appearing"); }
    void OnDisappearing() override { events << QStringLiteral("disappearing"); }
    void OnSizeAllocated(int width, int height) override { allocated = QSize(width, height); }
};

// Runs deferred deletions now.
inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace penmark::test
