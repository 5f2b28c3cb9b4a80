// The one-line label of long values.
#include "platform/ui/ElidedLabel.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace penmark::ui;

// Each case builds its own window, so no size or layout is left over from the case before. The
// label sits in a layout because the layout is what could pass the text's width on to the window.
TEST(ElidedLabel, ShowsOneLineCutToItsWidthWithTheWholeTextAsATip)
{
    const struct
    {
        const char* name;
        QString text;
        bool elided;
    } cases[] = {
        {"short", QStringLiteral("Lease contract"), false},
        {"long run", QString(5000, QLatin1Char('A')), true},
        {"markup and lines", QStringLiteral("<b>bold</b>\nsecond line ") + QString(300, QLatin1Char('x')), true},
    };
    for (const auto& c : cases) {
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        auto* label = new ElidedLabel(c.text);
        row->addWidget(label);
        window.resize(200, 40);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        // 5000 letters need far more than 200 pixels, so a minimum width taken from the text would
        // make the layout push the window wider.
        EXPECT_EQ(window.width(), 200) << c.name << ": the text widened the window";
        EXPECT_EQ(label->text(), c.text) << c.name;
        EXPECT_EQ(label->IsElided(), c.elided) << c.name;
        EXPECT_EQ(label->height(), label->fontMetrics().height()) << c.name << ": more than one line";
        // The shown text is measured with its ellipsis, so the mark itself has to fit inside the
        // label too.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->ShownText()), label->contentsRect().width()) << c.name;
        EXPECT_FALSE(label->ShownText().contains(QLatin1Char('\n'))) << c.name;
        if (c.elided) {
            EXPECT_TRUE(label->ShownText().endsWith(QStringLiteral("…"))) << c.name;
            // The tip holds the whole text as text, never as markup.
            EXPECT_TRUE(label->FullTextTip().contains(c.text.left(40).toHtmlEscaped())) << c.name;
            // In the markup case the first 40 characters are 24 of markup and words, line break
            // included, and 16 of the x run. The escaped form must be found and the raw tag must
            // not, or the tip would draw bold text instead of the characters.
            EXPECT_FALSE(label->FullTextTip().contains(QStringLiteral("<b>"))) << c.name;
        } else {
            EXPECT_EQ(label->ShownText(), c.text) << c.name;
            EXPECT_TRUE(label->FullTextTip().isEmpty()) << c.name;
        }
    }
}

TEST(ElidedLabel, HoverShowsTheWholeText)
{
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* label = new ElidedLabel(QString(300, QLatin1Char('x')));
    row->addWidget(label);
    window.resize(200, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The event is sent straight to the label, so the test neither moves the pointer nor waits for
    // the hover delay.
    QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(label, &hover);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), label->FullTextTip());
    // The tip belongs to the application, not to this label, so it is taken down before other
    // tests run.
    QToolTip::hideText();
}

TEST(ElidedLabel, GivenItsSizeHintShowsTheWholeText)
{
    // Texts whose widths fall between whole pixels.
    const QString texts[] = {QStringLiteral("demo"), QStringLiteral("Demo services"), QStringLiteral("DEMO-ITEM-1"),
                             QStringLiteral("Sent to the server"), QStringLiteral("Jane Example"),
                             QStringLiteral("2026-12-17 16:59"), QStringLiteral("Demo service contract")};
    for (const QString& text : texts) {
        QWidget window;
        auto* label = new ElidedLabel(text, &window);
        // The label gets exactly the width it asks for. If a text of 30.4 pixels were reported as
        // 30, it would be cut in the very space it requested.
        label->resize(label->sizeHint());
        // Compared as std::string so that a failure prints readable text.
        EXPECT_EQ(label->ShownText().toStdString(), text.toStdString());
        EXPECT_FALSE(label->IsElided()) << text.toStdString();
    }
}
