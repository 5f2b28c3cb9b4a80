/*
 * Checks the layout classes and input helpers by giving widgets known sizes and comparing the
 * resulting geometry with numbers worked out by hand. Many tests call setGeometry or activate
 * directly, so the layout runs at once and needs neither a visible window nor the event loop.
 * Where visibility or input matters, the page is shown first, and ForceLayout settles nested
 * layouts before positions are read. Margins and spacing are set to zero where they would
 * otherwise add style-dependent pixels to the expected values.
 */
#include "platform/ui/AbsoluteLayout.h"
#include "platform/ui/Command.h"
#include "platform/ui/FlexLayout.h"
#include "platform/ui/Frame.h"
#include "platform/ui/GridLength.h"
#include "platform/ui/LayoutPass.h"
#include "platform/ui/MarginBox.h"
#include "platform/ui/StackLayout.h"
#include "platform/ui/TapGestureRecognizer.h"

#include "platform/core/Error.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace penmark;
using namespace penmark::ui;

namespace {

// A widget with a fixed preferred size.
QWidget* box(QWidget* parent, int width, int height)
{
    auto* widget = new QWidget(parent);
    // A fixed size sets both minimum and maximum, so a layout can move the box but not stretch it.
    // The parent may be null if a layout adopts the box later.
    widget->setFixedSize(width, height);
    return widget;
}

} // namespace

TEST(GridLength, ParsesTheTextForms)
{
    struct Case
    {
        const char* text;
        GridLength expected;
    };
    const Case cases[] = {
        {"Auto", GridLength::Auto()},        {"auto", GridLength::Auto()},
        {"*", GridLength::Star(1)},          {"2*", GridLength::Star(2)},
        {" 0.5* ", GridLength::Star(0.5)},   {"120", GridLength::Absolute(120)},
        {"12.5", GridLength::Absolute(12.5)}, {"0", GridLength::Absolute(0)},
    };
    // The word Auto is read in either case, spaces around a value are dropped, and a bare star
    // counts as a weight of 1.
    for (const Case& c : cases)
        EXPECT_EQ(GridLength::Parse(QString::fromLatin1(c.text)), c.expected) << c.text;

    // The texts nan and inf are worth their own cases because QString's conversion to double
    // accepts them as numbers. A negative length, a comma as decimal point and a unit are refused
    // as well.
    for (const char* bad : {"", "abc", "-5", "2**", "*2", "1,5", "12px", "nan", "inf"})
        EXPECT_THROW(GridLength::Parse(QString::fromLatin1(bad)), Error) << bad;

    // The spaces after the first comma show that each part of the list may carry its own padding.
    EXPECT_EQ(GridLength::ParseList(QStringLiteral("Auto, *,120")),
              (QList<GridLength>{GridLength::Auto(), GridLength::Star(1), GridLength::Absolute(120)}));
}

TEST(GridLength, AppliesToAGrid)
{
    // Columns "Auto, *, 2*, 50" in 400 pixels: the stars share what the auto
    // and fixed columns leave, one to two.
    QWidget host;
    auto* grid = new QGridLayout(&host);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    QWidget* autoCell = box(&host, 40, 20);
    auto* one = new QWidget(&host);
    auto* two = new QWidget(&host);
    // The text wants more than 50 pixels, so the column's fixed width has to win over the label's
    // preferred one.
    auto* fixed = new QLabel(QStringLiteral("a much longer text than fifty pixels"), &host);
    grid->addWidget(autoCell, 0, 0);
    grid->addWidget(one, 0, 1);
    grid->addWidget(two, 0, 2);
    grid->addWidget(fixed, 0, 3);
    ApplyColumnDefinitions(grid, GridLength::ParseList(QStringLiteral("Auto,*,2*,50")));
    host.resize(400, 20);
    // Lays the grid out now. The host is never shown, so no event would do it.
    grid->activate();

    EXPECT_EQ(autoCell->width(), 40);
    EXPECT_EQ(fixed->width(), 50);
    // 400 less 40 for the auto column and 50 for the fixed one leaves 310. Split one to two, that
    // is about 103 and 207, and the tolerance below absorbs the rounding to whole pixels.
    EXPECT_EQ(one->width() + two->width(), 310);
    EXPECT_NEAR(two->width(), 2 * one->width(), 2);
}

