#pragma once

#include "app/foundation/RequestDefinition.h"
#include "app/signing/SignatureResult.h"
#include "platform/ui/ContentPage.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace penmark {

class Service1Record22;
class SignatureView;

namespace ui {
class Frame;
}

// The popup page on which the signer signs one signing item, in one of two
// modes fixed at construction:
//  - handwriting: the signer draws on SignaturePad; done exports the ink as
//    a SignatureResult (points and PNG image), clear empties the pad;
//  - certificate: the page reads the platform's signing certificate
//    (ISigningCertificateService), shows it, and on confirmation asks the
//    service (the certificate operation) for the value to sign and builds a
//    SignatureResult without points whose image the certificate service
//    draws for that value (for no value when the service did not agree).
//
// Done on an empty pad hands nothing back: the page stays open and says
// that the box is empty (EmptyTitle, EmptyMessage), so that the signer
// signs there and then.
//
// Whichever way the page is left (done, sign, cancel, the pad's close
// request) it hands back once: it keeps the result in Result (nothing on
// cancel), asks to be closed and sends SignedMessage with itself as sender
// and no payload; the listener reads Result from the sender. Later done,
// sign or cancel requests do nothing. Closing is posted to the main thread,
// so it runs after the handler that asked for it, and removes this page from
// the popups, or from the modal pages when it was shown as one, and nothing
// else, however often it is asked for.
//
// Appearing sends CaptureShownMessage and disappearing CaptureHiddenMessage
// (sender type ui::ContentPage, as the host subscribes); a page that
// disappears without a result clears the pad first.
//
// The keyboard: the page takes the focus when it appears; Tab and Shift+Tab
// go round its buttons only (the popup keeps the focus from the page below)
// and Escape is Cancel.
//
// Handlers log their failures and leave the page as it was at the point of
// failure; failures of the certificate mode are shown to the signer too.
class SignatureCapturePage : public ui::ContentPage
{
    Q_OBJECT

public:
    // Sent with the page as sender (type SignatureCapturePage) when the page
    // hands back; the signing pages subscribe under this name.
    static const QString SignedMessage;
    // Sent (sender type ui::ContentPage) when the page appears and
    // disappears; the host listens to them.
    static const QString CaptureShownMessage;
    static const QString CaptureHiddenMessage;

    // The certificate operation: the request definition (its first text the
    // item identifier) and the signing certificate's DER bytes; the answer's
    // Value163 tells whether the service agreed, its Value179 is the value to
    // sign. The default calls ServiceAccess::Service1OperationCAsync of the
    // shared service access.
    using CertificateOperation =
        std::function<QCoro::Task<std::shared_ptr<Service1Record22>>(RequestDefinition, QByteArray)>;
    // Replaces the operation (tests); an empty function restores the default.
    static void SetCertificateOperation(CertificateOperation operation);

    // `itemText` is shown on the page (the current item's title);
    // `captureReference` goes to the pad's ItemTag.
    SignatureCapturePage(const QString& itemText, const QVariant& captureReference, bool certificateMode,
                         QWidget* parent = nullptr);
    ~SignatureCapturePage() override;

    // The signature handed back: nothing until the pad exported or the
    // certificate path built one, and nothing again after cancel.
    std::optional<SignatureResult> Result;

    // Named elements, in the order of the page's element tree.
    QWidget* CaptureRoot = nullptr;
    ui::Frame* HandwritingCard = nullptr;
    QLabel* ItemTextLabel = nullptr;
    SignatureView* SignaturePad = nullptr;
    ui::Frame* CertificateCard = nullptr;
    QLabel* CertificateTitleLabel = nullptr;
    QLabel* CertificateCaptionLabel = nullptr;
    QLabel* CertificateNameLabel = nullptr;
    QLabel* CertificateDateLabel = nullptr;
    QLabel* CertificateIdLabel = nullptr;
    QLabel* CertificateDetailLabel = nullptr;
    QPushButton* CertificateSignButton = nullptr;
    bool CertificateMode = false;

    // The pad's native widget (from the renderer registry; an empty widget
    // when no renderer is registered).
    QWidget* PadWidget() const { return padWidget; }

    // Event handlers, wired to the page's buttons and the pad's events.
    void OnSignatureExported(const SignatureResult& result);
    void OnCloseRequested();
    void OnClearClicked();
    void OnReadCertificateClicked();
    void OnCancelClicked();
    void OnDoneClicked();
    void OnCertificateSignClicked();

    // Texts of the page that other code and tests compare with.
    static const QString DoneText;
    static const QString ValuePlaceholder;
    static const QString NoCertificateText;
    static const QString EmptyTitle;
    static const QString EmptyMessage;

protected:
    void OnAppearing() override;
    void OnDisappearing() override;
    // The popup's backdrop over the page below.
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void InitializeComponent();
    QWidget* buildHandwritingCard();
    QWidget* buildCertificateCard();

    // Keeps `result`, asks to be closed and sends SignedMessage, once.
    void handBack(std::optional<SignatureResult> result);
    void ClosePage();
    QCoro::Task<void> signWithCertificateAsync(RequestDefinition definition);
    void showError(const QString& message);

    QWidget* padWidget = nullptr;
    // Set while done's export delivered nothing drawn.
    bool exportedEmpty = false;
    bool handedBack = false;
    bool closing = false;
};

} // namespace penmark
