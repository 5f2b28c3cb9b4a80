/*
 * Builds the widgets of a signing page for phone or tablet and returns pointers to those the page
 * later fills, shows or hides. A Variant record supplies the texts, switches and style sheet, and
 * Builder reads it while it adds the rows from top to bottom to one vertical stack. Both variants
 * fill the same set of elements, so the page need not know which one it got. Two overlays, for
 * confirming and for waiting, are laid over the page afterwards. Clicks and taps go straight to
 * the ISigningPage hooks, which must therefore outlive the widgets.
 */
#include "app/signing/SigningPageLayout.h"

#include "app/signing/ISigningPage.h"
#include "app/signing/PdfView.h"
#include "app/signing/SigningPageImages.h"
#include "app/signing/SigningStyle.h"
#include "platform/ui/AbsoluteLayout.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ContentPage.h"
#include "platform/ui/ElidedLabel.h"
#include "platform/ui/FlexLayout.h"
#include "platform/ui/Frame.h"
#include "platform/ui/GridLength.h"
#include "platform/ui/MarginBox.h"
#include "platform/ui/NavigationPage.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/RendererRegistry.h"
#include "platform/ui/TapGestureRecognizer.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace penmark {

const QString SigningPageLayout::PlaceholderText = QStringLiteral("…");
// The start text of the second summary value. That label is never cut, so a longer text takes
// width from the value beside it on the phone.
const QString SigningPageLayout::SummaryOnlineText = QStringLiteral("Go to the server");
const QString SigningPageLayout::SummaryLocalText = QStringLiteral("Stay on this device");
const QString SigningPageLayout::BusyText = QStringLiteral("Please wait...");
const QString SigningPageLayout::ConfirmSubmitText = QStringLiteral("Submit unsigned");
const QString SigningPageLayout::ConfirmCancelText = QStringLiteral("Cancel");