TEST(FlexLayout, WrapsItemsThatDoNotFit)
{
    QWidget host;
    auto* flex = new FlexLayout(&host);
    flex->SetWrap(true);
    flex->setSpacing(10);
    QList<QWidget*> items;
    for (int i = 0; i < 4; ++i) {
        items << box(&host, 100, 30);
        flex->AddWidget(items.last());
    }
    host.resize(330, 200);
    flex->setGeometry(host.rect());

    // Three fit in 330 (100 + 10 + 100 + 10 + 100); the fourth starts line two.
    EXPECT_EQ(items[0]->geometry(), QRect(0, 0, 100, 30));
    EXPECT_EQ(items[2]->geometry(), QRect(220, 0, 100, 30));
    EXPECT_EQ(items[3]->geometry(), QRect(0, 40, 100, 30));
    // Four boxes of 100 with three gaps of 10 need 430 pixels. At 330 they take two lines, 30 + 10
    // + 30 = 70. At 1000 they fit on one line of 30. At 100 each has its own line, 4 * 30 + 3 * 10
    // = 150.
    EXPECT_EQ(flex->heightForWidth(330), 70);
    EXPECT_EQ(flex->heightForWidth(1000), 30);
    EXPECT_EQ(flex->heightForWidth(100), 150);

    // The host was never shown, so none of the boxes is visible on screen. Only the box hidden by
    // an explicit call may drop out of the layout, and the fourth then moves up into the third
    // place of line one.
    items[1]->hide();
    flex->setGeometry(host.rect());
    EXPECT_EQ(items[3]->geometry(), QRect(220, 0, 100, 30)) << "hidden items take no room";
}

TEST(FlexLayout, GrowFactorsShareTheFreeSpace)
{
    QWidget host;
    auto* flex = new FlexLayout(&host);
    auto* fixed = new QPushButton(QStringLiteral("fixed"), &host);
    auto* one = new QLabel(QStringLiteral("x"), &host);
    auto* three = new QLabel(QStringLiteral("x"), &host);
    flex->AddWidget(fixed);
    flex->AddWidget(one, 1);
    flex->AddWidget(three, 3);
    // What is left of 500 once each item has its preferred width. Factors 1 and 3 split it into
    // quarters, one for the first label and three for the second, while the button with no factor
    // keeps its own width.
    const int rest = 500 - fixed->sizeHint().width() - one->sizeHint().width() - three->sizeHint().width();
    host.resize(500, 40);
    flex->setGeometry(host.rect());

    EXPECT_EQ(fixed->width(), fixed->sizeHint().width());
    EXPECT_NEAR(one->width() - one->sizeHint().width(), rest / 4.0, 1);
    EXPECT_NEAR(three->width() - three->sizeHint().width(), rest * 3 / 4.0, 1);
    // QRect::right() is the last pixel inside, so 499 means that the items fill the 500 pixels
    // with no rounding remainder left at the end.
    EXPECT_EQ(three->geometry().right(), 499);
    EXPECT_EQ(one->height(), 40) << "items stretch across a single line";
}

TEST(FlexLayout, JustifiesWhenNothingGrows)
{
    struct Case
    {
        FlexLayout::Justify justify;
        int firstX, secondX;
    };
    // Two 100-wide items in 400: 200 free.
    const Case cases[] = {
        {FlexLayout::Justify::Start, 0, 100},         {FlexLayout::Justify::Center, 100, 200},
        {FlexLayout::Justify::End, 200, 300},         {FlexLayout::Justify::SpaceBetween, 0, 300},
        {FlexLayout::Justify::SpaceAround, 50, 250},  {FlexLayout::Justify::SpaceEvenly, 66, 232},
    };
    // SpaceAround gives each item 100 of the 200 free pixels, half on either side: the first
    // starts at 50 and the second at 50 + 100 + 100 = 250. SpaceEvenly makes three equal gaps of
    // 200 / 3, cut to 66, so the items start at 66 and 66 + 100 + 66 = 232.
    for (const Case& c : cases) {
        QWidget host;
        auto* flex = new FlexLayout(&host);
        QWidget* first = box(&host, 100, 20);
        QWidget* second = box(&host, 100, 20);
        flex->AddWidget(first);
        flex->AddWidget(second);
        flex->SetJustifyContent(c.justify);
        flex->setGeometry(QRect(0, 0, 400, 20));
        // The cast prints the number of the failing Justify value.
        EXPECT_EQ(first->x(), c.firstX) << static_cast<int>(c.justify);
        EXPECT_EQ(second->x(), c.secondX) << static_cast<int>(c.justify);
    }
}

