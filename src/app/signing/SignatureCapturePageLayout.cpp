// The element tree of the signature capture page (its constructor and
// InitializeComponent); the handlers are in SignatureCapturePage.cpp.
#include "app/signing/SignatureCapturePage.h"

#include "app/signing/SignatureView.h"
#include "app/signing/SigningStyle.h"
#include "platform/ui/ElidedLabel.h"
#include "platform/ui/Frame.h"
#include "platform/ui/GridLength.h"
#include "platform/ui/MarginBox.h"
#include "platform/ui/RendererRegistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace penmark {

// Labels the confirming button of both cards and the button that dismisses the page's alerts.
const QString SignatureCapturePage::DoneText = QStringLiteral("OK");
// Stands in the date, thumbprint and issuer rows until a certificate is read, and again after a
// read that finds none.
const QString SignatureCapturePage::ValuePlaceholder = QStringLiteral("–");
const QString SignatureCapturePage::NoCertificateText = QStringLiteral("No certificate read yet");

namespace {

const QString HandwritingTitle = QStringLiteral("Your signature");
const QString ItemCaption = QStringLiteral("Signing:");
const QString ClearText = QStringLiteral("Clear");
const QString CancelText = QStringLiteral("Cancel");
// Only a starting text: in certificate mode the constructor replaces it with the two parts below
// around the item's text, so an item "Lease" gives: Sign “Lease” with a certificate.
const QString CertificateTitle = QStringLiteral("Certificate");
const QString CertificateTitleBefore = QStringLiteral("Sign \u201c");
const QString CertificateTitleAfter = QStringLiteral("\u201d with a certificate");
// The leading spaces set it apart from the title, which sits in the same row.
const QString CertificateSubtitle = QStringLiteral("  (digital signature)");
const QString HolderCaption = QStringLiteral("Holder:");
// The same caption as the third detail of the signing pages.
const QString DateCaption = QStringLiteral("Date:");
const QString ThumbprintCaption = QStringLiteral("Thumbprint:");
const QString IssuerCaption = QStringLiteral("Issuer:");
const QString ReadCertificateText = QStringLiteral("Read certificate");

// The width of every column of the two button rows (the signing pages'
// second details column).
const QString ButtonColumnWidth = QStringLiteral("*");

constexpr int CardWidth = 750;
constexpr int HandwritingCardHeight = 305;
constexpr int CertificateCardHeight = 210;
// With PadMargin on both sides the pad takes 150 + 10 + 10 = 170 of the 305 requested for its
// card; the title, item row, separators and buttons share the rest. Raising one of these values
// means checking the card height too.
constexpr int PadHeight = 150;
constexpr int PadMargin = 10;
constexpr int WideButtonWidth = 240;
constexpr int CaptionWidth = 115;
constexpr int NameWidth = 600;

// The page's own style sheet.
const QString PageStyleSheet = QStringLiteral(
    "*[class=\"SeparatorClass\"] { background-color: #c0c0c0; border: none;"
    " min-height: 1px; max-height: 1px; margin: 4px 0px 4px 0px; }\n"
    "QFrame[class=\"PadFrameClass\"] { background-color: white; border: 1px dashed #999999; }\n");

// Plain text is set explicitly because QLabel otherwise guesses the format and would render text
// that looks like markup. The label has no parent yet; the layout it is added to gives it one.
QLabel* label(const QString& text = QString())
{
    auto* result = new QLabel(text);
    result->setTextFormat(Qt::PlainText);
    return result;
}

// A value from outside (the item's text, the certificate's): one line, cut
// with an ellipsis when the card is too narrow for it.
QLabel* value(const QString& text = QString())
{
    return new ui::ElidedLabel(text);
}

// Used around the pad and, without content, in the certificate card. The class name must match the
// selector in PageStyleSheet, or the white background and dashed border are lost. Zero padding
// lets the content reach that border.
ui::Frame* padFrame()
{
    auto* frame = new ui::Frame;
    SigningStyle::SetClass(frame, QStringLiteral("PadFrameClass"));
    frame->SetPadding(QMargins());
    return frame;
}

// One button of a card's button row.
struct RowButton
{
    QString text;
    QString style;
    const char* name;
    // Takes no argument, which Qt permits: the checked flag of the clicked signal is dropped.
    void (SignatureCapturePage::*handler)();
};

// The button row of a card: three equal columns; the last button is the
// wide one, up to its requested width and narrower when the card is.
QPushButton* buttonRow(SignatureCapturePage* page, QVBoxLayout* column, const RowButton (&buttons)[3])
{
    // The array parameter ties the row to three entries, the same number the loop and the width
    // list use; a fourth button needs all three changed. The grid joins the column before it is
    // filled, so each button gets the card's content widget as parent as soon as it is added.
    auto* row = new QGridLayout;
    row->setContentsMargins(0, 0, 0, 0);
    column->addLayout(row);
    QPushButton* last = nullptr;
    for (int index = 0; index < 3; ++index) {
        const RowButton& wanted = buttons[index];
        last = new QPushButton(wanted.text);
        last->setObjectName(QLatin1String(wanted.name));
        // The last button is aligned vertically only. With no horizontal alignment it still fills
        // its column, up to the maximum width set after the loop.
        row->addWidget(last, 0, index, index == 2 ? Qt::AlignVCenter : Qt::Alignment());
        SigningStyle::Apply(last, wanted.style);
        QObject::connect(last, &QPushButton::clicked, page, wanted.handler);
    }
    // After the loop this is the button at index 2. The expanding policy lets it grow to 240
    // pixels, while the maximum stops it there in a wider column.
    last->setMaximumWidth(WideButtonWidth);
    last->setSizePolicy(QSizePolicy::Expanding, last->sizePolicy().verticalPolicy());
    // Builds "*,*,*", one entry for each column.
    const QString widths = QStringList(3, ButtonColumnWidth).join(QLatin1Char(','));
    ui::ApplyColumnDefinitions(row, ui::GridLength::ParseList(widths));
    // Returned for the certificate card, which has to show and hide its last button later; the
    // handwriting card has no need of it.
    return last;
}

// A caption and its value side by side, both at the start of the row.
QHBoxLayout* captionRow(QVBoxLayout* column, QLabel* caption, QLabel* value)
{
    // The fixed caption width of 115 is the same in every row, so the values line up below each
    // other whatever the length of their captions.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    column->addLayout(row);
    row->addWidget(caption, 0, Qt::AlignLeft);
    SigningStyle::Apply(caption, SigningStyle::CaptionLabelStyle);
    caption->setFixedWidth(CaptionWidth);
    // The stretch of 1 gives the value's cell the rest of the row, and the left alignment keeps
    // the label at the start of that cell instead of spreading it.
    row->addWidget(value, 1, Qt::AlignLeft);
    SigningStyle::Apply(value, SigningStyle::ValueLabelStyle);
    return row;
}

} // namespace

