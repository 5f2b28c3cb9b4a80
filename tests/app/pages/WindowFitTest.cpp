// Every page fits the window it is shown in, from a small phone to a
// desktop: nothing lies past the window's right edge (no page forces the
// window wider), the signing pages give the document at least half the
// window's height, and long texts from outside (a whole server configuration
// with its certificate, long titles) change neither.
#include "PageFixture.h"
#include "PdfBuilder.h"

#include "app/pages/account/AccountView.h"
#include "app/signing/PdfViewRenderer.h"
#include "app/signing/SignatureCapturePage.h"
#include "app/signing/SignatureView.h"
#include "app/signing/SigningPageBase.h"
#include "app/signing/SigningPageSetup.h"
#include "deployment/ServerConfigTexts.h"
#include "host/widget/RegisterSignatureRenderer.h"
#include "platform/ui/LayoutPass.h"
#include "platform/ui/NavigationPage.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/PopupNavigation.h"
#include "platform/ui/RendererRegistry.h"
#include "service_client/contracts/Service1Record17.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdlib>

using namespace penmark;
using penmark::test::PageTest;

namespace {

namespace sc = deployment::serverconfig;

// Shows each page at three window sizes, first with short and then with long texts, and measures
// where its widgets end up. The show method builds the page named by a value of this enum, makes
// it the main page and calls settle, which finishes the layout; only then are positions read. The
// helpers return lists of offending widgets, so a failure names them and an empty list means a
// pass. For the plain signing pages, the document height of the short pass is kept and compared
// with that of the long pass. Popups, the current job and the renderers are static state, which
// TearDown clears.
enum class Shown
{
    PhoneSigningPage,
    WideSigningPage,
    PhoneSigningPageWithPanel,
    WideSigningPageWithPanel,
    CapturePage,
    RootPage,
    // The account view and all three header buttons.
    RootPageWithAccount,
};

// Used in failure messages only. The switch has no default, so a compiler that checks enum
// switches can point out a new value without a name.
const char* nameOf(Shown shown)
{
    switch (shown) {
    case Shown::PhoneSigningPage: return "phone signing page";
    case Shown::WideSigningPage: return "wide signing page";
    case Shown::PhoneSigningPageWithPanel: return "phone signing page with its panel";
    case Shown::WideSigningPageWithPanel: return "wide signing page with its panel";
    case Shown::CapturePage: return "capture page";
    case Shown::RootPage: return "root page";
    case Shown::RootPageWithAccount: return "root page with its account view";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

// A server configuration of about 10 kB, most of it one unbroken run (the
// server certificate), as a fetched job keeps it.
QString longConfiguration()
{
    // 10,001 letters without a space, so wrapping at words finds no place to break. A label that
    // asked for its full text width would push the window wide.
    const QString certificate = QString(QLatin1Char('M')) + QString(10000, QLatin1Char('A'));
    // Each element's start and end tag share one place number, so they always match, and %4 and %5
    // serve both options. The single arg call fills all eight places in one pass.
    return QStringLiteral("<%1><%2 %3=\"primary\"><%4 %5=\"%6\">https://services.example/one</%4>"
                          "<%4 %5=\"%7\">%8</%4></%2></%1>")
        .arg(sc::RootElement, sc::ServerElement, sc::NameAttribute, sc::OptionElement, sc::KeyAttribute,
             sc::Service1Address, sc::ServerCertificate, certificate);
}

// The short counterpart: one server without options, giving the layout the long texts are compared
// with.
const QString ShortConfiguration =
    QStringLiteral("<ServerConfiguration><Server Name=\"primary\"/></ServerConfiguration>");

// A job of two items (each with an acceptance text, so that no capture opens
// by itself) over a two-page A4 document; `longTexts` makes every text of
// the job long.
std::shared_ptr<Service1Record17> makeJob(bool longTexts)
{
    // The plain text stays in front and is followed by a space and 2,000 letters in one run, so
    // the only break offered is right after the plain text.
    const auto text = [longTexts](const QString& plain) {
        return longTexts ? plain + QLatin1Char(' ') + QString(2000, QLatin1Char('x')) : plain;
    };
    auto job = std::make_shared<Service1Record17>();
    job->SetValue001(text(QStringLiteral("Flat 3, second floor")));
    // A fixed moment, so that the width of the shown date does not change with the day the test
    // runs.
    job->SetValue009(soap::DateTime::FromQDateTime(QDateTime(QDate(2024, 5, 1), QTime(14, 30))));
    auto address = std::make_shared<Service1Record05>();
    address->SetValue024(text(QStringLiteral("Landlord Ltd")));
    address->SetValue031(true);
    job->SetValue008(address);
    auto document = std::make_shared<Service1Record03>();
    document->SetValue024(text(QStringLiteral("Lease contract")));
    document->SetFileName(QStringLiteral("lease.pdf"));
    job->SetDocument(document);
    auto configuration = std::make_shared<Service1Record04>();
    configuration->SetValue027(longTexts ? longConfiguration() : ShortConfiguration);
    job->SetValue003(configuration);
    auto items = std::make_shared<soap::RecordList<Service1Record06>>();
    for (int i = 1; i <= 2; ++i) {
        auto item = std::make_shared<Service1Record06>();
        item->SetId(QStringLiteral("ITEM-%1").arg(i));
        item->SetValue034(QStringLiteral("I have read the contract."));
        item->SetValue039(text(QStringLiteral("Tenant")));
        item->SetValue058(text(QStringLiteral("Signature %1").arg(i)));
        // One item for each page of the two-page document, counted from 1. The stamp at 72, 200
        // lies inside the 595 by 842 page.
        item->SetPageNumber(i);
        item->SetStampX(72);
        item->SetStampY(200);
        items->append(item);
    }
    job->SetSigningItems(items);
    return job;
}

QByteArray a4Document()
{
    test::FixturePage page;
    // A4 in PDF points, 595 by 842.
    page.MediaBox = "[0 0 595 842]";
    return test::MakePdf({page, page});
}

// The visible widgets of `window` whose right edge lies past the window's.
QStringList pastTheRightEdge(QWidget* window)
{
    QStringList found;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // isVisibleTo asks whether the widget would show along with the window, so children of a
        // hidden panel are left out. A widget that is a window of its own is not laid out inside
        // this one and is skipped too.
        if (!widget->isVisibleTo(window) || widget->isWindow())
            continue;
        // A widget's own position is relative to its parent; mapping it makes nested widgets
        // comparable with the window's width.
        const QRect inWindow(widget->mapTo(window, QPoint(0, 0)), widget->size());
        // QRect::right() is left + width - 1. In a window 360 wide, a widget from 0 with width 360
        // has right 359 and passes; with width 361 it has right 360 and is reported as ending at
        // 361.
        if (inWindow.right() >= window->width())
            found << QStringLiteral("%1 (%2) ends at %3")
                         .arg(widget->objectName(), QString::fromLatin1(widget->metaObject()->className()))
                         .arg(inWindow.right() + 1);
    }
    return found;
}

// The value labels of `page` that do not sit on their caption's line, right
// after it (a caption left at the end of one line, its value on the next).
QStringList apartFromTheirCaptions(QWidget* page)
{
    QStringList found;
    const QList<QLabel*> labels = page->findChildren<QLabel*>();
    const auto rectOf = [page](QWidget* widget) { return QRect(widget->mapTo(page, QPoint(0, 0)), widget->size()); };
    // The names cover several page layouts. A label that the page does not have, or does not show,
    // is passed over and not reported.
    for (const char* name : {"DetailValueLabel1", "DetailValueLabel2", "DetailValueLabel3", "SummaryValueLabel1",
                             "SummaryValueLabel2"}) {
        auto* value = page->findChild<QLabel*>(QString::fromLatin1(name));
        if (value == nullptr || !value->isVisibleTo(page))
            continue;
        const QRect shown = rectOf(value);
        // A caption is any other visible label whose text ends in a colon. It must be level with
        // the value, with centres at most 2 pixels apart, and end at most 20 pixels before it.
        // With a caption ending at 99, a value starting at 105 passes and one starting at 125, a
        // distance of 26, does not.
        const bool beside = std::any_of(labels.begin(), labels.end(), [&](QLabel* caption) {
            const QRect at = rectOf(caption);
            return caption != value && caption->isVisibleTo(page) && caption->text().endsWith(QLatin1Char(':')) &&
                   std::abs(at.center().y() - shown.center().y()) <= 2 && at.right() < shown.left() &&
                   shown.left() - at.right() <= 20;
        });
        if (!beside)
            found << QString::fromLatin1(name);
    }
    return found;
}

// Adds the renderers for the signature and PDF views to the page fixture, and the steps that show
// a page and let its layout come to rest.
class WindowFitTest : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        host::RegisterSignatureRenderer();
        PdfViewRenderer::Register();
    }