TEST(AbsoluteLayout, PlacesProportionalAndFixedBounds)
{
    struct Case
    {
        QRectF bounds;
        AbsoluteLayout::Flags flags;
        QRect expected;
    };
    const QSize hint(80, 40);
    const QRect area(0, 0, 400, 300);
    // Given as a width or height, this value stands for the widget's own preferred size, here
    // taken from the hint of 80 x 40.
    const double A = AbsoluteLayout::AutoSize;
    const Case cases[] = {
        // centred at its natural size
        {QRectF(0.5, 0.5, A, A), AbsoluteLayout::PositionProportional, QRect(160, 130, 80, 40)},
        // covering the whole area
        {QRectF(0, 0, 1, 1), AbsoluteLayout::All, QRect(0, 0, 400, 300)},
        // centred horizontally at the top, 300 wide, natural height
        {QRectF(0.5, 0, 300, A), AbsoluteLayout::PositionProportional, QRect(50, 0, 300, 40)},
        // fixed pixels
        {QRectF(10, 350 - 300, 130, 40), AbsoluteLayout::None, QRect(10, 50, 130, 40)},
        // flush right and bottom
        {QRectF(1, 1, A, A), AbsoluteLayout::PositionProportional, QRect(320, 260, 80, 40)},
    };
    // A proportional position is a share of the room left over, not of the whole area. With 0.5
    // the hint lands at (400 - 80) / 2 = 160 and (300 - 40) / 2 = 130. With 1 it lands at 320 and
    // 260, so it touches the far edges without leaving the area.
    for (const Case& c : cases)
        EXPECT_EQ(AbsoluteLayout::Place(c.bounds, c.flags, hint, area), c.expected);

    // The same rule through a real layout, where the size comes from the button's own hint instead
    // of a given one.
    QWidget host;
    auto* layout = new AbsoluteLayout(&host);
    auto* card = new QPushButton(QStringLiteral("card"), &host);
    layout->AddWidget(card, QRectF(0.5, 0.5, A, A), AbsoluteLayout::PositionProportional);
    layout->setGeometry(QRect(0, 0, 400, 300));
    EXPECT_EQ(card->size(), card->sizeHint());
    EXPECT_EQ(card->geometry().center(), QRect(0, 0, 400, 300).center());
}

TEST(TapGestureRecognizer, ATapOnTheRowOrItsLabelRunsTheCommand)
{
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* label = new QLabel(QStringLiteral("accept"), &row);
    auto* button = new QPushButton(QStringLiteral("other"), &row);
    layout->addWidget(label);
    layout->addWidget(button);
    row.resize(300, 50);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));

    int runs = 0;
    QVariant seen;
    // Counts the runs and keeps the last parameter, so the checks below can tell a missed tap from
    // a repeated one.
    Command command([&](const QVariant& parameter) {
        ++runs;
        seen = parameter;
    });
    auto* tap = new TapGestureRecognizer(&row);
    tap->SetCommand(&command, QStringLiteral("param"));

    // The mouse event goes to the label, not to the row that carries the recognizer, and must
    // still count as a tap on the row.
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, QVariant(QStringLiteral("param")));
    // A point close to the row's corner, sent to the row itself, covers the area outside its
    // children.
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(295, 45));
    EXPECT_EQ(runs, 2);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 2) << "a button inside the row keeps its own click";
    QTest::mouseClick(label, Qt::RightButton);
    EXPECT_EQ(runs, 2);
    // From the keyboard: the row takes the focus, and Space or Enter taps it.
    EXPECT_NE(row.focusPolicy() & Qt::TabFocus, 0);
    QTest::keyClick(&row, Qt::Key_Space);
    QTest::keyClick(&row, Qt::Key_Return);
    EXPECT_EQ(runs, 4);
    QTest::keyClick(&row, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(runs, 4) << "only the plain key taps";
    // Disabling the row disables its children with it, so both the click on the label and the key
    // are refused.
    row.setEnabled(false);
    QTest::mouseClick(label, Qt::LeftButton);
    QTest::keyClick(&row, Qt::Key_Space);
    EXPECT_EQ(runs, 4) << "a disabled row is not tappable";
}

