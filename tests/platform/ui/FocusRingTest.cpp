// The ring shows where the keyboard is when the keyboard moved it there.
#include "platform/ui/FocusRing.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace penmark::test {

namespace {

class FocusRingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        first = new QPushButton(QStringLiteral("First"), &window);
        box = new QCheckBox(QStringLiteral("Box"), &window);
        layout->addWidget(field);
        layout->addWidget(first);
        layout->addWidget(box);
        ring = new ui::FocusRing(&window);
        window.resize(300, 200);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([this] { return field->hasFocus(); }, 30000));
    }

    // The ring's frame holds the widget with room for the ring around it.
    void ExpectAround(QWidget* target)
    {
        ASSERT_EQ(ring->Target(), target);
        EXPECT_TRUE(ring->isVisible());
        const QRect targetRect(target->mapTo(&window, QPoint(0, 0)), target->size());
        const int outset = ui::FocusRing::Width + ui::FocusRing::Gap;
        EXPECT_EQ(ring->geometry(), targetRect.adjusted(-outset, -outset, outset, outset).intersected(window.rect()));
    }

    QWidget window;
    QLineEdit* field = nullptr;
    QPushButton* first = nullptr;
    QCheckBox* box = nullptr;
    ui::FocusRing* ring = nullptr;
};

} // namespace

TEST_F(FocusRingTest, TabShowsTheRingAroundEachControlAndAClickOrTheProgramHidesIt)
{
    EXPECT_FALSE(ring->isVisible()) << "focus the program gave shows no ring";

    QTest::keyClick(field, Qt::Key_Tab);
    ExpectAround(first);
    QTest::keyClick(first, Qt::Key_Tab);
    ExpectAround(box);
    QTest::keyClick(box, Qt::Key_Backtab);
    ExpectAround(first);

    // Back in the text field: it shows its focus itself.
    QTest::keyClick(first, Qt::Key_Backtab);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_FALSE(ring->isVisible());

    QTest::keyClick(field, Qt::Key_Tab);
    ExpectAround(first);
    box->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(ring->isVisible()) << "a click shows no ring";
    EXPECT_EQ(ring->Target(), nullptr);
}

TEST_F(FocusRingTest, TheRingFollowsItsControlAndGoesWithIt)
{
    QTest::keyClick(field, Qt::Key_Tab);
    ExpectAround(first);

    // The window grows: the layout moves and widens the button.
    window.resize(500, 400);
    EXPECT_TRUE(QTest::qWaitFor([this] { return first->width() > 400; }, 30000));
    ExpectAround(first);

    // Hidden, the button passes the focus on: the ring is never left around it.
    first->hide();
    EXPECT_NE(ring->Target(), first);
    if (ring->isVisible())
        ExpectAround(QApplication::focusWidget());
    first->show();

    first->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(ring->Target(), first);
    delete first;
    first = nullptr;
    EXPECT_FALSE(ring->isVisible());
    EXPECT_EQ(ring->Target(), nullptr);
}

} // namespace penmark::test