    void TearDown() override
    {
        // Popups go first, while the application they lie on still exists; the base class is taken
        // down last, in the reverse order of SetUp.
        test::RunTask(ui::PopupNavigation::PopAllAsync());
        AppState::SetCurrentJob(nullptr);
        // Registration is static and kept by view type, so without these two lines it would last
        // beyond this test.
        ui::RendererRegistry::Unregister(SignatureView::staticMetaObject);
        ui::RendererRegistry::Unregister(PdfView::staticMetaObject);
        PageTest::TearDown();
    }

    // Shows `shown` in the window at `size`; answers the signing page when
    // one is shown.
    SigningPageBase* show(Shown shown, QSize size, bool longTexts)
    {
        QWidget* window = app->Window();
        // Sized before it is shown, so the first layout already happens at the size under test.
        window->resize(size);
        window->show();
        if (shown == Shown::RootPage || shown == Shown::RootPageWithAccount) {
            auto* root = new DocumentPage();
            app->SetMainPage(root);
            App::SetHeaderText(longTexts ? longConfiguration() : ShortConfiguration);
            if (shown == Shown::RootPageWithAccount) {
                // The back button has to be switched on for the header to hold all its buttons,
                // its most crowded state.
                root->SetBackButtonVisible(true);
                root->ShowAccountView();
                // The panel may appear only after ShowAccountView has returned. Measuring without
                // this wait could check the page before the account view is in it.
                EXPECT_TRUE(test::WaitUntil([root] { return !root->AccountPanel->isHidden(); }));
            }
            settle(size);
            return nullptr;
        }
        // The capture page is a popup, and here it lies over the phone signing page.
        const bool phone = shown == Shown::PhoneSigningPage || shown == Shown::PhoneSigningPageWithPanel ||
                           shown == Shown::CapturePage;
        std::unique_ptr<ISigningPage> created = SigningPageSetup::Create(phone ? 1 : 0);
        // The job and document go in first; the current item and the header are then shown from
        // what the page was filled with.
        SigningPageSetup::Fill(*created, makeJob(longTexts), nullptr, a4Document(), QString());
        created->ShowCurrentItem();
        created->UpdateHeader();
        auto* page = qobject_cast<SigningPageBase*>(created->Page());
        // The page now passes to the navigation page. If the unique_ptr kept it, the page would be
        // deleted at the end of this method while still on show. The pointer is read on the line
        // before because `created` is null after the release; the cast discards the returned value
        // on purpose.
        static_cast<void>(created.release());
        app->SetMainPage(new ui::NavigationPage(page));
        if (shown == Shown::PhoneSigningPageWithPanel || shown == Shown::WideSigningPageWithPanel)
            page->ConfirmPanel->show();
        if (shown == Shown::CapturePage) {
            // A second job is made just for the caption of its first item, "Signature 1", followed
            // by 2,000 letters in the long pass.
            test::RunTask(ui::PopupNavigation::PushAsync(
                new SignatureCapturePage(makeJob(longTexts)->SigningItems()->at(0)->Value058(), QString(), false)));
        }
        settle(size);
        return page;
    }

