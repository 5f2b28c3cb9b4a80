// What the signing pages take from the application theme exists there, and
// the texts they share with other pages are the same.
#include "app/pages/requests/DocumentPage.h"
#include "app/shell/App.h"
#include "app/shell/Theme.h"
#include "app/signing/SignatureCapturePage.h"
#include "app/signing/SigningPageLayout.h"
#include "app/signing/SigningStyle.h"
#include "platform/ui/Application.h"
#include "platform/ui/Frame.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace penmark;

TEST(SigningStyle, EveryStyleTheSigningPagesTakeIsInTheTheme)
{
    const QStringList themeKeys = Theme::EntryKeys();
    for (const QString& key : SigningStyle::Keys())
        EXPECT_TRUE(themeKeys.contains(key)) << key.toStdString();
}

TEST(SigningStyle, TextsSharedWithOtherPagesAreTheirs)
{
    EXPECT_EQ(SignatureCapturePage::DoneText, App::AlertButtonText);
    EXPECT_EQ(SigningPageLayout::BusyText, DocumentPage::BusyText);
}

TEST(SigningStyle, StylesComeThroughTheApplicationsResources)
{
    ui::Application app;
    Theme::Build(app.Resources());
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    auto* button = new QPushButton(QStringLiteral("Sign"));
    column->addWidget(button);
    auto* card = new ui::Frame;
    column->addWidget(card);
    auto* wrapped = new QLabel(QStringLiteral("a text long enough to wrap on a narrow page"));
    wrapped->setWordWrap(true);
    column->addWidget(wrapped);

    SigningStyle::Apply(button, SigningStyle::OutlineButtonStyle);
    SigningStyle::Apply(card, SigningStyle::CardStyle);
    SigningStyle::Apply(wrapped, SigningStyle::AcceptLabelStyle);

    EXPECT_EQ(button->property(Theme::StyleClassProperty).toString(), SigningStyle::OutlineButtonStyle);
    EXPECT_EQ(button->minimumSize(), QSize(140, 40)) << "the theme's sizes were not applied";
    // A card's width is a request: it gives way on a narrower page.
    EXPECT_EQ(card->WidthRequest(), 500);
    EXPECT_EQ(card->minimumWidth(), 0);
    EXPECT_EQ(column->itemAt(column->indexOf(card))->alignment(), Qt::AlignCenter) << "placement missing";
    page.resize(600, 400);
    page.show();
    const QImage drawn = card->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), QColor(Qt::white)) << "the card did not take the frame style";
    // Placed at its own width, a wrapping label would lose lines.
    EXPECT_EQ(column->itemAt(column->indexOf(wrapped))->alignment() & Qt::AlignHorizontal_Mask, Qt::Alignment());
}
