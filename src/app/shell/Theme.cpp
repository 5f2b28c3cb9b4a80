/*
 * Defines the look of the application and puts it on widgets. One table of keyed styles feeds
 * everything: Build writes each style's rules into the resource dictionary, with its size and
 * placement under keys derived from the style's own, and WindowStyleSheet joins the rules into one
 * sheet for the window. Apply then marks a widget with a style key, which the selectors match, and
 * sets by code the size and placement that the rules leave out. Build must therefore run before
 * the other two are of use.
 */
#include "app/shell/Theme.h"

#include "app/shell/ThemeTemplates.h"
#include "platform/core/NotifyPropertyChanged.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QLayout>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <vector>

namespace penmark {

// The "implicit:" start is more than a label: Apply refuses keys that begin with it, because these
// rules match by class and need no mark on the widget.
const QString Theme::ImplicitNavigationPageStyle = QStringLiteral("implicit:NavigationPage");
const QString Theme::ImplicitPageStyle = QStringLiteral("implicit:ListView");
const QString Theme::ConverterTrueText = QStringLiteral("Send request");

namespace {

// The named values of the theme. One name stands for one value everywhere.
namespace named {
// These are style-sheet colour words, separate from the colours Build stores under resource names.
// The keyed styles use darkcyan, for instance, while PrimaryColor is set to 087E8B, so changing
// one leaves the other as it was.
const QString colorA = QStringLiteral("black");
const QString colorB = QStringLiteral("white");
const QString colorC = QStringLiteral("gray");
const QString colorD = QStringLiteral("darkcyan");
const QString colorE = QStringLiteral("lightgray");
const QString colorF = QStringLiteral("transparent");
const QString colorG = QStringLiteral("whitesmoke");

constexpr int sizeA = 14;
constexpr int sizeB = 13;
constexpr int sizeC = 16;
constexpr int sizeD = 20;
constexpr int sizeE = 18;
constexpr int sizeF = 12;

const QString attributesA = QStringLiteral("font-weight: bold;");
const QString attributesB = QStringLiteral("font-weight: normal;");

// Placement in the parent, horizontal and vertical forms (0 = fill).
enum class Placement { Start, Center, End, Fill };
// Several names share one value but are used on different axes; a changed value affects each style
// that uses that name.
constexpr Placement placementA = Placement::Start;
constexpr Placement placementB = Placement::Center;
constexpr Placement placementC = Placement::Center;
constexpr Placement placementD = Placement::End;
constexpr Placement placementE = Placement::Start;

// Text alignment A is the start, B the centre (the name of placement C).
const QString alignmentAHorizontal = QStringLiteral("AlignLeft");
const QString alignmentAVertical = QStringLiteral("AlignTop");
} // namespace named

using named::Placement;

// One axis only; callers join the two with |. Start across and Center down give AlignLeft |
// AlignVCenter, which is 1 + 128 = 129 as the stored number.
Qt::Alignment horizontal(Placement placement)
{
    switch (placement) {
    case Placement::Start: return Qt::AlignLeft;
    case Placement::Center: return Qt::AlignHCenter;
    case Placement::End: return Qt::AlignRight;
    case Placement::Fill: break;
    }
    // No flag at all, which a Qt layout takes as filling the cell on this axis.
    return {};
}

Qt::Alignment vertical(Placement placement)
{
    switch (placement) {
    case Placement::Start: return Qt::AlignTop;
    case Placement::Center: return Qt::AlignVCenter;
    case Placement::End: return Qt::AlignBottom;
    case Placement::Fill: break;
    }
    return {};
}

// Style-sheet declarations.
QString bg(const QString& color) { return QStringLiteral("background-color: %1;").arg(color); }
QString fg(const QString& color) { return QStringLiteral("color: %1;").arg(color); }
// Sets the border style as well as the colour. Qt draws no border without a style, so a width
// alone would show nothing.
QString borderColor(const QString& color) { return QStringLiteral("border-style: solid; border-color: %1;").arg(color); }
QString borderWidth(int width) { return QStringLiteral("border-width: %1px;").arg(width); }
QString radius(int value) { return QStringLiteral("border-radius: %1px;").arg(value); }
QString fontSize(int px) { return QStringLiteral("font-size: %1px;").arg(px); }
// Takes left, top, right, bottom, but the style sheet wants top, right, bottom, left. So
// padding(10, 0, 10, 0) gives "padding: 0px 10px 0px 10px;", that is 10 at the sides.
QString padding(int l, int t, int r, int b)
{
    return QStringLiteral("padding: %1px %2px %3px %4px;").arg(t).arg(r).arg(b).arg(l);
}
// Same argument order and the same reordering as padding.
QString margin(int l, int t, int r, int b)
{
    return QStringLiteral("margin: %1px %2px %3px %4px;").arg(t).arg(r).arg(b).arg(l);
}
// A qproperty- declaration sets the label's own Qt property when the widget is polished. It is not
// evaluated again on a change of state, so it belongs in the plain declarations and not in the
// state rules.
QString textAlign1A() { return QStringLiteral("qproperty-alignment: '%1';").arg(named::alignmentAHorizontal); }
QString textAlignBothA()
{
    return QStringLiteral("qproperty-alignment: '%1 | %2';").arg(named::alignmentAHorizontal, named::alignmentAVertical);
}
QString noWrap() { return QStringLiteral("qproperty-wordWrap: false;"); }

// One keyed style; members left out of an initialiser are not set.
struct StyleDef
{
    // Used three ways: as the dictionary key, as the value the selector looks for on the widget,
    // and as the stem of the size and placement keys. It has to be unique.
    QString key{};
    // Exact widget class the style is for (derived classes are not styled).
    QString type{};
    // Rules for both states. When empty, no such rule is written.
    QString declarations{};
    // The enabled-state trigger: rules for the disabled and the enabled state.
    QString disabled{};
    QString enabled{};
    // Requested size (-1: not set), and per state for the trigger.
    QSize size{-1, -1};
    // Used together with enabledSize: if either is set, Apply attaches a trigger that switches
    // between them.
    QSize disabledSize{-1, -1};
    QSize enabledSize{-1, -1};
    // Zero means that the style has no say, and the alignment in the parent's layout is left
    // alone.
    Qt::Alignment placement{};
};

const QString button = QStringLiteral("QPushButton");
const QString label = QStringLiteral("QLabel");
const QString frame = QStringLiteral("QFrame");
const QString box = QStringLiteral("QFrame");
const QString entry = QStringLiteral("QLineEdit");
const QString fixedWidthType = QStringLiteral("QComboBox");

// Builds the whole table anew on each call. Its order is the order of the rules in the window's
// sheet, and a style added here reaches EntryKeys and Build without further changes.
std::vector<StyleDef> keyedStyles()
{
    using namespace named;
    // Outline buttons are grey only while they are off: an enabled one takes
    // the accent colour, so that it does not look disabled.
    const QString narrowOutline = bg(colorB) + fontSize(sizeA) + borderWidth(1) + radius(0);
    // The styles that use this pair take their border style and colour from it alone; their plain
    // declarations give only width and radius. Both states must be set, or the button loses its
    // border in the one left out.
    const QString outlineEnabled = borderColor(colorD) + fg(colorD);
    const QString outlineDisabled = borderColor(colorC) + fg(colorC);
    // StateButtonStyle sets everything per state, sizes included. Margins lie inside a widget's
    // fixed size: enabled, 140 wide less 2 x 10 margin, 2 x 10 padding and 2 x 1 border leaves 98
    // for the text; disabled, 141 wide without a margin leaves 119.
    return {
        {.key = QStringLiteral("OutlineButtonStyle"), .type = button,
         .declarations = bg(colorB) + fontSize(sizeA) + borderWidth(1) + radius(0) + padding(10, 0, 10, 0),
         .disabled = outlineDisabled,
         .enabled = outlineEnabled,
         .size = QSize(140, 40)},
        {.key = QStringLiteral("OutlineButtonAltStyle"), .type = button,
         .declarations = bg(colorB) + borderColor(colorD) + fontSize(sizeA) + borderWidth(1) + radius(0) +
             fg(colorD) + padding(10, 0, 10, 0),
         .size = QSize(140, 40)},
        {.key = QStringLiteral("StateButtonStyle"), .type = button,
         .disabled = bg(colorE) + borderColor(colorD) + fontSize(sizeB) + borderWidth(1) + radius(0) + fg(colorA) +
             padding(10, 0, 10, 0),
         .enabled = bg(colorD) + borderColor(colorD) + fontSize(sizeA) + borderWidth(1) + radius(0) + fg(colorB) +
             padding(10, 0, 10, 0) + margin(10, 0, 10, 0),
         .disabledSize = QSize(141, 41),
         .enabledSize = QSize(140, 40)},
        {.key = QStringLiteral("CaptionLabelStyle"), .type = label,
         .declarations = fontSize(sizeC) + textAlignBothA(),
         .placement = horizontal(placementA) | vertical(placementB)},
        {.key = QStringLiteral("SquareButtonStyle"), .type = button,
         .declarations = bg(colorB) + fg(colorB),
         .size = QSize(20, 20),
         .placement = horizontal(placementC) | vertical(placementB)},
        {.key = QStringLiteral("FlatButtonStyle"), .type = button,
         .declarations = fg(colorD) + bg(colorF) + borderColor(colorF) + borderWidth(0),
         .size = QSize(100, 50),
         .placement = horizontal(placementD) | vertical(placementB)},
        {.key = QStringLiteral("NarrowOutlineButtonStyle"), .type = button,
         .declarations = narrowOutline,
         .disabled = outlineDisabled,
         .enabled = outlineEnabled,
         .size = QSize(120, 40)},
        {.key = QStringLiteral("CaptureOutlineButtonStyle"), .type = button,
         .declarations = narrowOutline,
         .disabled = outlineDisabled,
         .enabled = outlineEnabled,
         .size = QSize(120, 40)},
        {.key = QStringLiteral("TallOutlineButtonStyle"), .type = button,
         .declarations = bg(colorB) + borderColor(colorD) + borderWidth(1) + radius(0) + fontSize(sizeC) +
             attributesA + fg(colorD),
         .size = QSize(-1, 50)},
        {.key = QStringLiteral("TallFilledButtonStyle"), .type = button,
         .declarations = attributesA + bg(colorD) + borderColor(colorA) + borderWidth(1) + radius(0) +
             fontSize(sizeC) + fg(colorB),
         .size = QSize(-1, 50)},
        {.key = QStringLiteral("FilledButtonStyle"), .type = button,
         .declarations = attributesA + bg(colorD) + borderColor(colorA) + borderWidth(1) + radius(0) +
             fontSize(sizeA) + fg(colorB),
         .size = QSize(-1, 40)},
        {.key = QStringLiteral("TitleLabelStyle"), .type = label,
         .declarations = fontSize(sizeD) + noWrap() + textAlign1A() + fg(colorA) + attributesA},
        {.key = QStringLiteral("TitleLabelPlainStyle"), .type = label,
         .declarations = fontSize(sizeD) + noWrap() + textAlign1A() + fg(colorA) + attributesB},
        {.key = QStringLiteral("AccentTitleLabelStyle"), .type = label,
         .declarations = fontSize(sizeE) + noWrap() + textAlignBothA() + fg(colorD),
         .placement = horizontal(placementA) | vertical(placementB)},
        {.key = QStringLiteral("BodyLabelStyle"), .type = label,
         .declarations = fontSize(sizeA) + fg(colorA) + textAlignBothA()},
        {.key = QStringLiteral("PlainLabelStyle"), .type = label, .declarations = fg(colorA) + textAlignBothA()},
        {.key = QStringLiteral("AccentLabelStyle"), .type = label,
         .declarations = fontSize(sizeF) + fg(colorD) + textAlignBothA(),
         .placement = horizontal(placementA) | vertical(placementB)},
        {.key = QStringLiteral("SeparatorStyle"), .type = box,
         .declarations = bg(colorA) + QStringLiteral("border: none;"),
         .size = QSize(50, 1),
         .placement = horizontal(placementE) | vertical(placementB)},
        {.key = QStringLiteral("ShortSeparatorStyle"), .type = box,
         .declarations = bg(colorE) + QStringLiteral("border: none;"),
         .size = QSize(10, 1),
         .placement = horizontal(placementE) | vertical(placementB)},
        {.key = QStringLiteral("EntryStyle"), .type = entry,
         .declarations = fontSize(sizeE),
         .placement = vertical(placementC)},
        {.key = QStringLiteral("CircleFrameStyle"), .type = frame,
         .declarations = radius(60) + borderColor(colorD) + borderWidth(1) + bg(colorG) + margin(3, 3, 3, 3),
         .size = QSize(40, 40)},
        {.key = QStringLiteral("PanelFrameStyle"), .type = frame,
         .declarations = bg(colorB) + borderColor(colorA) + borderWidth(1) + QStringLiteral("qproperty-lineWidth: 1;"),
         .size = QSize(500, -1),
         .placement = horizontal(placementC) | vertical(placementC)},
        {.key = QStringLiteral("FixedWidthStyle"), .type = fixedWidthType, .size = QSize(400, -1)},
    };
}

// The leading dot restricts the match to the exact class, and the bracket to widgets carrying this
// key. For OutlineButtonStyle and ":disabled" the result starts with .QPushButton, names the
// property with its value and ends in :disabled.
QString selector(const StyleDef& style, const QString& state = {})
{
    return QStringLiteral(".%1[%2=\"%3\"]%4")
        .arg(style.type, QLatin1String(Theme::StyleClassProperty), style.key, state);
}

// Writes up to three rules, the plain one first. The state rules carry a pseudo-state, which makes
// them more specific, so they win where both set the same thing. A style that has only a size
// gives an empty text.
QString ruleText(const StyleDef& style)
{
    QString text;
    if (!style.declarations.isEmpty())
        text += selector(style) + QStringLiteral(" { ") + style.declarations + QStringLiteral(" }\n");
    if (!style.disabled.isEmpty())
        text += selector(style, QStringLiteral(":disabled")) + QStringLiteral(" { ") + style.disabled +
                QStringLiteral(" }\n");
    if (!style.enabled.isEmpty())
        text += selector(style, QStringLiteral(":enabled")) + QStringLiteral(" { ") + style.enabled +
                QStringLiteral(" }\n");
    return text;
}

// Gives, for example, "FixedWidthStyle:size" or "StateButtonStyle:sizeDisabled". Build writes and
// Apply reads through this function, so the two cannot drift apart.
QString sizeKey(const QString& key, const char* which)
{
    return key + QStringLiteral(":size") + QLatin1String(which);
}

// A negative dimension stays free: QSize(-1, 50) fixes the height at 50 and leaves the width to
// the layout.
void applySize(QWidget* widget, const QSize& size)
{
    if (size.width() >= 0)
        widget->setFixedWidth(size.width());
    if (size.height() >= 0)
        widget->setFixedHeight(size.height());
}

// Follows the enabled state of a widget with the size of each state.
class EnabledSizeTrigger : public QObject
{
public:
    // Owned by the widget it watches, so nobody has to delete it.
    EnabledSizeTrigger(QWidget* widget, QSize disabledSize, QSize enabledSize)
        : QObject(widget), target(widget), disabledSize(disabledSize), enabledSize(enabledSize)
    {
        widget->installEventFilter(this);
        // No event announces the state the widget is in already, so the first size is set here.
        update();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends this event after the state has changed, also when it changes because a parent
        // was enabled or disabled, so isEnabled() gives the new state.
        if (watched == target && event->type() == QEvent::EnabledChange)
            update();
        // Never consumes the event; the widget still has to repaint itself for its new state.
        return false;
    }

private:
    // A dimension that is -1 in the new state is not reset; it keeps whatever the other state
    // fixed.
    void update()
    {
        if (target)
            applySize(target, target->isEnabled() ? enabledSize : disabledSize);
    }