    // Every path through show ends here, so positions read after it belong to a finished layout.
    void settle(QSize size)
    {
        QWidget* window = app->Window();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        // Laid out twice: the first pass can post further layout events, processEvents delivers
        // them, and the second pass applies what they changed.
        ui::ForceLayout(window);
        QCoreApplication::processEvents();
        ui::ForceLayout(window);
        // The right-edge check compares with the window's actual width. A page that forced the
        // window wider would pass it unnoticed, so the size is checked here against the one asked
        // for.
        EXPECT_EQ(window->size(), size) << "a page forced the window to another size";
    }
};

TEST_F(WindowFitTest, EveryPageLiesWithinItsWindowAndTheDocumentKeepsHalfOfIt)
{
    const Shown pages[] = {Shown::PhoneSigningPage,         Shown::WideSigningPage,
                           Shown::PhoneSigningPageWithPanel, Shown::WideSigningPageWithPanel,
                           Shown::CapturePage,               Shown::RootPage,
                           Shown::RootPageWithAccount};
    const QSize sizes[] = {{360, 640}, {390, 844}, {1280, 800}};
    for (const Shown shown : pages) {
        for (const QSize size : sizes) {
            // -1 means that no height has been measured yet. It starts again for each size, as
            // heights at different sizes are not comparable.
            int documentHeight = -1;
            // The short texts must come first, because their pass supplies the height the long
            // pass is held to.
            for (const bool longTexts : {false, true}) {
                const std::string where = std::string(nameOf(shown)) + " at " + std::to_string(size.width()) + "x" +
                                          std::to_string(size.height()) + (longTexts ? ", long texts" : "");
                // Null for the two root pages. It is used only in the branch for the plain signing
                // pages, where show returns a page.
                SigningPageBase* page = show(shown, size, longTexts);
                const QStringList past = pastTheRightEdge(app->Window());
                EXPECT_TRUE(past.isEmpty()) << where << ": " << past.join(QStringLiteral("; ")).toStdString();

                if (shown == Shown::PhoneSigningPage || shown == Shown::WideSigningPage) {
                    auto* document = page->findChild<QWidget*>(QStringLiteral("DocumentViewWidget"));
                    // A failed assert leaves the test at once, possibly with a popup open;
                    // TearDown closes it.
                    ASSERT_NE(document, nullptr) << where;
                    // At least 320 pixels at 640, 422 at 844 and 400 at 800.
                    EXPECT_GE(document->height(), size.height() / 2) << where;
                    // Skipped in the short pass, where the height is still -1. In the long pass
                    // the height must be exactly equal, so even one extra line of header text
                    // would show.
                    if (documentHeight >= 0) {
                        EXPECT_EQ(document->height(), documentHeight) << where << ": the long texts took room";
                    }
                    documentHeight = document->height();
                    const QStringList apart = apartFromTheirCaptions(page);
                    EXPECT_TRUE(apart.isEmpty()) << where << ": " << apart.join(QStringLiteral(", ")).toStdString();
                }
                if (shown == Shown::CapturePage) {
                    // The last entry of the popup stack is the page that show pushed last; the
                    // cast gives null if it is of another type.
                    auto* capture = qobject_cast<SignatureCapturePage*>(ui::PopupNavigation::PopupStack().last());
                    ASSERT_NE(capture, nullptr) << where;
                    auto* done = capture->findChild<QPushButton*>(QStringLiteral("DoneButton"));
                    // Mapped into the window's coordinates, because the button sits in the popup.
                    // The whole rectangle must lie inside, so a button cut at the bottom fails
                    // too, which the right-edge check does not see.
                    const QRect doneRect(done->mapTo(app->Window(), QPoint(0, 0)), done->size());
                    EXPECT_TRUE(app->Window()->rect().contains(doneRect)) << where << ": the OK button is cut off";
                    QWidget* pad = capture->PadWidget();
                    const QRect padRect(pad->mapTo(app->Window(), QPoint(0, 0)), pad->size());
                    EXPECT_TRUE(app->Window()->rect().contains(padRect)) << where << ": the pad is cut off";
                    // The card takes the window's width up to the width it asks for.
                    EXPECT_GE(pad->width(), std::min(size.width(), 750) * 3 / 4)
                        << where << ": the pad leaves room unused";
                }
                // Closes the capture popup before the next pass; otherwise it would still lie over
                // the next page and be measured along with it.
                test::RunTask(ui::PopupNavigation::PopAllAsync());
            }
        }
    }
}

} // namespace