namespace {

// ---- What differs between the two variants -----------------------------------------------

struct Variant
{
    // describe() fills these fields by position. A field added, removed or moved here needs the
    // same change in both lists there, and two neighbouring switches that trade places would still
    // compile.
    QString headerCaption;
    // Details and summaries in two grids (phone) or in flowing rows.
    bool detailGrids;
    // Every detail value shows the placeholder, not only the first.
    bool allPlaceholders;
    // Only the start value; the page overwrites it through SummaryValueLabel1.
    QString summaryValue1Text;
    // The second summary value in the summary colour.
    bool colouredSummary2;
    QString optionalCaption1;
    QString optionalCaption2;
    // The message line in the page's message class; otherwise in the small
    // caption size.
    bool messageClass;
    // The preview button with its own background and margin.
    bool decoratedPreview;
    // The accept row and the buttons in one bar under the document
    // (otherwise a separator, the accept row, then a button bar).
    bool oneBottomBar;
    // The accept row shows the checked image and the accept text its own
    // font size until the page sets them.
    bool acceptImageAtStart;
    bool acceptLabelSize;
    // The panel's buttons side by side in a row, the closing one first
    // (otherwise stacked, the confirming one first).
    bool panelButtonRow;
    // Set on the page as a whole, so its class rules reach every label and button below it.
    QString styleSheet;
};

// Both variants put these rules in front of their own. The [class=...] selectors match a property
// of the widget, not its C++ class, so they work only on widgets that have been given that class
// name.
const QString SeparatorRule = QStringLiteral(
    "*[class=\"SeparatorClass\"] { background-color: #c0c0c0; border: none; min-height: 1px; max-height: 1px; }\n"
    "QWidget#DocumentGrid { background-color: #d3d3d3; }\n");

// Returns a reference to one of two records that are built on the first call and live until the
// program ends, which is why Builder can keep the reference.
const Variant& describe(SigningPageVariant variant)
{
    // Read against the fields in order: the first true and false are detailGrids and
    // allPlaceholders, the true after "Standard" is colouredSummary2, and the six after the
    // captions run from messageClass to panelButtonRow.
    static const Variant phone{
        QStringLiteral("Document:"),
        true,
        false,
        QStringLiteral("Standard"),
        true,
        QStringLiteral("Note:"),
        QStringLiteral("Details:"),
        true,
        true,
        false,
        true,
        true,
        false,
        SeparatorRule +
            QStringLiteral("QLabel[class=\"HeaderClass\"] { font-size: 15px; font-weight: bold; color: black; }\n"
                           "QLabel[class=\"CaptionClass\"] { font-size: 13px; color: #4d4d4d; }\n"
                           "QLabel[class=\"ValueClass\"] { font-size: 13px; color: black; }\n"
                           "QLabel[class=\"OptionalCaptionClass\"] { font-size: 13px; color: #4d4d4d;"
                           " font-style: italic; }\n"
                           "QLabel[class=\"OptionalValueClass\"] { font-size: 13px; color: black;"
                           " font-style: italic; }\n"
                           "QLabel[class=\"MessageClass\"] { font-size: 14px; color: #07646e; }\n"
                           "QPushButton#PreviewButton { background-color: white; border: 1px solid #c0c0c0;"
                           " padding: 8px; }\n"),
    };
    // This sheet has no MessageClass rule, which fits messageClass being false: message() then
    // sets the size itself. The captions' padding of 12 before and 4 after makes the gaps in the
    // flowing rows, whose pairs have no spacing of their own.
    static const Variant tablet{
        QStringLiteral("Document to sign:"),
        false,
        true,
        QStringLiteral("Default configuration"),
        false,
        QStringLiteral("Additional note:"),
        QStringLiteral("Additional details:"),
        false,
        false,
        true,
        false,
        false,
        true,
        SeparatorRule +
            QStringLiteral("QLabel[class=\"HeaderClass\"] { font-size: 17px; font-weight: bold; color: black; }\n"
                           "QLabel[class=\"CaptionClass\"] { font-size: 14px; color: #4d4d4d;"
                           " padding: 0px 4px 0px 12px; }\n"
                           "QLabel[class=\"ValueClass\"] { font-size: 14px; color: black; }\n"
                           "QLabel[class=\"OptionalCaptionClass\"] { font-size: 14px; color: #4d4d4d;"
                           " font-style: italic; padding-left: 12px; }\n"
                           "QLabel[class=\"OptionalValueClass\"] { font-size: 14px; color: black;"
                           " font-style: italic; }\n"
                           "QPushButton#PreviewButton { background: transparent; border: none;"
                           " padding: 8px; }\n"),
    };
    // Any value other than Phone gets the tablet record.
    return variant == SigningPageVariant::Phone ? phone : tablet;
}

// ---- Texts and values shared by both variants -------------------------------------------------

const QString DetailCaption1 = QStringLiteral("From:");
const QString DetailCaption2 = QStringLiteral("Item:");
// The capture page's date caption is the same text.
const QString DetailCaption3 = QStringLiteral("Date:");
const QString SummaryCaption1 = QStringLiteral("Configuration:");
const QString SummaryCaption2 = QStringLiteral("Signatures:");
const QString MessageText = QStringLiteral("Please read the document before you sign it.");
const QString AcceptText = QStringLiteral("I have read the document and agree to its content.");
const QString NoSignatureText = QStringLiteral("No signature");
const QString SignText = QStringLiteral("Sign");
const QString PanelTitle = QStringLiteral("Submit without signature?");
const QString PanelText = QStringLiteral("The item will be submitted without your signature.");
const QString PanelCaption = QStringLiteral("You cannot sign this item afterwards.");

// The width a value of the wide page's flowing rows asks for.
constexpr int FlowingValueWidth = 120;

// Heights of the detail rows and the captions' column; the values' column.
const QString FirstGridLength = QStringLiteral("Auto");
// "Auto" takes the size of the content and "*" the width that is left, so the values' column is
// the one that shrinks on a narrow page.
const QString SecondGridLength = QStringLiteral("*");

const QMargins RowPadding(10, 5, 10, 5);
const QColor HeaderValueColor(0x00, 0x8B, 0x8B);
// Fully opaque, so nothing is lost when name() turns it into "#00aa00" without the alpha part.
const QColor SummaryColor(0, 170, 0, 255);
// An alpha of 170 out of 255 covers about two thirds, so the page stays visible behind the panel
// and the busy card.
const QColor CoverColor(0, 0, 0, 170);
const QColor BusyCardColor(170, 170, 170, 255);
// The font size of the theme's value labels and of its caption labels.
constexpr int ValueFontSize = 14;
// Used for the message line of the variant without a message class.
constexpr int CaptionFontSize = 12;

// Flex settings: rows that wrap and start at the left; the bottom bar and
// the panel's buttons spread their items over the row instead.
void flexPair(ui::FlexLayout* flex, ui::FlexLayout::Justify justify = ui::FlexLayout::Justify::Start)
{
    // Wrapping lets a row break on a narrow page instead of forcing the page wider.
    flex->SetJustifyContent(justify);
    flex->SetWrap(true);
}
constexpr auto SpreadJustify = ui::FlexLayout::Justify::SpaceBetween;

// Keeps the busy overlay above the panel when the panel is shown or raised
// while the page is busy (a shown overlay raises itself over its siblings).
class KeepAbove : public QObject
{
public:
    // The lower widget is the parent, so the filter lives exactly as long as the widget it watches
    // and nobody has to delete it.
    KeepAbove(QWidget* below, QWidget* above)
        : QObject(below)
        , above(above)
    {
        below->installEventFilter(this);
    }

