#pragma once

#include "platform/ui/ContentPage.h"
#include "platform/ui/Overlay.h"

#include <QList>
#include <QPointer>
#include <QString>

namespace penmark::ui {

// Pages shown over the application window's content, each in an Overlay
// that fills the window and keeps input from everything below it; the newest
// on top. The stack owns its pages and retires each one it removes. Used by
// PopupNavigation and ModalNavigation, one stack each.
class WindowPageStack
{
public:
    // `missingWindow`: the error text when there is no application window.
    // `transparent`: the page draws no background of its own (popups).
    WindowPageStack(QString missingWindow, bool transparent);

    // Shows `page` on top (takes ownership). Throws penmark::Error when no
    // Application window exists.
    void Push(ContentPage* page);
    // Removes the top page (nothing when none is shown); it is retired.
    void PopTop();
    // Removes `page` wherever it lies (the pages above it stay); nothing
    // when the stack does not hold it. It is retired.
    void Remove(ContentPage* page);
    // Bottom first.
    QList<ContentPage*> Pages();

private:
    struct Entry
    {
        QPointer<Overlay> host;
        QPointer<ContentPage> page;
    };
    void prune();
    void removeAt(qsizetype index);

    QString missingWindow;
    bool transparent;
    QList<Entry> entries;
};

} // namespace penmark::ui
