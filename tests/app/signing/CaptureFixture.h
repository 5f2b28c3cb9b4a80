/*
 * Lets a test drive the signature capture popup as a signer would and see what it reports. A test
 * opens the page with show(), presses its buttons with click(), and then reads what the message
 * handlers noted in the fixture's members. Messages, popups, registered services, the renderer and
 * the certificate operation are shared by the whole process, so SetUp() starts from a cleared
 * message list and TearDown() undoes the rest. A derived fixture has to call both.
 */
#pragma once

// A window with a main page, the native pad registered, a scripted alert
// presenter, and a listener that records every SignedMessage.

#include "app/signing/ISigningCertificateService.h"
#include "app/signing/SignatureCapturePage.h"
#include "app/signing/SignatureView.h"
#include "host/widget/InkPresenter.h"
#include "host/widget/RegisterSignatureRenderer.h"
#include "host/widget/VarnelRenderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/DependencyService.h"
#include "platform/ui/MessagingCenter.h"
#include "platform/ui/ModalNavigation.h"
#include "platform/ui/PopupNavigation.h"
#include "platform/ui/RendererRegistry.h"
#include "support/RecordingLogger.h"
#include "support/RunTask.h"
#include "support/ScriptedAlertPresenter.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace penmark::test {

// A certificate service the test fills.
class FakeCertificateService : public ISigningCertificateService
{
public:
    // An empty value stands for a device without a certificate.
    std::optional<Certificate> GetCertificate() override { return certificate; }
    QByteArray CreateSignatureImage(const Certificate& signedWith, const std::optional<QString>& value) override
    {
        // Keeps the value as an optional, so a test can tell "no value" from an empty text.
        imageRequests.append({signedWith.Thumbprint(), value});
        return image;
    }

    std::optional<Certificate> certificate;
    QByteArray image = QByteArrayLiteral("certificate image");
    QList<std::pair<QString, std::optional<QString>>> imageRequests;
};

class CaptureFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        ui::MessagingCenter::Clear();
        host::RegisterSignatureRenderer();
        app.SetMainPage(new ui::ContentPage);
        app.Window()->resize(900, 500);
        app.Window()->show();
        alerts = ScriptedAlertPresenter::Install();
        alerts->SetHoldUnscripted(false);
        ui::MessagingCenter::Subscribe<SignatureCapturePage>(
            &listener, SignatureCapturePage::SignedMessage, [this](SignatureCapturePage* page) {
                // The page may be gone by the time a test looks, so it is held by a QPointer,
                // which turns null then, and its result is copied now.
                senders.append(page);
                results.append(page->Result);
            });
        ui::MessagingCenter::Subscribe<ui::ContentPage>(&listener, SignatureCapturePage::CaptureShownMessage,
                                                        [this](ui::ContentPage*) { ++shown; });
        ui::MessagingCenter::Subscribe<ui::ContentPage>(
            &listener, SignatureCapturePage::CaptureHiddenMessage, [this](ui::ContentPage* page) {
                ++hidden;
                // This message is subscribed for the base page type, so the sender has to be cast
                // before its pad can be reached; another kind of page gives null.
                auto* capture = qobject_cast<SignatureCapturePage*>(page);
                host::InkPresenter* ink = capture ? pad(capture) : nullptr;
                // Counted while the message is being handled, which shows whether the strokes were
                // already wiped at that moment: 0 is an empty pad, -1 a page without one.
                pointsWhenHidden = ink ? ink->Points().size() : -1;
            });
    }

    void TearDown() override
    {
        // Pages are closed first, while the renderer is still registered and the handlers can
        // still write to the fixture's members; the subscriptions go last.
        RunTask(ui::PopupNavigation::PopAllAsync());
        while (!ui::ModalNavigation::ModalStack().isEmpty())
            RunTask(ui::ModalNavigation::PopModalAsync());
        ui::DependencyService::Unregister<ISigningCertificateService>();
        // An empty function takes out the operation a test may have set.
        SignatureCapturePage::SetCertificateOperation({});
        ui::RendererRegistry::Unregister(SignatureView::staticMetaObject);
        ui::MessagingCenter::Clear();
    }

    SignatureCapturePage* show(bool certificateMode = false)
    {
        auto* page = new SignatureCapturePage(QStringLiteral("Lease contract"), QStringLiteral("ref-1"),
                                              certificateMode);
        RunTask(ui::PopupNavigation::PushAsync(page));
        return page;
    }

    // Null when the page's pad widget is missing or of another class, so callers have to check.
    static host::InkPresenter* pad(SignatureCapturePage* page)
    {
        auto* renderer = qobject_cast<host::VarnelRenderer*>(page->PadWidget());
        return renderer ? renderer->Control() : nullptr;
    }

    static void click(SignatureCapturePage* page, const char* buttonName)
    {
        auto* button = page->findChild<QPushButton*>(QLatin1String(buttonName));
        // ASSERT_NE leaves only this function: after a missing button the calling test goes on.
        ASSERT_NE(button, nullptr) << buttonName;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Compares the whole stack, so a second popup above or below the page makes it false, as does
    // an empty stack.
    static bool onlyPopupIs(ui::ContentPage* page)
    {
        return ui::PopupNavigation::PopupStack() == QList<ui::ContentPage*>{page};
    }

    ui::Application app;
    RecordingLogger logger;
    std::shared_ptr<ScriptedAlertPresenter> alerts;
    QObject listener;
    QList<QPointer<SignatureCapturePage>> senders;
    QList<std::optional<SignatureResult>> results;
    int shown = 0;
    int hidden = 0;
    // Stays -1 until a hidden message arrives.
    qsizetype pointsWhenHidden = -1;
};

} // namespace penmark::test