SignatureCapturePage::SignatureCapturePage(const QString& itemText, const QVariant& captureReference,
                                           bool certificateMode, QWidget* parent)
    : ui::ContentPage(parent)
{
    // Must come first: all lines below use widgets that it creates.
    InitializeComponent();
    ItemTextLabel->setText(itemText);
    // Page and pad live on the same thread, so these connections call the handlers directly.
    // OnDoneClicked depends on that: it checks its flags right after raising the export request,
    // and a queued connection would deliver the result too late.
    connect(SignaturePad, &SignatureView::SignatureExported, this, &SignatureCapturePage::OnSignatureExported);
    connect(SignaturePad, &SignatureView::CloseRequested, this, &SignatureCapturePage::OnCloseRequested);
    SignaturePad->ItemTag = captureReference;
    CertificateMode = certificateMode;
    // The cards overlap in one grid cell, so exactly one of them may be visible.
    HandwritingCard->setVisible(!certificateMode);
    CertificateCard->setVisible(certificateMode);
    if (certificateMode) {
        // Stays hidden until OnReadCertificateClicked has found a certificate, so the signer sees
        // whose certificate it is before confirming.
        CertificateSignButton->hide();
        CertificateTitleLabel->setText(CertificateTitleBefore + itemText + CertificateTitleAfter);
    }
}

