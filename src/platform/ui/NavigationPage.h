#pragma once

#include "platform/ui/ContentPage.h"

#include <QList>

class QAbstractButton;
class QLabel;
class QStackedWidget;

namespace penmark::ui {

// A page that holds a stack of pages and shows the top one under a
// navigation bar (back button and the top page's title). A page can hide the
// bar while it is on top (SetHasNavigationBar).
class NavigationPage : public ContentPage
{
    Q_OBJECT

public:
    // Takes ownership of `root`, the bottom page of the stack.
    explicit NavigationPage(ContentPage* root, QWidget* parent = nullptr);
    ~NavigationPage() override;

    // Puts `page` on top of the stack (takes ownership) and shows it.
    QCoro::Task<void> PushAsync(ContentPage* page);
    // Removes the top page; nothing happens when only the root is left.
    // The removed page is retired (deleted once no workflow runs on it).
    QCoro::Task<void> PopAsync();

    ContentPage* CurrentPage() const;
    ContentPage* RootPage() const;
    // Bottom first.
    QList<ContentPage*> NavigationStack() const;

    QWidget* NavigationBar() const;
    QAbstractButton* BackButton() const;

    // Whether the navigation bar shows while `page` is on top (default true).
    static void SetHasNavigationBar(ContentPage* page, bool visible);
    static bool HasNavigationBar(const ContentPage* page);

protected:
    void forwardAppearing(bool appearing) override;

private:
    void removeTop();
    void updateBar();

    QList<QPointer<ContentPage>> stack;
    QWidget* bar = nullptr;
    QAbstractButton* back = nullptr;
    QLabel* titleLabel = nullptr;
    QStackedWidget* pages = nullptr;
};

} // namespace penmark::ui