    // Only looks on: it returns false for every event, so the panel still handles its own show and
    // raise.
    bool eventFilter(QObject*, QEvent* event) override
    {
        // If the panel is shown while the page is busy, it comes to the front, this event arrives,
        // and the busy overlay is raised over it again. Raising the overlay sends the event to the
        // overlay and not to the panel, so this does not loop.
        const bool onTop = event->type() == QEvent::Show || event->type() == QEvent::ZOrderChange;
        if (onTop && above && above->isVisible())
            above->raise();
        return false;
    }

private:
    // The upper widget is not owned and may be destroyed first; the pointer then turns null and
    // the filter does nothing.
    QPointer<QWidget> above;
};

// ---- The builder --------------------------------------------------------------------------------

class Builder
{
public:
    // Takes ownership of neither the page nor the hooks. The builder is gone once Build() is done,
    // so nothing that stays behind may refer to it.
    Builder(SigningPageVariant variant, ui::ContentPage* page, ISigningPage& hooks)
        : v(describe(variant))
        , page(page)
        , hooks(hooks)
    {
    }

    // The order of the calls is the order of the rows on the screen, because each helper appends
    // to the stack. The stack has to exist before the first of them runs.
    SigningPageElements Build()
    {
        page->setStyleSheet(v.styleSheet);
        ui::NavigationPage::SetHasNavigationBar(page, false);

        e.ContentStack = named(new QWidget, "ContentStack");
        stack = new QVBoxLayout(e.ContentStack);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        page->SetContent(e.ContentStack);

        header();
        stack->addWidget(SigningStyle::Separator());
        // Either branch creates the detail, optional and summary labels. A label added to one
        // branch is needed in the other too, or its pointer stays unset in that variant.
        if (v.detailGrids) {
            detailGrid();
            summaryGrid();
        } else {
            detailRows();
        }
        stack->addWidget(SigningStyle::Separator());
        message();
        stack->addWidget(SigningStyle::Separator());
        document();
        if (v.oneBottomBar) {
            bottomBar();
        } else {
            stack->addWidget(SigningStyle::Separator());
            // acceptRow() only creates the row. Here it goes into the stack, while bottomBar()
            // puts it beside the buttons.
            acceptRow();
            stack->addWidget(e.AcceptRow);
            buttonBar();
        }
        // Both overlays are given the page itself instead of a place in the stack, so they take no
        // room from the rows.
        confirmPanel();
        busyOverlay();
        // Needs both overlays, so it comes after them. The object belongs to the panel, and no
        // pointer to it is kept.
        new KeepAbove(e.ConfirmPanel, e.BusyOverlay);
        return e;
    }

private:
    // Returns the widget with its own type, so naming can be wrapped around the creation. The name
    // is also what the #Name rules of the style sheets match.
    template<typename W>
    static W* named(W* widget, const char* name)
    {
        widget->setObjectName(QLatin1String(name));
        return widget;
    }

    // Plain text keeps Qt from reading a text with angle brackets as markup. Such a text appears
    // exactly as it was written.
    static QLabel* label(const QString& text, const QString& styleClass = QString())
    {
        auto* result = new QLabel(text);
        result->setTextFormat(Qt::PlainText);
        result->setWordWrap(true);
        // Without a class the label takes its look from a later Apply() or styled() call.
        if (!styleClass.isEmpty())
            SigningStyle::SetClass(result, styleClass);
        return result;
    }

    // A caption of a value, or a value the page itself words: one line,
    // never cut.
    static QLabel* caption(const QString& text, const QString& styleClass)
    {
        QLabel* result = label(text, styleClass);
        result->setWordWrap(false);
        return result;
    }

    // Appends one rule for this label to the sheet it already has. The label must have its object
    // name by now, since the selector is made from it: HeaderValueLabel gives
    // "QLabel#HeaderValueLabel { color: #008b8b; }".
    static QLabel* styled(QLabel* target, const QString& rule)
    {
        target->setStyleSheet(target->styleSheet() + QStringLiteral("\nQLabel#%1 { %2 }").arg(target->objectName(), rule));
        return target;
    }