void SignatureCapturePage::InitializeComponent()
{
    setObjectName(QStringLiteral("SignatureCapturePage"));
    // Set on the page, so its rules reach the separators and pad frames in both cards.
    setStyleSheet(PageStyleSheet);

    CaptureRoot = new QWidget;
    CaptureRoot->setObjectName(QStringLiteral("CaptureRoot"));
    auto* root = new QGridLayout(CaptureRoot);
    root->setContentsMargins(0, 0, 0, 0);
    SetContent(CaptureRoot);

    // Both cards lie in the one cell of the root; the mode shows one.
    const auto card = [root](const char* name, int height, QWidget* content) {
        // The content is passed in ready-made: the builder call is evaluated as an argument,
        // before this body runs. By then the labels and buttons of that card are already stored in
        // the page's members.
        auto* frame = new ui::Frame;
        frame->setObjectName(QLatin1String(name));
        root->addWidget(frame, 0, 0);
        SigningStyle::Apply(frame, SigningStyle::CardStyle);
        frame->SetWidthRequest(CardWidth);
        frame->SetHeightRequest(height);
        frame->SetContent(content);
        return frame;
    };
    // Both cards are built whatever the mode, so the members of the hidden one are valid pointers
    // as well and handlers can use them without checks.
    HandwritingCard = card("HandwritingCard", HandwritingCardHeight, buildHandwritingCard());
    CertificateCard = card("CertificateCard", CertificateCardHeight, buildCertificateCard());
    // Set for this card alone, after the shared card style; the handwriting card keeps the padding
    // it got from its frame and style.
    CertificateCard->SetPadding(QMargins(20, 20, 20, 20));
}

QWidget* SignatureCapturePage::buildHandwritingCard()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* title = label(HandwritingTitle);
    column->addWidget(title);
    SigningStyle::Apply(title, SigningStyle::TitleLabelStyle);
    column->addWidget(SigningStyle::Separator());

    // Empty for now: the constructor fills in the item's text once the tree is complete.
    ItemTextLabel = value();
    ItemTextLabel->setObjectName(QStringLiteral("ItemTextLabel"));
    auto* itemRow = new QHBoxLayout;
    column->addLayout(itemRow);
    auto* caption = label(ItemCaption);
    itemRow->addWidget(caption);
    SigningStyle::Apply(caption, SigningStyle::CaptionLabelStyle);
    // The stretch gives the text all the width the caption leaves, so it is cut only when the row
    // is really too narrow.
    itemRow->addWidget(ItemTextLabel, 1);
    SigningStyle::Apply(ItemTextLabel, SigningStyle::ValueLabelStyle);

    // The view is the element the handlers talk to; the widget the signer sees is created from it
    // below and kept separately in padWidget.
    SignaturePad = new SignatureView(this);
    SignaturePad->setObjectName(QStringLiteral("SignaturePad"));
    auto* frame = padFrame();
    padWidget = ui::RendererRegistry::CreateNative(SignaturePad, frame);
    // With no native widget a blank one takes its place, so the layout below works unchanged. Done
    // then gets no answer to its export request and hands back nothing.
    if (!padWidget)
        padWidget = new QWidget(frame);
    padWidget->setFixedHeight(PadHeight);
    frame->SetContent(padWidget);
    column->addWidget(new ui::MarginBox(frame, QMargins(PadMargin, PadMargin, PadMargin, PadMargin)));
    column->addWidget(SigningStyle::Separator());

    buttonRow(this, column,
              {{ClearText, SigningStyle::ClearButtonStyle, "ClearButton", &SignatureCapturePage::OnClearClicked},
               {CancelText, SigningStyle::CancelButtonStyle, "CancelButton", &SignatureCapturePage::OnCancelClicked},
               {DoneText, SigningStyle::DoneButtonStyle, "DoneButton", &SignatureCapturePage::OnDoneClicked}});
    // Takes up spare height below the buttons, so the rows stay together at the top when the card
    // is taller than they need.
    column->addStretch(1);
    return content;
}

