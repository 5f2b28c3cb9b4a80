/*
 * Builds a page from a bar above a stacked widget and keeps its own list of pages in step with
 * that widget. Pushing and popping change the list first, because the current page, the title and
 * the back button's visibility are all worked out from it. A page that comes to the top is told it
 * appears only while this page has itself appeared; forwardAppearing passes later changes on to
 * whichever page is then on top.
 */
#include "platform/ui/NavigationPage.h"

#include "platform/core/FireAndForget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace penmark::ui {

namespace {
// Dynamic property on a page that hides the bar while it is on top.
constexpr const char* hideBarProperty = "penmarkHidesNavigationBar";
// Caption of the back button.
const QString backCaption = QStringLiteral("\u2039 Back");
} // namespace

NavigationPage::NavigationPage(ContentPage* root, QWidget* parent)
    : ContentPage(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("NavigationBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 4, 6, 4);
    auto* backButton = new QToolButton(bar);
    backButton->setText(backCaption);
    backButton->setAutoRaise(true);
    back = backButton;
    titleLabel = new QLabel(bar);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setAlignment(Qt::AlignCenter);
    QFont font = titleLabel->font();
    font.setBold(true);
    titleLabel->setFont(font);
    row->addWidget(back);
    row->addWidget(titleLabel, 1);
    // Keeps the title centred against the back button.
    auto* balance = new QWidget(bar);
    balance->setFixedWidth(back->sizeHint().width());
    row->addWidget(balance);
    column->addWidget(bar);

    pages = new QStackedWidget(this);
    column->addWidget(pages, 1);

    connect(back, &QAbstractButton::clicked, this, [this] { StartTask(PopAsync(), QStringLiteral("navigate back")); });

    // No setCurrentWidget is needed here, since a QStackedWidget makes the first widget added to
    // it current. With a null root the stack stays empty and the title is blank.
    if (root) {
        stack.append(root);
        pages->addWidget(root);
        connect(root, &ContentPage::TitleChanged, this, &NavigationPage::updateBar);
    }
    updateBar();
}

NavigationPage::~NavigationPage() = default;

QCoro::Task<void> NavigationPage::PushAsync(ContentPage* page)
{
    if (!page || stack.contains(page))
        co_return;
    // Read before the append, which makes CurrentPage return the new page.
    ContentPage* previous = CurrentPage();
    stack.append(page);
    pages->addWidget(page);
    pages->setCurrentWidget(page);
    connect(page, &ContentPage::TitleChanged, this, &NavigationPage::updateBar);
    updateBar();
    if (IsAppeared()) {
        if (previous)
            previous->SendDisappearing();
        page->SendAppearing();
    }
    co_return;
}

QCoro::Task<void> NavigationPage::PopAsync()
{
    // With two pages one is removed and the root stays; with one page the call does nothing.
    if (stack.size() > 1)
        removeTop();
    co_return;
}

ContentPage* NavigationPage::CurrentPage() const
{
    // The result can be null even when the stack is not empty: the entries are guarded pointers,
    // which clear when their page is deleted elsewhere.
    return stack.isEmpty() ? nullptr : stack.last().data();
}

ContentPage* NavigationPage::RootPage() const
{
    return stack.isEmpty() ? nullptr : stack.first().data();
}

QList<ContentPage*> NavigationPage::NavigationStack() const
{
    QList<ContentPage*> result;
    for (const auto& page : stack) {
        if (page)
            result.append(page);
    }
    return result;
}

QWidget* NavigationPage::NavigationBar() const
{
    return bar;
}

QAbstractButton* NavigationPage::BackButton() const
{
    return back;
}

void NavigationPage::SetHasNavigationBar(ContentPage* page, bool visible)
{
    if (!page)
        return;
    // Stored inverted, so that a page that never had the property set reads as false and shows the
    // bar.
    page->setProperty(hideBarProperty, !visible);
    if (NavigationPage* navigation = page->Navigation())
        navigation->updateBar();
}

bool NavigationPage::HasNavigationBar(const ContentPage* page)
{
    return !page || !page->property(hideBarProperty).toBool();
}

void NavigationPage::forwardAppearing(bool appearing)
{
    if (ContentPage* page = CurrentPage())
        appearing ? page->SendAppearing() : page->SendDisappearing();
}

void NavigationPage::removeTop()
{
    // For a stack of root, A and B where A was already deleted, taking B and then trimming A
    // leaves the root as the current page.
    QPointer<ContentPage> top = stack.takeLast();
    // Drop pages that were deleted behind the stack's back.
    while (!stack.isEmpty() && !stack.last())
        stack.removeLast();
    if (ContentPage* below = CurrentPage())
        pages->setCurrentWidget(below);
    updateBar();
    if (top) {
        // Cuts the title connection, so a title change on the removed page no longer refreshes the
        // bar.
        disconnect(top, nullptr, this, nullptr);
        pages->removeWidget(top);
        // removeWidget leaves the page a child of the stacked widget, so it is moved to this page,
        // which keeps it owned until it is retired.
        top->setParent(this);
        top->hide();
        top->SendDisappearing();
    }
    if (IsAppeared()) {
        if (ContentPage* below = CurrentPage())
            below->SendAppearing();
    }
    // Comes last because retiring may delete the page, which still has to get its disappearing
    // call above.
    if (top)
        top->Retire();
}

void NavigationPage::updateBar()
{
    ContentPage* top = CurrentPage();
    titleLabel->setText(top ? top->Title() : QString());
    back->setVisible(stack.size() > 1);
    bar->setVisible(HasNavigationBar(top));
}

} // namespace penmark::ui