    // The box takes over the layout. The padding replaces any margins set on the layout before, so
    // callers pass it here.
    static QWidget* padded(QLayout* layout, const QMargins& padding)
    {
        auto* box = new QWidget;
        box->setLayout(layout);
        layout->setContentsMargins(padding);
        return box;
    }

    QPushButton* button(const QString& text, const QString& style, QWidget* parent)
    {
        auto* result = new QPushButton(text, parent);
        SigningStyle::Apply(result, style);
        return result;
    }

    // A value of the header, the details or the summaries: one line, cut
    // with an ellipsis when its place is too short (the whole text on hover
    // and on a long press), so that no value widens the page or takes the
    // document's room.
    static QLabel* value(const QString& text, const QString& styleClass)
    {
        // Returned as a plain QLabel; flowing() finds the real type again with a cast.
        auto* result = new ui::ElidedLabel(text);
        SigningStyle::SetClass(result, styleClass);
        return result;
    }

    void header()
    {
        // At the end of the row.
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(caption(v.headerCaption, QStringLiteral("HeaderClass")));
        e.HeaderValueLabel = named(value(QString(), QStringLiteral("HeaderClass")), "HeaderValueLabel");
        // Comes after named(), whose object name the rule needs. The label's own sheet wins over
        // the black that HeaderClass sets for the whole page.
        styled(e.HeaderValueLabel, QStringLiteral("color: %1;").arg(HeaderValueColor.name()));
        row->addWidget(e.HeaderValueLabel);
        stack->addWidget(padded(row, RowPadding));
    }

    // With allPlaceholders false, as on the phone, only the first detail starts with the
    // placeholder and the other two start empty. On the tablet all three show it.
    QLabel* detailValue(const char* name, bool placeholder)
    {
        return named(value(placeholder ? SigningPageLayout::PlaceholderText : QString(), QStringLiteral("ValueClass")),
                     name);
    }

    // Creates the four labels without placing them; the caller puts them into its grid or rows.
    // The values start empty, and the page hides a pair for as long as its text is empty.
    void optionalLabels()
    {
        e.OptionalCaptionLabel1 =
            named(caption(v.optionalCaption1, QStringLiteral("OptionalCaptionClass")), "OptionalCaptionLabel1");
        e.OptionalValueLabel1 = named(value(QString(), QStringLiteral("OptionalValueClass")), "OptionalValueLabel1");
        e.OptionalCaptionLabel2 =
            named(caption(v.optionalCaption2, QStringLiteral("OptionalCaptionClass")), "OptionalCaptionLabel2");
        e.OptionalValueLabel2 = named(value(QString(), QStringLiteral("OptionalValueClass")), "OptionalValueLabel2");
    }

    // Like optionalLabels(), this only creates the labels, so it has to run before the caller lays
    // them out.
    void summaryLabels()
    {
        e.SummaryValueLabel1 = named(value(v.summaryValue1Text, QStringLiteral("ValueClass")), "SummaryValueLabel1");
        // One of the page's own two texts: shown whole.
        e.SummaryValueLabel2 =
            named(caption(SigningPageLayout::SummaryOnlineText, QStringLiteral("ValueClass")), "SummaryValueLabel2");
        // Adds the green to this one label; the other values keep the black of ValueClass.
        if (v.colouredSummary2)
            styled(e.SummaryValueLabel2, QStringLiteral("color: %1;").arg(SummaryColor.name()));
    }