    QPointer<QWidget> target;
    QSize disabledSize;
    QSize enabledSize;
};

} // namespace

// The order counts, since WindowStyleSheet joins rules in it, the implicit ones ahead of the keyed
// ones. Colours are listed by hand, so a new one in Build has to be added here too. Derived size
// and placement keys are not listed.
QStringList Theme::EntryKeys()
{
    QStringList keys{QStringLiteral("BoolToTextConverter"), QStringLiteral("PrimaryColor"),
                     QStringLiteral("PrimaryDarkColor"),    QStringLiteral("PrimaryLightColor"),
                     QStringLiteral("NavigationBarColor"),  QStringLiteral("LightBackgroundColor"),
                     QStringLiteral("LightGrayColor"),      QStringLiteral("DarkGrayColor"),
                     QStringLiteral("MediumGrayColor"),     ImplicitNavigationPageStyle,
                     ImplicitPageStyle,                     ThemeTemplates::HeaderCardTemplate,
                     ThemeTemplates::BusyOverlayTemplate};
    for (const StyleDef& style : keyedStyles())
        keys.append(style.key);
    return keys;
}

void Theme::Build(ui::ResourceDictionary& resources)
{
    // Starts from an empty dictionary, so a repeated Build leaves no entries of an earlier one.
    resources.Clear();
    // Pages below the shell take keyed styles through the dictionary.
    resources.SetStyleApplier(&Theme::Apply);

    BoolToTextConverter converter;
    converter.SetTrueObject(ConverterTrueText);
    // False becomes an empty text, not a second caption.
    converter.SetFalseObject(QStringLiteral(""));
    resources.SetValue(QStringLiteral("BoolToTextConverter"), QVariant::fromValue(converter));

    resources.SetColor(QStringLiteral("PrimaryColor"), QColor(0x08, 0x7E, 0x8B));
    resources.SetColor(QStringLiteral("PrimaryDarkColor"), QColor(0x07, 0x64, 0x6E));
    resources.SetColor(QStringLiteral("PrimaryLightColor"), QColor(0x0D, 0xC0, 0xD4));
    resources.SetColor(QStringLiteral("NavigationBarColor"), QColor(0xF8, 0xF9, 0xFA));
    resources.SetColor(QStringLiteral("LightBackgroundColor"), QColor(0xFA, 0xFA, 0xFA));
    resources.SetColor(QStringLiteral("LightGrayColor"), QColor(0xC0, 0xC0, 0xC0));
    resources.SetColor(QStringLiteral("DarkGrayColor"), QColor(0x4D, 0x4D, 0x4D));
    resources.SetColor(QStringLiteral("MediumGrayColor"), QColor(0x99, 0x99, 0x99));

    // Implicit styles: by exact type, no style class. The colours are looked
    // up in the entries added above.
    const QString barColor = resources.Color(QStringLiteral("NavigationBarColor")).name();
    // Style sheets write the :: of a C++ namespace as --. The first rule colours the bar itself,
    // the second the text of the labels and tool buttons inside it.
    resources.SetStyle(ImplicitNavigationPageStyle,
                       QStringLiteral(".penmark--ui--NavigationPage > QWidget#NavigationBar { %1 }\n"
                                      ".penmark--ui--NavigationPage > QWidget#NavigationBar QLabel,"
                                      " .penmark--ui--NavigationPage > QWidget#NavigationBar QToolButton { %2 }\n")
                           .arg(bg(barColor), fg(named::colorA)));
    const QString lightColor = resources.Color(QStringLiteral("LightBackgroundColor")).name();
    resources.SetStyle(ImplicitPageStyle, QStringLiteral(".penmark--ui--ListView { %1 }\n").arg(bg(lightColor)));

    ThemeTemplates::Register(resources);

    for (const StyleDef& style : keyedStyles()) {
        // Stored even when the text is empty, as for FixedWidthStyle, because Apply looks for the
        // key before it gets to the size.
        resources.SetStyle(style.key, ruleText(style));
        // Stored as a plain int, which Apply turns back into Qt::Alignment. Styles without a
        // placement get no entry.
        if (style.placement)
            resources.SetValue(PlacementKey(style.key), int(style.placement));
        if (style.size != QSize(-1, -1))
            resources.SetValue(sizeKey(style.key, ""), style.size);
        // Both sizes are written even if only one is set, because Apply tests just the disabled
        // entry before it reads the enabled one.
        if (style.disabledSize != QSize(-1, -1) || style.enabledSize != QSize(-1, -1)) {
            resources.SetValue(sizeKey(style.key, "Disabled"), style.disabledSize);
            resources.SetValue(sizeKey(style.key, "Enabled"), style.enabledSize);
        }
    }
}

QString Theme::WindowStyleSheet(const ui::ResourceDictionary& resources)
{
    QString sheet;
    for (const QString& key : EntryKeys()) {
        // EntryKeys also names colours and the converter; keys without a style are passed over.
        if (resources.ContainsStyle(key))
            sheet += resources.Style(key);
    }
    return sheet;
}

QString Theme::PlacementKey(const QString& styleKey)
{
    return styleKey + QStringLiteral(":placement");
}

bool Theme::Apply(QWidget* widget, const QString& key, const ui::ResourceDictionary& resources)
{
    // Nothing on the widget has been touched when this returns false.
    if (!widget || !resources.ContainsStyle(key) || key.startsWith(QLatin1String("implicit:")))
        return false;
    // The selectors match on this property, so it has to be in place before the style is applied.
    // Qt does not look at property selectors again merely because a property changed.
    widget->setProperty(StyleClassProperty, key);
    resources.ApplyStyle(widget, key);

    const QVariant size = resources.Value(sizeKey(key, ""));
    if (size.isValid())
        applySize(widget, size.toSize());
    // Only styles with sizes per state have this entry. The trigger sets the size for the current
    // state at once and is owned by the widget.
    const QVariant disabledSize = resources.Value(sizeKey(key, "Disabled"));
    if (disabledSize.isValid())
        new EnabledSizeTrigger(widget, disabledSize.toSize(), resources.Value(sizeKey(key, "Enabled")).toSize());

    const QVariant placement = resources.Value(PlacementKey(key));
    // The alignment belongs to the parent's layout, so the widget must have been added there
    // before Apply is called. Otherwise the placement is skipped, and the result is still true.
    if (placement.isValid() && widget->parentWidget() && widget->parentWidget()->layout())
        widget->parentWidget()->layout()->setAlignment(widget, Qt::Alignment(placement.toInt()));
    return true;
}

void Theme::SetBindingContext(QWidget* widget, NotifyPropertyChanged* context)
{
    // Cast to QObject* so that the property holds the same type whatever the context's class is; a
    // reader must ask for that type. A null context replaces an earlier one with a null pointer.
    if (widget)
        widget->setProperty(BindingContextProperty, QVariant::fromValue(static_cast<QObject*>(context)));
}

QWidget* Theme::ContentPresenter(QWidget* templateRoot)
{
    if (!templateRoot)
        return nullptr;
    // Searches all levels below the root but not the root itself, and gives null when no child has
    // the name.
    return templateRoot->findChild<QWidget*>(QLatin1String(ContentPresenterName));
}

} // namespace penmark
