// The theme in the application's resources.
#include "ShellFixture.h"

#include "app/pages/Palette.h"
#include "app/shell/Theme.h"
#include "app/shell/ThemeTemplates.h"
#include "deployment/ShellTexts.h"
#include "platform/core/NotifyPropertyChanged.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace penmark;

namespace {

using ThemeResources = test::ShellTest;

// The dictionary answers for colours, styles, values and templates separately, so a key counts as
// present as soon as one kind holds it. The kind it was found under is not told.
bool contains(const ui::ResourceDictionary& resources, const QString& key)
{
    return resources.ContainsColor(key) || resources.ContainsStyle(key) || resources.ContainsValue(key) ||
           resources.ContainsTemplate(key);
}

TEST_F(ThemeResources, EveryEntryIsInTheApplicationResources)
{
    QStringList keys = Theme::EntryKeys();
    EXPECT_EQ(keys.size(), 36);
    // removeDuplicates() answers how many entries it took out, so 0 means that the 36 counted keys
    // are distinct. Without this check a key listed twice could make up for a missing one. It
    // edits the list, hence it comes after the count.
    EXPECT_EQ(keys.removeDuplicates(), 0);
    for (const QString& key : keys)
        EXPECT_TRUE(contains(app->Resources(), key)) << key.toStdString();
    EXPECT_EQ(app->Resources().Color(QStringLiteral("PrimaryColor")), QColor(0x08, 0x7E, 0x8B));
    EXPECT_EQ(app->Resources().Color(QStringLiteral("MediumGrayColor")), QColor(0x99, 0x99, 0x99));
}

// Every background the pages and the theme put text on carries it with at
// least the palette's minimum contrast: the pages' roles with the text
// colour each role takes, the theme colour (the log-in pages' band, the
// header card) with white.
TEST_F(ThemeResources, EveryBackgroundCarriesItsTextWithEnoughContrast)
{
    // The colours come straight from the palette; the name beside each is only printed when its
    // check fails.
    const std::pair<const char*, QColor> backgrounds[] = {
        {"AccentColor", Palette::AccentColor},       {"EntryActionColor", Palette::EntryActionColor},
        {"EntryColor", Palette::EntryColor},         {"HeaderColor", Palette::HeaderColor},
        {"HighlightColor", Palette::HighlightColor}, {"NormalColor", Palette::NormalColor},
        {"PanelColor", Palette::PanelColor},         {"SecondaryColor", Palette::SecondaryColor},
        {"SectionColor", Palette::SectionColor},     {"SurfaceColor", Palette::SurfaceColor},
    };
    for (const auto& [role, background] : backgrounds)
        EXPECT_GE(Palette::Contrast(background, Palette::TextOn(background)), Palette::MinimumContrast) << role;
    // The caption colour is a fixed text colour, not one TextOn() picks, so its pair with the
    // surface is measured directly.
    EXPECT_GE(Palette::Contrast(Palette::CaptionColor, Palette::SurfaceColor), Palette::MinimumContrast);
    EXPECT_GE(Palette::Contrast(app->Resources().Color(QStringLiteral("PrimaryColor")), Qt::white),
              Palette::MinimumContrast);
    // The measure itself: black on white is 21, a colour on itself 1.
    EXPECT_DOUBLE_EQ(Palette::Contrast(Qt::black, Qt::white), 21.0);
    EXPECT_DOUBLE_EQ(Palette::Contrast(Palette::PanelColor, Palette::PanelColor), 1.0);
}

TEST_F(ThemeResources, ConverterAnswersItsTextForTrueOnly)
{
    const auto converter = app->Resources().Value(QStringLiteral("BoolToTextConverter")).value<BoolToTextConverter>();
    EXPECT_EQ(converter.Convert(true), Theme::ConverterTrueText);
    EXPECT_EQ(converter.Convert(false), QStringLiteral(""));
    // An empty variant holds no bool at all and must give the same text as false.
    EXPECT_EQ(converter.Convert(QVariant()), QStringLiteral(""));
}

TEST_F(ThemeResources, StateButtonFollowsItsEnabledState)
{
    // The parent is on the stack and owns the layout and the button, so both go with it at the end
    // of the test.
    QWidget parent;
    auto* layout = new QVBoxLayout(&parent);
    auto* button = new QPushButton(QStringLiteral("Sign"), &parent);
    layout->addWidget(button);
    // Switched off before the style is applied, so the first look measured is the disabled one and
    // the later change has to come from the style following the button.
    button->setEnabled(false);
    ASSERT_TRUE(Theme::Apply(button, QStringLiteral("StateButtonStyle"), app->Resources()));
    parent.show();
    // Applies the style sheet now instead of at the first paint; size and palette are read right
    // after it.
    button->ensurePolished();

    EXPECT_EQ(button->size(), QSize(141, 41));
    EXPECT_EQ(button->palette().color(QPalette::Disabled, QPalette::Button), QColor(QStringLiteral("lightgray")));
    EXPECT_EQ(button->palette().color(QPalette::Disabled, QPalette::ButtonText), QColor(QStringLiteral("black")));

    // No polish or event loop turn follows: switching the button on must by itself change the size
    // from 141 x 41 to 140 x 40 and the colours with it. The one pixel of difference is what shows
    // that the size depends on the state.
    button->setEnabled(true);
    EXPECT_EQ(button->size(), QSize(140, 40));
    EXPECT_EQ(button->palette().color(QPalette::Active, QPalette::Button), QColor(QStringLiteral("darkcyan")));
    EXPECT_EQ(button->palette().color(QPalette::Active, QPalette::ButtonText), QColor(QStringLiteral("white")));
}

// An outline button looks off only while it is off: enabled, its text and
// border take the accent colour, never the grey of a disabled one.
TEST_F(ThemeResources, OutlineButtonsLookEnabledWhileEnabled)
{
    for (const QString& key : {QStringLiteral("OutlineButtonStyle"), QStringLiteral("NarrowOutlineButtonStyle"),
                              QStringLiteral("CaptureOutlineButtonStyle")}) {
        // A new parent for each key, so no style of an earlier round can reach this button.
        QWidget parent;
        auto* layout = new QVBoxLayout(&parent);
        auto* button = new QPushButton(QStringLiteral("Cancel"), &parent);
        layout->addWidget(button);
        ASSERT_TRUE(Theme::Apply(button, key, app->Resources())) << key.toStdString();
        parent.show();
        button->ensurePolished();
        EXPECT_EQ(button->palette().color(QPalette::Active, QPalette::ButtonText), QColor(QStringLiteral("darkcyan")))
            << key.toStdString();
        // The same button is switched off, which shows that the grey belongs to the disabled state
        // and not to the style as a whole.
        button->setEnabled(false);
        button->ensurePolished();
        EXPECT_EQ(button->palette().color(QPalette::Disabled, QPalette::ButtonText), QColor(QStringLiteral("gray")))
            << key.toStdString();
    }
}

TEST_F(ThemeResources, TheTwoNarrowButtonStylesLookAlike)
{
    const auto& resources = app->Resources();
    // Copies, not references, because replace() below edits the text in place and the dictionary's
    // own styles must stay as they are.
    QString narrow = resources.Style(QStringLiteral("NarrowOutlineButtonStyle"));
    QString capture = resources.Style(QStringLiteral("CaptureOutlineButtonStyle"));
    // Two absent styles would both be empty and compare as equal; this check rules that out.
    EXPECT_FALSE(narrow.isEmpty());
    // Each style may carry its own name in its text. With both names turned into X,
    // "NarrowOutlineButton" and "CaptureOutlineButton" both read "XButton", so whatever still
    // differs is a real difference in look.
    EXPECT_EQ(narrow.replace(QStringLiteral("NarrowOutline"), QStringLiteral("X")),
              capture.replace(QStringLiteral("CaptureOutline"), QStringLiteral("X")));
}

TEST_F(ThemeResources, StylesApplyOnlyToWidgetsOfTheirClass)
{
    QWidget parent;
    auto* layout = new QVBoxLayout(&parent);
    auto* title = new QLabel(QStringLiteral("Title"), &parent);
    layout->addWidget(title);
    ASSERT_TRUE(Theme::Apply(title, QStringLiteral("TitleLabelStyle"), app->Resources()));
    // An unknown key is answered with false and must leave the style applied before it in force:
    // the font checks below still expect the title's 20 pixels and bold.
    EXPECT_FALSE(Theme::Apply(title, QStringLiteral("NoSuchStyle"), app->Resources()));
    parent.show();
    title->ensurePolished();
    EXPECT_EQ(title->font().pixelSize(), 20);
    EXPECT_TRUE(title->font().bold());
    EXPECT_FALSE(title->wordWrap());
}

// A binding context with a title and a busy switch.
class CardModel : public NotifyPropertyChanged
{
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title)
    Q_PROPERTY(bool IsBusy READ IsBusy)

public:
    QString Title() const { return title; }
    bool IsBusy() const { return busy; }
    // The properties have no NOTIFY signal; a change is announced by name through
    // OnPropertyChanged(). The name must match the Q_PROPERTY exactly, and the value is stored
    // first because a listener reads it back through the property during the call.
    void SetTitle(const QString& value)
    {
        title = value;
        OnPropertyChanged(QStringLiteral("Title"));
    }
    void SetBusy(bool value)
    {
        busy = value;
        OnPropertyChanged(QStringLiteral("IsBusy"));
    }

private:
    QString title = QStringLiteral("Documents");
    bool busy = false;
};