    // Phone: five caption/value rows, then the two summary pairs in one row.
    void detailGrid()
    {
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(2);
        e.DetailValueLabel1 = detailValue("DetailValueLabel1", true);
        e.DetailValueLabel2 = detailValue("DetailValueLabel2", v.allPlaceholders);
        e.DetailValueLabel3 = detailValue("DetailValueLabel3", v.allPlaceholders);
        optionalLabels();
        e.OptionalCaptionLabel2->setContentsMargins(0, 0, 10, 0);
        // Captions and values are matched by index, so both arrays must keep the same order and
        // length.
        const QString captions[] = {DetailCaption1, DetailCaption2, DetailCaption3};
        QLabel* values[] = {e.DetailValueLabel1, e.DetailValueLabel2, e.DetailValueLabel3};
        for (int row = 0; row < 3; ++row) {
            grid->addWidget(caption(captions[row], QStringLiteral("CaptionClass")), row, 0);
            grid->addWidget(values[row], row, 1);
        }
        // The optional pairs use the two rows after the three of the loop. When a pair is hidden,
        // its "Auto" row shrinks with it.
        grid->addWidget(e.OptionalCaptionLabel1, 3, 0);
        grid->addWidget(e.OptionalValueLabel1, 3, 1);
        grid->addWidget(e.OptionalCaptionLabel2, 4, 0);
        grid->addWidget(e.OptionalValueLabel2, 4, 1);
        // Gives "Auto" five times, one for each of the rows 0 to 4. Another row in the grid needs
        // a higher count here.
        const QString rows = QStringList(5, FirstGridLength).join(QLatin1Char(','));
        ui::ApplyRowDefinitions(grid, ui::GridLength::ParseList(rows));
        ui::ApplyColumnDefinitions(grid, ui::GridLength::ParseList(FirstGridLength + QLatin1Char(',') + SecondGridLength));
        stack->addWidget(padded(grid, RowPadding));
    }

    void summaryGrid()
    {
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(6);
        summaryLabels();
        grid->addWidget(caption(SummaryCaption1, QStringLiteral("CaptionClass")), 0, 0);
        grid->addWidget(e.SummaryValueLabel1, 0, 1);
        grid->addWidget(caption(SummaryCaption2, QStringLiteral("CaptionClass")), 0, 2);
        grid->addWidget(e.SummaryValueLabel2, 0, 3);
        ui::ApplyRowDefinitions(grid, ui::GridLength::ParseList(FirstGridLength));
        // Gives "Auto,*,Auto,Auto": the first value takes the spare width and is cut when there is
        // too little, while the second pair keeps its full width at the right.
        const QStringList columns{FirstGridLength, SecondGridLength, FirstGridLength, FirstGridLength};
        ui::ApplyColumnDefinitions(grid, ui::GridLength::ParseList(columns.join(QLatin1Char(','))));
        stack->addWidget(padded(grid, RowPadding));
    }

    // The row goes into the stack at once and is filled afterwards. The place on the page thus
    // depends on when this is called, not on when the widgets are added.
    ui::FlexLayout* flexRow()
    {
        auto* flex = new ui::FlexLayout;
        flexPair(flex);
        stack->addWidget(padded(flex, RowPadding));
        return flex;
    }

    // The room a value of a flowing row asks for, whatever its text: the
    // rows break into the same lines for short and long values, and a value
    // that grows takes what its line leaves.
    static void flowing(QLabel* value)
    {
        // SummaryValueLabel2 is an ordinary label made by caption(), so the cast gives null and
        // that label keeps the width of its text.
        if (auto* elided = qobject_cast<ui::ElidedLabel*>(value))
            elided->SetHintWidth(FlowingValueWidth);
    }

    // Tablet: the details and the summaries flow in one row, each optional
    // pair in a row of its own.
    void detailRows()
    {
        ui::FlexLayout* details = flexRow();
        e.DetailValueLabel1 = detailValue("DetailValueLabel1", true);
        e.DetailValueLabel2 = detailValue("DetailValueLabel2", v.allPlaceholders);
        e.DetailValueLabel3 = detailValue("DetailValueLabel3", v.allPlaceholders);
        summaryLabels();
        // The array copies the label pointers, so all five labels have to be created before this
        // point.
        const std::pair<QString, QLabel*> pairs[] = {{DetailCaption1, e.DetailValueLabel1},
                                                     {DetailCaption2, e.DetailValueLabel2},
                                                     {DetailCaption3, e.DetailValueLabel3},
                                                     {SummaryCaption1, e.SummaryValueLabel1},
                                                     {SummaryCaption2, e.SummaryValueLabel2}};
        // Each caption stays on one line with its value.
        for (const auto& [text, shown] : pairs) {
            flowing(shown);
            // The flex layout gets the caption and its value as one widget. When the row wraps, it
            // can break between pairs but not inside one.
            auto* pair = new QWidget;
            auto* row = new QHBoxLayout(pair);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(0);
            row->addWidget(caption(text, QStringLiteral("CaptionClass")));
            row->addWidget(shown, 1);
            // Only the three details share the width left in a line. The two summary values stay
            // at the width they ask for.
            const bool grows = shown == e.DetailValueLabel1 || shown == e.DetailValueLabel2 ||
                               shown == e.DetailValueLabel3;
            details->AddWidget(pair, grows ? 1 : 0);
        }
        stack->addWidget(SigningStyle::Separator());
        optionalLabels();
        // Each turn makes its own row, so a long first value never pushes the second pair along
        // the line.
        for (const auto& [pairCaption, pairValue] : {std::pair{e.OptionalCaptionLabel1, e.OptionalValueLabel1},
                                                     std::pair{e.OptionalCaptionLabel2, e.OptionalValueLabel2}}) {
            ui::FlexLayout* row = flexRow();
            pairValue->setContentsMargins(5, 0, 0, 0);
            flowing(pairValue);
            row->AddWidget(pairCaption);
            row->AddWidget(pairValue, 1);
        }
    }