TEST(Command, ButtonFollowsCanExecute)
{
    bool allowed = false;
    int runs = 0;
    // Both functions capture by reference, so the command reads the current value of allowed
    // whenever it asks.
    Command command([&](const QVariant&) { ++runs; }, [&](const QVariant&) { return allowed; });
    QPushButton button;
    Command::BindButton(&button, &command);
    EXPECT_FALSE(button.isEnabled());
    allowed = true;
    // The command cannot notice that the captured flag changed. This call makes the bound button
    // ask again, and without it the button would stay disabled.
    command.ChangeCanExecute();
    EXPECT_TRUE(button.isEnabled());
    // QPushButton::click() does nothing on a disabled button, so the count also depends on the
    // button having been enabled.
    button.click();
    EXPECT_EQ(runs, 1);
}

TEST(ForceLayout, AppliesVisibilityChangesAtOnce)
{
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The boxes sit in a panel with a layout of its own, one level below the page, so redoing only
    // the page's layout would not move them.
    auto* panel = new QWidget(&page);
    auto* inner = new QVBoxLayout(panel);
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    QWidget* top = box(panel, 100, 50);
    QWidget* bottom = box(panel, 100, 50);
    inner->addWidget(top);
    inner->addWidget(bottom);
    column->addWidget(panel);
    column->addStretch(1);
    page.resize(100, 300);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ASSERT_EQ(bottom->y(), 50);

    // Hiding a widget normally leaves the new layout to a posted event. No events are processed
    // between here and the check, so ForceLayout has to do the work in both layouts itself.
    top->hide();
    ForceLayout(&page);
    EXPECT_EQ(bottom->y(), 0) << "the inner layout was not redone before the next event-loop turn";
}

// A widget that prefers 40 x 30 and may grow.
class Preferring : public QWidget
{
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {40, 30}; }
};