QWidget* SignatureCapturePage::buildCertificateCard()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto* titleRow = new QHBoxLayout;
    column->addLayout(titleRow);
    // Holds the item's text once the page knows it.
    CertificateTitleLabel = value(CertificateTitle);
    CertificateTitleLabel->setObjectName(QStringLiteral("CertificateTitleLabel"));
    titleRow->addWidget(CertificateTitleLabel);
    SigningStyle::Apply(CertificateTitleLabel, SigningStyle::TitleLabelStyle);
    auto* subtitle = label(CertificateSubtitle);
    // The stretch goes to the subtitle, so it follows directly after the title instead of being
    // pushed to the far end of the row.
    titleRow->addWidget(subtitle, 1);
    SigningStyle::Apply(subtitle, SigningStyle::SubtitleLabelStyle);
    column->addWidget(SigningStyle::Separator());

    // Built apart from the rows in the loop below because this value starts with its own text and
    // has a width limit.
    CertificateCaptionLabel = label(HolderCaption);
    CertificateCaptionLabel->setObjectName(QStringLiteral("CertificateCaptionLabel"));
    CertificateNameLabel = value(NoCertificateText);
    CertificateNameLabel->setObjectName(QStringLiteral("CertificateNameLabel"));
    captionRow(column, CertificateCaptionLabel, CertificateNameLabel);
    // A long holder name is cut at 600 pixels instead of widening the row.
    CertificateNameLabel->setMaximumWidth(NameWidth);

    // The other captions take the first caption's width.
    const std::pair<QString, QLabel**> rows[] = {{DateCaption, &CertificateDateLabel},
                                                 {ThumbprintCaption, &CertificateIdLabel},
                                                 {IssuerCaption, &CertificateDetailLabel}};
    const QString names[] = {QStringLiteral("CertificateDateLabel"), QStringLiteral("CertificateIdLabel"),
                             QStringLiteral("CertificateDetailLabel")};
    // Walks through names in step with rows: index 0 is the date, 1 the thumbprint, 2 the issuer.
    // A new row needs its object name at the same position.
    int index = 0;
    // Each pair holds the address of a page member, so assigning through it stores the new label
    // in that member. The binding called value hides the helper function of the same name, which
    // is why the call is qualified with the namespace.
    for (const auto& [caption, value] : rows) {
        *value = penmark::value(ValuePlaceholder);
        (*value)->setObjectName(names[index++]);
        captionRow(column, label(caption), *value);
    }

    column->addWidget(padFrame());
    column->addWidget(SigningStyle::Separator());

    // The confirming button comes last in the list because buttonRow returns the last one, and
    // this member is what the constructor hides and a successful read shows.
    CertificateSignButton = buttonRow(
        this, column,
        {{ReadCertificateText, SigningStyle::CertificateButtonStyle, "ReadCertificateButton",
          &SignatureCapturePage::OnReadCertificateClicked},
         {CancelText, SigningStyle::CertificateCancelButtonStyle, "CertificateCancelButton",
          &SignatureCapturePage::OnCancelClicked},
         {DoneText, SigningStyle::CertificateButtonStyle, "CertificateSignButton",
          &SignatureCapturePage::OnCertificateSignClicked}});
    column->addStretch(1);
    return content;
}

} // namespace penmark