    void message()
    {
        // The one line in this part that may wrap, since the page replaces its text with messages
        // of differing length.
        e.MessageLabel = named(label(MessageText), "MessageLabel");
        e.MessageLabel->setContentsMargins(10, 5, 10, 5);
        // The phone takes its 14 pixels from the MessageClass rule. The tablet has no such rule
        // and gets 12 pixels here; both are bold.
        if (v.messageClass) {
            SigningStyle::SetClass(e.MessageLabel, QStringLiteral("MessageClass"));
            styled(e.MessageLabel, QStringLiteral("font-weight: bold;"));
        } else {
            styled(e.MessageLabel, QStringLiteral("font-weight: bold; font-size: %1px;").arg(CaptionFontSize));
        }
        stack->addWidget(e.MessageLabel);
    }

    // The document fills the space the other rows leave; the preview button
    // lies over its top-right corner.
    void document()
    {
        auto* grid = named(new QWidget, "DocumentGrid");
        // Asks Qt to paint the grey background that the style sheet sets for DocumentGrid.
        grid->setAttribute(Qt::WA_StyledBackground);
        auto* cell = new QGridLayout(grid);
        cell->setContentsMargins(0, 0, 0, 0);
        // The page works with this view object, while the widget on the screen is the one the
        // registry creates for it. That is why the two get different names.
        e.DocumentView = new PdfView(page);
        e.DocumentView->setObjectName(QStringLiteral("DocumentView"));
        QWidget* native = ui::RendererRegistry::CreateNative(e.DocumentView, grid);
        // Without a renderer an empty widget takes the place, so the cell still fills the page and
        // the preview button keeps its corner.
        if (!native)
            native = new QWidget(grid);
        native->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        cell->addWidget(named(native, "DocumentViewWidget"), 0, 0);

        auto* preview = named(new QPushButton, "PreviewButton");
        preview->setIcon(SigningPageImages::Load(SigningPageImages::PreviewImage, 24));
        preview->setIconSize(QSize(24, 24));
        // The icon's 24 pixels plus the sheet's padding of 8 on each side make 40.
        preview->setFixedSize(40, 40);
        // The capture binds to the hooks object itself and not to the builder's member, so it
        // stays valid after the builder is gone; capturing this would not. With the page as
        // context, the connection ends when the page is destroyed.
        QObject::connect(preview, &QPushButton::clicked, page, [&hooks = hooks] { hooks.OnPreviewClicked(); });
        // Clear of the document's vertical scroll bar.
        const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
        // With a scroll bar 17 pixels wide, the phone's button sits 27 from the right and 14 from
        // the top, and the tablet's 17 and 0.
        const QMargins margin = v.decoratedPreview ? QMargins(0, 14, 10 + scrollBar, 0) : QMargins(0, 0, scrollBar, 0);
        // The same cell as the document, added later so that it lies on top. The alignment keeps
        // the box at its own size; without it the box would fill the cell and cover the document.
        cell->addWidget(new ui::MarginBox(preview, margin), 0, 0, Qt::AlignRight | Qt::AlignTop);
        stack->addWidget(grid, 1);
    }