// Two children in a 300 x 200 stack: what their options do on the stack's
// axis (expanding or not) and across it (placement), and that the options
// apply to the new axes when the orientation changes.
TEST(StackLayout, PlacesChildrenByTheirOptions)
{
    using A = LayoutOptions::Alignment;
    // Both values fill the space across the stack. They differ only in whether the child also
    // claims a share of the free room along it.
    const LayoutOptions fill{A::Fill, false};
    const LayoutOptions expand{A::Fill, true};
    struct Case
    {
        const char* name;
        Qt::Orientation orientation;
        LayoutOptions firstH, firstV, secondH, secondV;
        QRect first, second;
        // The second child asks for all the room it can get (size policy).
        bool secondGreedy = false;
    };
    // In the row whose second child expands, the first keeps 40 and the second's share is the
    // other 260, running from 40 to 300. Aligned to the end at its own width of 40, it starts at
    // 260. Centred across a height of 200, a child 30 high starts at (200 - 30) / 2 = 85.
    const Case cases[] = {
        {"row, nothing expands: packed at the start", Qt::Horizontal, fill, fill, fill, fill,
         {0, 0, 40, 200}, {40, 0, 40, 200}},
        {"row, both expand: equal shares", Qt::Horizontal, expand, fill, expand, fill,
         {0, 0, 150, 200}, {150, 0, 150, 200}},
        {"row, a child that only asks for room does not get it", Qt::Horizontal, fill, fill, fill, fill,
         {0, 0, 40, 200}, {40, 0, 40, 200}, true},
        {"row, the second expands and sits at the end of its share", Qt::Horizontal, fill, fill, {A::End, true}, fill,
         {0, 0, 40, 200}, {260, 0, 40, 200}},
        {"row, the first centred across", Qt::Horizontal, fill, {A::Center, false}, fill, fill,
         {0, 85, 40, 30}, {40, 0, 40, 200}},
        {"column, both expand: stacked halves", Qt::Vertical, fill, expand, fill, expand,
         {0, 0, 300, 100}, {0, 100, 300, 100}},
        {"column, the first at the start across", Qt::Vertical, {A::Start, false}, fill, fill, fill,
         {0, 0, 40, 30}, {0, 30, 300, 30}},
        {"column, horizontal expansion does nothing on its axis", Qt::Vertical, expand, fill, expand, fill,
         {0, 0, 300, 30}, {0, 30, 300, 30}},
    };
    for (const Case& c : cases) {
        QWidget parent;
        auto* layout = new StackLayout(Qt::Horizontal, &parent);
        auto* first = new Preferring(&parent);
        auto* second = new Preferring(&parent);
        // An Expanding policy makes a plain QBoxLayout hand over the free room. Here only the
        // layout options may decide that, so the expected places are the same as without it.
        if (c.secondGreedy)
            second->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->AddWidget(first, c.firstH, c.firstV);
        layout->AddWidget(second, c.secondH, c.secondV);
        // The stack starts as a row and turns only after the children are added. The column cases
        // therefore fail if the options were resolved once, when each child was added.
        layout->SetOrientation(c.orientation);
        layout->setGeometry(QRect(0, 0, 300, 200));
        EXPECT_EQ(first->geometry(), c.first) << c.name;
        EXPECT_EQ(second->geometry(), c.second) << c.name;
    }
}

TEST(Frame, SizeRequestsAreTakenWhenThereIsRoomAndGivenUpWhenNot)
{
    // One page is wider than the requested 750 and one is narrower, so the frame ends up at 750
    // and at 390.
    for (const int pageWidth : {1000, 390}) {
        QWidget page;
        auto* column = new QVBoxLayout(&page);
        column->setContentsMargins(0, 0, 0, 0);
        auto* frame = new Frame;
        frame->SetContent(new QLabel(QStringLiteral("content")));
        frame->SetWidthRequest(750);
        frame->SetHeightRequest(300);
        // The column takes ownership of the frame for the page. With an alignment, a box layout
        // gives the widget no more than its preferred size instead of stretching it over the whole
        // column.
        column->addWidget(frame, 0, Qt::AlignCenter);
        page.resize(pageWidth, 800);
        page.show();
        ForceLayout(&page);

        EXPECT_EQ(frame->width(), std::min(750, pageWidth)) << pageWidth;
        EXPECT_EQ(frame->height(), 300) << pageWidth;
        EXPECT_EQ(frame->Content()->geometry().topLeft(), QPoint(Frame::DefaultPadding, Frame::DefaultPadding));
    }
}

TEST(MarginBox, HidingTheWidgetGivesItsMarginBack)
{
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* button = new QPushButton(QStringLiteral("kept apart"));
    button->setFixedHeight(40);
    auto* margined = new MarginBox(button, QMargins(10, 10, 10, 10));
    column->addWidget(margined);
    auto* below = box(nullptr, 50, 20);
    column->addWidget(below);
    column->addStretch(1);
    page.resize(200, 300);
    page.show();
    ForceLayout(&page);
    EXPECT_EQ(button->geometry().topLeft(), QPoint(10, 10));
    // The button's 40 pixels plus a margin of 10 above and below.
    EXPECT_EQ(below->y(), 60);

    button->hide();
    ForceLayout(&page);
    // The box has to hide along with its button. If it stayed, its margins would still hold 20
    // pixels open above the next widget.
    EXPECT_TRUE(margined->isHidden());
    EXPECT_EQ(below->y(), 0);

    button->show();
    ForceLayout(&page);
    // A widget is visible only if its ancestors are, so this also proves that the box came back
    // when just the button was shown.
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(below->y(), 60);
}