TEST_F(ThemeResources, HeaderCardBodyLiesOverTheHeaderBottom)
{
    // Declared before the host, so it is destroyed after it and outlives the widgets bound to it.
    CardModel model;
    QWidget host;
    // The template is handed only the host, so the model reaches the card's labels through the
    // host's binding context.
    Theme::SetBindingContext(&host, &model);
    QWidget* card = app->Resources().CreateFromTemplate(ThemeTemplates::HeaderCardTemplate, &host);
    ASSERT_NE(card, nullptr);
    card->resize(300, 200);
    card->show();
    // Computes the geometry at once; the positions below are read without an event loop turn in
    // between.
    card->layout()->activate();

    auto* header = card->findChild<QWidget*>(QStringLiteral("HeaderCardHeader"));
    auto* body = card->findChild<QWidget*>(QStringLiteral("HeaderCardBody"));
    ASSERT_TRUE(header && body);
    // Measured from the card's inside (within its border).
    const QRect inside = card->contentsRect();
    // The header takes the full inner width but keeps its fixed height, whatever the 200 pixels of
    // the card leave over.
    EXPECT_EQ(header->geometry(), QRect(inside.topLeft(), QSize(inside.width(), ThemeTemplates::HeaderHeight)));
    EXPECT_EQ(body->y() - inside.y(), ThemeTemplates::BodyTop);
    EXPECT_EQ(body->width(), inside.width());
    // Drawn later, so on top of the header.
    EXPECT_GT(card->children().indexOf(body), card->children().indexOf(header));
    EXPECT_NE(Theme::ContentPresenter(card), nullptr);

    auto* title = card->findChild<QLabel*>(QStringLiteral("HeaderCardTitle"));
    EXPECT_EQ(title->text(), QStringLiteral("Documents"));
    // The label must show the new title as soon as the setter returns, with no event loop turn.
    model.SetTitle(QStringLiteral("Requests"));
    EXPECT_EQ(title->text(), QStringLiteral("Requests"));
}

TEST_F(ThemeResources, BusyOverlayFollowsTheBusyProperty)
{
    CardModel model;
    QWidget host;
    Theme::SetBindingContext(&host, &model);
    QWidget* root = app->Resources().CreateFromTemplate(ThemeTemplates::BusyOverlayTemplate, &host);
    auto* overlay = root->findChild<QWidget*>(deployment::BusyOverlayName);
    auto* indicator = root->findChild<QWidget*>(deployment::BusyIndicatorName);
    ASSERT_TRUE(overlay && indicator);
    // The host is never shown, so isVisible() would be false throughout. isHidden() tells the
    // overlay's own state, which is what the binding switches.
    EXPECT_TRUE(overlay->isHidden());
    model.SetBusy(true);
    EXPECT_FALSE(overlay->isHidden());
    EXPECT_FALSE(indicator->isHidden());
    model.SetBusy(false);
    EXPECT_TRUE(overlay->isHidden());

    // Each use builds its own tree.
    EXPECT_NE(app->Resources().CreateFromTemplate(ThemeTemplates::BusyOverlayTemplate, &host), root);
}

} // namespace

#include "ThemeTest.moc"