    void acceptRow()
    {
        e.AcceptRow = named(new QWidget, "AcceptRow");
        auto* row = new QHBoxLayout(e.AcceptRow);
        // The tablet's bottom bar brings its own padding, so the row adds none there.
        row->setContentsMargins(v.oneBottomBar ? QMargins() : QMargins(10, 10, 10, 0));
        e.AcceptImage = named(new QLabel, "AcceptImage");
        e.AcceptImage->setFixedSize(20, 20);
        // Fits the image to the fixed 20 by 20, whatever pixel size it was drawn in for the
        // screen.
        e.AcceptImage->setScaledContents(true);
        if (v.acceptImageAtStart)
            e.AcceptImage->setPixmap(SigningPageImages::Load(SigningPageImages::CheckedImage, 20));
        row->addWidget(e.AcceptImage, 0, Qt::AlignCenter);
        e.AcceptLabel = named(label(AcceptText), "AcceptLabel");
        row->addWidget(e.AcceptLabel, 1);
        SigningStyle::Apply(e.AcceptLabel, SigningStyle::AcceptLabelStyle);
        // Comes after Apply(), so that the size is added to the sheet the label then has.
        if (v.acceptLabelSize)
            styled(e.AcceptLabel, QStringLiteral("font-size: %1px;").arg(ValueFontSize));
        // The whole row is the tap target and not just the small image.
        ui::TapGestureRecognizer::Attach(e.AcceptRow, [&hooks = hooks] { hooks.ToggleAccepted(); });
    }

    // Creates and connects both buttons but leaves their placing to the caller, since the two
    // variants arrange them differently.
    void signButtons(QWidget* parent)
    {
        e.NoSignatureButton = named(button(NoSignatureText, SigningStyle::OutlineButtonStyle, parent), "NoSignatureButton");
        e.SignButton = new QPushButton(SignText, parent);
        e.SignButton->setObjectName(QStringLiteral("SignButton"));
        // Stays disabled until the page finds the item accepted and calls UpdateAcceptState().
        e.SignButton->setEnabled(false);
        SigningStyle::Apply(e.SignButton, SigningStyle::SignButtonStyle);
        // Added behind the style just applied instead of replacing it. Both states are listed so
        // that the corners stay the same when the button is enabled.
        e.SignButton->setStyleSheet(e.SignButton->styleSheet() +
                                    QStringLiteral("\nQPushButton#SignButton:enabled, QPushButton#SignButton:disabled"
                                                   " { border-radius: 2px; }"));
        QObject::connect(e.NoSignatureButton, &QPushButton::clicked, page,
                         [&hooks = hooks] { hooks.OnNoSignatureClicked(); });
        QObject::connect(e.SignButton, &QPushButton::clicked, page, [&hooks = hooks] { hooks.OnSignClicked(); });
    }

    // Phone: the two buttons share a row, each with space around it.
    void buttonBar()
    {
        auto* bar = new QWidget;
        auto* flex = new ui::FlexLayout(bar);
        flexPair(flex);
        signButtons(bar);
        const QMargins margin(10, 10, 10, 10);
        // Equal grow values give both buttons the same share of the spare width, and each button
        // is centred in its share.
        flex->AddWidget(new ui::MarginBox(e.NoSignatureButton, margin, nullptr, Qt::AlignCenter), 1);
        flex->AddWidget(new ui::MarginBox(e.SignButton, margin, nullptr, Qt::AlignCenter), 1);
        stack->addWidget(bar);
    }

    // Tablet: the accept row and, at the right, the two buttons.
    void bottomBar()
    {
        auto* flex = new ui::FlexLayout;
        flexPair(flex, SpreadJustify);
        flex->setSpacing(10);
        // Called first, because e.AcceptRow is empty until then.
        acceptRow();
        flex->AddWidget(e.AcceptRow, 1);
        // The two buttons sit in one widget, so they move to the next line together when the bar
        // wraps. The accept row has the grow value and takes the remaining width.
        auto* buttons = new QWidget;
        auto* row = new QHBoxLayout(buttons);
        row->setContentsMargins(0, 0, 0, 0);
        signButtons(buttons);
        row->addWidget(e.NoSignatureButton);
        row->addWidget(e.SignButton);
        flex->AddWidget(buttons);
        stack->addWidget(padded(flex, QMargins(20, 10, 20, 10)));
    }

    // Only builds the panel; the page shows it with ShowConfirmPanel(). The 20 pixels around the
    // card leave a strip of the cover visible on each side.
    void confirmPanel()
    {
        e.ConfirmPanel = named(new ui::Overlay(page), "ConfirmPanel");
        e.ConfirmPanel->SetBackground(CoverColor);
        auto* cover = new QVBoxLayout(e.ConfirmPanel);
        cover->setContentsMargins(20, 20, 20, 20);
        auto* card = new ui::Frame;
        cover->addWidget(card);
        SigningStyle::Apply(card, SigningStyle::CardStyle);

        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        auto* title = label(PanelTitle);
        column->addWidget(title);
        SigningStyle::Apply(title, SigningStyle::TitleLabelStyle);
        column->addWidget(SigningStyle::Separator());
        auto* text = label(PanelText);
        text->setContentsMargins(0, 5, 0, 0);
        column->addWidget(text);
        SigningStyle::Apply(text, SigningStyle::ValueLabelStyle);
        auto* note = label(PanelCaption);
        note->setContentsMargins(0, 0, 0, 20);
        column->addWidget(note);
        SigningStyle::Apply(note, SigningStyle::CaptionLabelStyle);

        // The confirming button leads to a submission without a signature, so it has the closing
        // one beside it in either arrangement.
        auto* confirm = named(button(SigningPageLayout::ConfirmSubmitText, SigningStyle::OutlineButtonStyle, content), "ConfirmButton");
        auto* close = named(button(SigningPageLayout::ConfirmCancelText, SigningStyle::OutlineButtonAltStyle, content),
                            "ConfirmCloseButton");
        if (v.panelButtonRow) {
            auto* bar = new QWidget;
            auto* flex = new ui::FlexLayout(bar);
            // Spreading puts the closing button at the left end and the confirming one at the
            // right, well apart.
            flexPair(flex, SpreadJustify);
            flex->SetAlignItems(ui::FlexLayout::AlignItems::Center);
            // Up to 780 wide and at least 45 high; on a narrow page the
            // buttons wrap onto a second line.
            bar->setMaximumWidth(780);
            bar->setMinimumHeight(45);
            confirm->setFixedWidth(220);
            flex->AddWidget(close);
            flex->AddWidget(confirm);
            column->addWidget(bar);
        } else {
            column->addWidget(confirm);
            // The box adds 20 pixels above the closing button to set it off from the confirming
            // one.
            column->addWidget(new ui::MarginBox(close, QMargins(0, 20, 0, 0)));
        }
        // The builder hides nothing on a click. Closing is left to the page, whose
        // OnConfirmPanelClosed() hides the panel.
        QObject::connect(confirm, &QPushButton::clicked, page, [&hooks = hooks] { hooks.SubmitWithoutSignature(); });
        QObject::connect(close, &QPushButton::clicked, page, [&hooks = hooks] { hooks.OnConfirmPanelClosed(); });
        card->SetContent(content);
    }

    // A card of its natural size, centred on the page whatever its size.
    void busyOverlay()
    {
        e.BusyOverlay = named(new ui::Overlay(page), "BusyOverlay");
        e.BusyOverlay->SetBackground(CoverColor);
        auto* place = new ui::AbsoluteLayout(e.BusyOverlay);
        auto* card = named(new ui::Frame, "BusyCard");
        // The rule names the card because QLabel is a QFrame too: a rule for QFrame alone would
        // also colour the text inside.
        card->setStyleSheet(QStringLiteral("QFrame#BusyCard { background-color: %1; }").arg(BusyCardColor.name()));
        // Only the position is a proportion, with 0.5 for the middle of each axis. The size
        // follows the content, so the card does not grow with the page.
        place->AddWidget(card, QRectF(0.5, 0.5, ui::AbsoluteLayout::AutoSize, ui::AbsoluteLayout::AutoSize),
                         ui::AbsoluteLayout::PositionProportional);
        auto* content = new QWidget;
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        // Passed on through the elements for the page to control; nothing here starts it.
        e.BusyIndicator = named(new ui::ActivityIndicator, "BusyIndicator");
        row->addWidget(e.BusyIndicator);
        auto* text = label(SigningPageLayout::BusyText);
        // Kept on one line, because the card takes its width from this text and a wrapping label
        // has no fixed natural width.
        text->setWordWrap(false);
        text->setContentsMargins(10, 0, 0, 0);
        row->addWidget(text, 0, Qt::AlignCenter);
        card->SetContent(content);
    }

    // Refers to one of the lasting records of describe(), so nothing is copied.
    const Variant& v;
    ui::ContentPage* page;
    ISigningPage& hooks;
    // Filled step by step: helpers that place widgets read what earlier ones stored here, so their
    // order cannot be changed freely.
    SigningPageElements e;
    // Null until Build() creates it, so no row helper may run before that.
    QVBoxLayout* stack = nullptr;
};

} // namespace

// The builder exists for this one call. Each call creates a full set of widgets, so it is meant to
// run once for a page, with hooks that stay alive as long as the page can be used.
SigningPageElements SigningPageLayout::Build(SigningPageVariant variant, ui::ContentPage* page, ISigningPage& hooks)
{
    return Builder(variant, page, hooks).Build();
}

} // namespace penmark
