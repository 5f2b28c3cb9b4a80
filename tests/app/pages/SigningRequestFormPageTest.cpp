/*
 * Drives the signing request form through sending, picking and creating persons, uploading and
 * previewing, against a scripted command service. A test scripts the answers, sets fields or calls
 * handlers on the form, runs the coroutine to its end and then compares the requests that were
 * recorded with what the form shows. An accepted send replaces the form by the root page, so tests
 * that send repeatedly either script a refusal or make a new form for each round. Overlapping runs
 * are produced by delaying an answer. The last test walks the whole path with button clicks.
 */
#include "FormPageFixture.h"

#include "app/pages/Palette.h"
#include "app/pages/requests/PersonListSource.h"
#include "deployment/CommandTexts.h"
#include "platform/ui/Frame.h"
#include "platform/ui/ListView.h"
#include "support/TempDataDir.h"

#include "PdfBuilder.h"

#include <QPointer>
#include <QApplication>
#include <QBuffer>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace penmark {
namespace {

namespace cmd = deployment::command;
using peer::CommandService;
using test::FormPageTest;

// Encodes a small picture of one colour in memory. PNG is lossless, so the colour read back from
// the preview can be compared exactly.
QByteArray png(Qt::GlobalColor colour)
{
    QImage image(12, 20, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A file in the test's data folder; answers its path.
QString writeFile(const QString& name, const QByteArray& content)
{
    const QString path = test::TempDataDir::File(name);
    QFile file(path);
    // ADD_FAILURE is used because the fatal assertions of GoogleTest work only in functions that
    // return nothing. The file is flushed and closed when the function returns, before the caller
    // uses the path.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// The centre is read because scaling can blend the pixels at the edges. With no picture the
// position is out of range and the colour is invalid, so it equals none of the expected ones.
QColor centreOf(const QLabel* label)
{
    const QImage shown = label->pixmap().toImage();
    return shown.pixelColor(shown.width() / 2, shown.height() / 2);
}

// A missing or wrongly typed member gives an empty array, which the callers notice through their
// size checks.
QJsonArray signersOf(const QJsonObject& request)
{
    return request.value(QStringLiteral("Signers")).toArray();
}

// Missing members give an empty object, whose numbers read as 0. None of the values expected of a
// box is 0, so a missing box fails the comparison.
QJsonObject boxOf(const QJsonValue& signer)
{
    return signer.toObject().value(QStringLiteral("Box")).toObject();
}

// ---- Sending ------------------------------------------------------------------------------------

TEST_F(FormPageTest, SendsOneSignerEntryPerFilledSlotOnTheChosenPage)
{
    struct Case
    {
        QString first;
        QString second;
        QString page;
        std::optional<int> pages; // none: the document's pages are not known
        QList<int> xs;
        int expectedPage;
    };
    // A null string marks a slot that stays empty, and the name check at the end of the loop
    // relies on isNull() to tell.
    const QString none;
    // The box position follows the slot, not the place in the list: with only the second slot
    // filled, the single entry sits at X 440, not 90. The same row shows that page 3 is sent as
    // typed while the page count is unknown.
    const QList<Case> cases = {
        {none, QStringLiteral("Bea"), QStringLiteral("3"), std::nullopt, {440}, 3},
        {QStringLiteral("Ada"), QStringLiteral("Bea"), QStringLiteral(" 2 "), 2, {90, 440}, 2},
        {QStringLiteral("Ada"), none, QStringLiteral("1"), 1, {90}, 1},
        // No whole number: page 1, which every document has.
        {QStringLiteral("Ada"), QStringLiteral("Bea"), QStringLiteral("x"), 2, {90, 440}, 1},
        {QStringLiteral("Ada"), none, QString(""), 2, {90}, 1},
        {QStringLiteral("Ada"), none, QStringLiteral("1.5"), std::nullopt, {90}, 1},
    };
    // This answer is no acceptance, so the form stays the current page and can be used again for
    // the next case.
    commands.Script(cmd::SendSigningRequest, {CommandService::Data(QStringLiteral("Not yet"))});
    for (const Case& c : cases) {
        // Forgets the requests of the previous case, so that exactly one is expected below.
        Peer().ClearRequests();
        FillSlots(c.first, c.second);
        form->DocumentPageCount = c.pages;
        form->PageNumberEntry->setText(c.page);
        test::RunTask(form->SendSigningRequestAsync());
        const QList<QJsonObject> sent = Sent(cmd::SendSigningRequest);
        ASSERT_EQ(sent.size(), 1) << c.page.toStdString();
        const QJsonArray signers = signersOf(sent.at(0));
        ASSERT_EQ(signers.size(), c.xs.size());
        for (int i = 0; i < signers.size(); ++i) {
            EXPECT_EQ(boxOf(signers.at(i)).value(QStringLiteral("X")).toInt(), c.xs.at(i));
            EXPECT_EQ(boxOf(signers.at(i)).value(QStringLiteral("Y")).toInt(), 965);
            EXPECT_EQ(boxOf(signers.at(i)).value(QStringLiteral("PageNumber")).toInt(), c.expectedPage);
            EXPECT_EQ(boxOf(signers.at(i)).value(QStringLiteral("Width")).toInt(), 270);
            EXPECT_EQ(boxOf(signers.at(i)).value(QStringLiteral("Height")).toInt(), 86);
        }
        const QString firstName = signers.at(0).toObject().value(QStringLiteral("Person")).toObject()
                                      .value(QStringLiteral("Member17")).toString();
        // With the first slot empty, the second slot's person moves up to the front of the list.
        EXPECT_EQ(firstName, c.first.isNull() ? c.second : c.first);
    }
}

// A page the document does not have is refused in the message bar, which
// names how many pages it has; nothing is sent, and no preview is asked.
TEST_F(FormPageTest, APageTheDocumentDoesNotHaveIsRefusedWithItsPageCount)
{
    struct Case
    {
        QString page;
        std::optional<int> pages;
        QString says;
    };
    // With two pages, 3 is the first number too high and 0 the first too low. 99999999999 does not
    // fit an int, yet it must be refused here and not quietly become page 1 as a text such as "x"
    // does.
    const QList<Case> cases = {
        {QStringLiteral("9"), 2, QStringLiteral("has 2 pages: enter a page from 1 to 2")},
        {QStringLiteral("3"), 2, QStringLiteral("has 2 pages: enter a page from 1 to 2")},
        {QStringLiteral("0"), 2, QStringLiteral("has 2 pages: enter a page from 1 to 2")},
        {QStringLiteral("-1"), 2, QStringLiteral("has 2 pages: enter a page from 1 to 2")},
        {QStringLiteral("99999999999"), 2, QStringLiteral("has 2 pages: enter a page from 1 to 2")},
        {QStringLiteral("2"), 1, QStringLiteral("has 1 page: the signature boxes can only go on page 1")},
        {QStringLiteral("0"), std::nullopt, QStringLiteral("a page of 1 or more")},
    };
    // An acceptance is scripted on purpose: if a refused page were sent after all, the form would
    // give way to the root page and the check of the main page would fail.
    commands.Script(cmd::SendSigningRequest, {CommandService::Data(QString(cmd::SigningRequestAccepted))});
    commands.Script(cmd::PageImage, {CommandService::Base64Data(png(Qt::red))});
    form->DocumentId = 42;
    FillSlots(QStringLiteral("Ada"), QString());
    for (const Case& c : cases) {
        const QString name = c.page + QStringLiteral(" of ") + QString::number(c.pages.value_or(-1));
        // Closes the bar left open by the previous case, so that each case has to open it again.
        form->OnCloseMessageClicked();
        form->DocumentPageCount = c.pages;
        form->PageNumberEntry->setText(c.page);
        test::RunTask(form->SendSigningRequestAsync());
        EXPECT_TRUE(test::Shown(form->MessageBar)) << name.toStdString();
        EXPECT_TRUE(form->MessageBarLabel->text().contains(c.says)) << form->MessageBarLabel->text().toStdString();
        EXPECT_EQ(app->MainPage(), form) << name.toStdString();

        // The preview of such a page is not asked for either.
        test::RunTask(form->LoadPreviewAsync());
        // An empty preview also shows that no picture of another page is left standing next to the
        // refused number.
        EXPECT_TRUE(form->PagePreviewImage->pixmap().isNull()) << name.toStdString();
    }
    EXPECT_TRUE(Sent(cmd::SendSigningRequest).isEmpty());
    EXPECT_TRUE(Sent(cmd::PageImage).isEmpty());

    // A page of the document: the preview loads and the send is made.
    form->DocumentPageCount = 2;
    form->PageNumberEntry->setText(QStringLiteral("2"));
    test::RunTask(form->LoadPreviewAsync());
    EXPECT_EQ(centreOf(form->PagePreviewImage), QColor(Qt::red));
    test::RunTask(form->SendSigningRequestAsync());
    ASSERT_EQ(Sent(cmd::SendSigningRequest).size(), 1);
    EXPECT_EQ(boxOf(signersOf(Sent(cmd::SendSigningRequest).at(0)).at(0)).value(QStringLiteral("PageNumber")).toInt(),
              2);
    EXPECT_EQ(app->MainPage(), root);
}

// Typing the page number and then pressing Send request: the press that
// takes the focus from the entry (and so asks for that page's preview) is
// not lost to the preview, with the mouse as with the keyboard, also when a
// message from an earlier press is open. The page lays itself out between
// the mouse's press and its release, as it does when a person clicks.
TEST_F(FormPageTest, ThePressThatLeavesThePageNumberIsNotLost)
{
    QWidget* window = app->Window();
    window->resize(800, 700);
    window->show();
    window->activateWindow();
    // Keyboard focus moves between widgets only in an active window, and this test is about what
    // happens when the focus moves.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    struct Case
    {
        bool mouse;
        bool refusedFirst; // a press with a page the document lacks came first
    };
    // Each input device is tried with and without an open message bar, because an open bar changes
    // the layout around the button.
    for (const Case c : {Case{true, false}, Case{false, false}, Case{true, true}, Case{false, true}}) {
        const std::string name =
            std::string(c.mouse ? "mouse" : "keyboard") + (c.refusedFirst ? ", refused first" : "");
        // An accepted send leaves the form, so each round starts on a new one, which also takes
        // the place of the fixture's pointer.
        form = new SigningRequestFormPage();
        app->SetMainPage(form);
        form->DocumentId = 5;
        form->DocumentPageCount = 2;
        FillSlots(QStringLiteral("Ada"), QString());
        // The signer tab shows the first page; the preview of the page typed
        // answers only long after the press.
        peer::PeerResponse late = CommandService::Base64Data(png(Qt::white));
        // With 60 seconds of delay the second preview is still loading when the press arrives. The
        // send must go out regardless, so a form that waited for its preview would fail here.
        late.DelayMs = 60000;
        // The answers are used in order: the first for the page shown when the tab opens, the late
        // one for the page typed afterwards.
        commands.Script(cmd::PageImage, {CommandService::Base64Data(png(Qt::white)), late});
        commands.Script(cmd::SendSigningRequest, {CommandService::Data(QString(cmd::SigningRequestAccepted))});
        form->OnSignersTabClicked();
        // The first preview has to be finished before typing starts. Otherwise the typed page
        // could receive the quick answer and the late one would not be tested.
        ASSERT_TRUE(test::WaitUntil([&] {
            return form->PageNumberEntry->isVisible() && !form->PagePreviewImage->pixmap().isNull();
        })) << name;
        if (c.refusedFirst) {
            form->PageNumberEntry->setText(QStringLiteral("9"));
            test::RunTask(form->SendSigningRequestAsync());
            ASSERT_TRUE(test::Shown(form->MessageBar)) << name;
            // Lets the layout caused by the message bar finish, so that the button's position is
            // measured where it really lies.
            ASSERT_TRUE(test::RunPostedSteps());
        }
        // Drops the first preview's request, so that the count at the end covers just the page
        // that was typed.
        Peer().ClearRequests();

        form->PageNumberEntry->setFocus(Qt::MouseFocusReason);
        // Selecting the old text makes the typed digit replace it. Otherwise a "1" or "9" would
        // stay beside the new "2" and give another page number.
        form->PageNumberEntry->selectAll();
        QTest::keyClicks(form->PageNumberEntry, QStringLiteral("2"));
        if (c.mouse) {
            // Measured once and used for both press and release. If leaving the entry moved the
            // button in between, the release would land outside it and no click would follow.
            const QPoint at = form->SendRequestButton->mapTo(window, form->SendRequestButton->rect().center());
            // Sent to the window, not to the button, so that Qt finds the widget under the pointer
            // and moves the focus as it does for a real click.
            QTest::mousePress(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
            ASSERT_TRUE(test::RunPostedSteps());
            QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        } else {
            QTest::keyClick(form->PageNumberEntry, Qt::Key_Tab);
            // The send button must be the next stop after the entry. Were it another widget, the
            // space bar below would not stand for what a person does.
            ASSERT_EQ(QApplication::focusWidget(), form->SendRequestButton) << name;
            QTest::keyClick(form->SendRequestButton, Qt::Key_Space);
        }
        ASSERT_TRUE(test::WaitUntil([&] { return Sent(cmd::SendSigningRequest).size() == 1; }))
            << name << ": " << form->MessageBarLabel->text().toStdString();
        // Leaving the entry asks for the preview exactly once, and the send that follows does not
        // ask again.
        EXPECT_EQ(Sent(cmd::PageImage).size(), 1) << name;
        ASSERT_TRUE(test::WaitUntil([&] { return app->MainPage() == root; })) << name;
    }
}

TEST_F(FormPageTest, WithoutSignersNothingIsSentAndTheBarAsksForOne)
{
    // No slot has been filled on the fixture's form, so the send has to stop before a request is
    // made.
    test::RunTask(form->SendSigningRequestAsync());
    EXPECT_TRUE(Sent(cmd::SendSigningRequest).isEmpty());
    EXPECT_TRUE(test::Shown(form->MessageBar));
    EXPECT_EQ(form->MessageBarLabel->text(), SigningRequestFormPage::NoSignerMessage);
    form->OnCloseMessageClicked();
    EXPECT_FALSE(test::Shown(form->MessageBar));
}

TEST_F(FormPageTest, AnAcceptedRequestGoesBackToTheRootPageAnyOtherAnswerIsShown)
{
    struct Case
    {
        peer::PeerResponse answer;
        bool backToRoot;
        QString shownPrefix;
    };
    // An empty text counts as accepted, but a JSON null does not: it means that no answer came. An
    // error text gets a sentence in front, while a plain refusal is shown just as the service
    // wrote it.
    const QList<Case> cases = {
        {CommandService::Data(QStringLiteral("")), true, QString()},
        {CommandService::Data(QStringLiteral("ACCEPTED as request 7")), true, QString()},
        {CommandService::Data(QStringLiteral("No such <b>document</b>")), false,
         QStringLiteral("No such <b>document</b>")},
        {CommandService::ErrorText(QStringLiteral("Signer unknown")), false,
         QStringLiteral("The request could not be sent: Signer unknown")},
        {CommandService::Data(QJsonValue()), false, QStringLiteral("The service did not answer")},
    };
    for (const Case& c : cases) {
        form = new SigningRequestFormPage();
        app->SetMainPage(form);
        commands.Script(cmd::SendSigningRequest, {c.answer});
        FillSlots(QStringLiteral("Ada"), QString());
        // A page that is left is retired and may be deleted once idle.
        QPointer<SigningRequestFormPage> sent = form;
        test::RunTask(form->SendSigningRequestAsync());
        EXPECT_EQ(app->MainPage() == root, c.backToRoot) << c.shownPrefix.toStdString();
        // The application-wide busy state must be released on success and on failure alike, or the
        // next page would start out blocked.
        EXPECT_FALSE(App::IsBusy());
        if (c.backToRoot)
            continue;
        // After a refusal the form is still the current page and so must still exist. The checks
        // below go through the guarded pointer.
        ASSERT_TRUE(sent);
        EXPECT_TRUE(test::Shown(sent->MessageBar));
        EXPECT_TRUE(sent->MessageBarLabel->text().startsWith(c.shownPrefix)) << sent->MessageBarLabel->text().toStdString();
        // Plain text keeps the markup in an answer visible as characters, so the service's words
        // cannot change how the bar is drawn.
        EXPECT_EQ(sent->MessageBarLabel->textFormat(), Qt::PlainText);
        EXPECT_FALSE(sent->IsBusy());
    }
}

TEST_F(FormPageTest, ASecondSendWhileTheFirstRunsSendsNothing)
{
    peer::PeerResponse slow = CommandService::Data(QStringLiteral("Wait"));
    // Keeps the first send unanswered long enough for the second one to run into it.
    slow.DelayMs = 300;
    commands.Script(cmd::SendSigningRequest, {slow});
    FillSlots(QStringLiteral("Ada"), QString());
    bool firstDone = false;
    // A QCoro task starts running as soon as it is called, so the first send is under way from
    // here. The flag is declared before the task because the task writes to it when it ends.
    QCoro::Task<void> first = test::MarkWhenDone(form->SendSigningRequestAsync(), &firstDone);
    // The second send must not start before the first has marked the form as busy, or the two
    // would not overlap.
    ASSERT_TRUE(test::WaitUntil([&] { return form->IsBusy(); }));
    EXPECT_TRUE(App::IsBusy());
    test::RunTask(form->SendSigningRequestAsync());
    // The second press says why it did nothing.
    EXPECT_EQ(form->MessageBarLabel->text(), SigningRequestFormPage::StillWorkingMessage);
    ASSERT_TRUE(test::WaitUntil([&] { return firstDone; }));
    // Checked after the first send has ended, so a second request that was merely postponed would
    // be counted as well.
    EXPECT_EQ(Sent(cmd::SendSigningRequest).size(), 1);
    EXPECT_FALSE(form->IsBusy());
}

// ---- The person picker --------------------------------------------------------------------------

TEST_F(FormPageTest, ThePersonListIsAsHighAsItsPersonsAndTheSecondSlotsEmptyListIsNot)
{
    struct Case
    {
        int persons;
        int slot; // 0: the search button
        int height;
    };
    // Three persons take 405, which is 135 each, whichever way the list was opened. An empty list
    // shrinks to 0, except for the second slot, where it keeps a height of 100.
    const Case cases[] = {{0, 1, 0}, {0, 2, 100}, {0, 0, 0}, {3, 1, 405}, {3, 2, 405}, {3, 0, 405}};
    for (const Case& c : cases) {
        commands.Script(cmd::QueryPersons, {CommandService::Data(test::FormPageTest::Persons(c.persons))});
        if (c.slot == 0)
            test::RunTask(form->LoadPersonsAsync());
        else
            test::RunTask(form->OpenPickerAsync(c.slot));
        EXPECT_EQ(form->PersonListView->maximumHeight(), c.height) << c.persons << " " << c.slot;
        // The cells are replaced by each load, not added to: the cases run on one form, and three
        // persons stay three.
        EXPECT_EQ(form->PersonListView->Cells().size(), c.persons);
        // An empty list is a valid answer and raises no message, unlike an answer with no list at
        // all.
        EXPECT_FALSE(test::Shown(form->MessageBar));
    }
}

TEST_F(FormPageTest, ThePickerSendsTheSearchAndAccountAndFillsTheSlotItWasOpenedFor)
{
    App::SetAccountText(QStringLiteral("account-9"));
    // The first opening gets two persons and the second an error, which leaves the cells of the
    // first load on screen for the later choice.
    commands.Script(cmd::QueryPersons, {CommandService::Data(QJsonArray{Person(QStringLiteral("Ada")),
                                                                         Person(QStringLiteral("Bea"))}),
                                         CommandService::ErrorText(QStringLiteral("Service down"))});
    form->PersonSearchEntry->setText(QStringLiteral("a"));
    test::RunTask(form->OpenPickerAsync(1));
    EXPECT_TRUE(test::Shown(form->PersonPickerSection));
    EXPECT_FALSE(test::Shown(form->SignerSection));
    // The picker offers a new person for an empty slot and clearing for a filled one, not both at
    // once.
    EXPECT_TRUE(test::Shown(form->NewPersonFrame));
    EXPECT_FALSE(test::Shown(form->ClearSlotFrame));
    const QString query = QString::fromUtf8(QJsonDocument(Sent(cmd::QueryPersons).at(0)).toJson());
    EXPECT_TRUE(query.contains(QStringLiteral("account-9")));
    // The quotation marks are part of the search, so the whole value must be "a". A bare letter
    // would also match inside other words of the request.
    EXPECT_TRUE(query.contains(QStringLiteral("\"a\"")));

    auto choose = [&](int index) {
        // The cell is looked up at each call because a load may have rebuilt the list since the
        // last one.
        QWidget* cell = form->PersonListView->Cells().at(index);
        form->OnPersonSelected(cell->findChild<QPushButton*>(QStringLiteral("PersonChooseButton")));
    };
    choose(0);
    EXPECT_EQ(form->Signer1->Member17(), QStringLiteral("Ada"));
    EXPECT_EQ(form->SignerSlot1Button->text(), QStringLiteral("Ada"));
    EXPECT_TRUE(test::Shown(form->SignerSection));

    // The second slot's load fails; a person chosen from the list still on
    // screen goes into the second slot, not the first.
    test::RunTask(form->OpenPickerAsync(2));
    EXPECT_TRUE(test::Shown(form->MessageBar));
    EXPECT_TRUE(form->MessageBarLabel->text().endsWith(QStringLiteral("Service down")));
    // Index 1 is Bea from the first load. Had the failed load not switched the target slot, she
    // would have replaced Ada.
    choose(1);
    EXPECT_EQ(form->Signer1->Member17(), QStringLiteral("Ada"));
    ASSERT_TRUE(form->Signer2);
    EXPECT_EQ(form->Signer2->Member17(), QStringLiteral("Bea"));
    EXPECT_EQ(form->SignerSlot2Button->text(), QStringLiteral("Bea"));

    // A filled slot's picker offers to clear it; clearing restores its caption.
    test::RunTask(form->OpenPickerAsync(1));
    EXPECT_TRUE(test::Shown(form->ClearSlotFrame));
    EXPECT_FALSE(test::Shown(form->NewPersonFrame));
    form->OnClearSlotClicked();
    EXPECT_EQ(form->Signer1, nullptr);
    EXPECT_EQ(form->SignerSlot1Button->text(), SigningRequestFormPage::Slot1Caption);
    // Clearing one slot leaves the other filled, so the two signers can be changed independently.
    EXPECT_EQ(form->Signer2->Member17(), QStringLiteral("Bea"));
    EXPECT_TRUE(test::Shown(form->SignerSection));
}

TEST_F(FormPageTest, APersonLoadAnsweredWithNothingIsShown)
{
    commands.Script(cmd::QueryPersons, {CommandService::Data(QJsonValue())});
    test::RunTask(form->OpenPickerAsync(2));
    // The mode is set even though the load brought nothing, so a person created or chosen
    // afterwards still goes to the second slot.
    EXPECT_EQ(form->PickerMode, SigningRequestFormPage::Slot2Mode);
    EXPECT_TRUE(test::Shown(form->MessageBar));
    EXPECT_EQ(form->MessageBarLabel->text(), QStringLiteral("The service sent no list of persons."));
}

// ---- A new person -------------------------------------------------------------------------------

TEST_F(FormPageTest, ANewPersonNeedsTheRequiredFieldAndGoesIntoTheOpenSlot)
{
    commands.Script(cmd::QueryPersons, {CommandService::Data(QJsonArray())});
    // Opening the picker for the second slot decides where the person created below will end up.
    test::RunTask(form->OpenPickerAsync(2));
    form->OnNewPersonClicked();
    EXPECT_TRUE(test::Shown(form->PersonFormSection));
    EXPECT_FALSE(test::Shown(form->PersonPickerSection));

    // The second entry stays empty here, and it is the required one: a name and a third value
    // alone are not enough to submit.
    form->PersonEntry1->setText(QStringLiteral("Cem"));
    form->PersonEntry3->setText(QStringLiteral("555-1"));
    test::RunTask(form->SubmitPersonAsync());
    EXPECT_TRUE(Sent(cmd::CreatePerson).isEmpty());
    EXPECT_TRUE(test::Shown(form->PersonFormMessageFrame));
    EXPECT_EQ(form->PersonFormMessageLabel->text(), SigningRequestFormPage::PersonRequiredMessage);

    // One answer to a submission together with the message it should leave in the person form.
    struct Case
    {
        peer::PeerResponse answer;
        QString formMessage; // empty: created
    };
    // The failures come first because they keep the form open with its entries, so the same input
    // can be submitted again. The success has to be last, since it closes the form. Its name
    // differs from the typed one to show which of the two is used.
    const QList<Case> cases = {
        {CommandService::ErrorText(QStringLiteral("Address taken")), QStringLiteral("Address taken")},
        {CommandService::Data(QJsonValue()), QStringLiteral("The service did not confirm the new person.")},
        {CommandService::Data(Person(QStringLiteral("Cem Stored"), QStringLiteral("cem@example.org"))), QString()},
    };
    form->PersonEntry2->setText(QStringLiteral("cem@example.org"));
    for (const Case& c : cases) {
        commands.Script(cmd::CreatePerson, {c.answer});
        test::RunTask(form->SubmitPersonAsync());
        EXPECT_EQ(test::Shown(form->PersonFormMessageFrame), !c.formMessage.isEmpty());
        EXPECT_EQ(test::Shown(form->PersonFormSection), !c.formMessage.isEmpty());
        if (!c.formMessage.isEmpty()) {
            EXPECT_EQ(form->PersonFormMessageLabel->text(), c.formMessage);
        }
    }
    ASSERT_TRUE(form->Signer2);
    // The slot takes the person as the service returned it, not as it was typed.
    EXPECT_EQ(form->Signer2->Member17(), QStringLiteral("Cem Stored"));
    EXPECT_EQ(form->SignerSlot2Button->text(), QStringLiteral("Cem Stored"));
    EXPECT_EQ(form->Signer1, nullptr);
    EXPECT_TRUE(test::Shown(form->SignerSection));
    // The entry still holds the typed name after the form has closed, so neither success nor
    // failure clears it.
    EXPECT_EQ(form->PersonEntry1->text(), QStringLiteral("Cem"));

    // The last of three requests, since the two failed submissions were sent as well.
    const QJsonObject sent = Sent(cmd::CreatePerson).last();
    EXPECT_EQ(sent.value(QStringLiteral("Member17")).toString(), QStringLiteral("Cem"));
    EXPECT_EQ(sent.value(QStringLiteral("Member08")).toString(), QStringLiteral("cem@example.org"));
    EXPECT_EQ(sent.value(QStringLiteral("Member19")).toString(), QStringLiteral("555-1"));
    // The test typed nothing for this member or the three after it: the form supplies them, and
    // the last one just has to be non-empty.
    EXPECT_EQ(sent.value(QStringLiteral("Member02")).toInt(), -1);
    EXPECT_EQ(sent.value(QStringLiteral("Member12")).toInt(), 1);
    EXPECT_EQ(sent.value(QStringLiteral("Member01")).toBool(), true);
    EXPECT_FALSE(sent.value(QStringLiteral("Member04")).toString().isEmpty());
}

// ---- The upload ---------------------------------------------------------------------------------

TEST_F(FormPageTest, AnUploadSendsTheFileNameAndBytesAndMovesToTheDateTab)
{
    files->Picked = writeFile(QStringLiteral("contract.pdf"), "%PDF-1.4 form test");
    // The service's name differs from the file's, which makes visible that the form keeps the
    // returned name for the request but shows the person the name of the file they picked.
    commands.Script(cmd::UploadDocument,
                    {CommandService::Data(QJsonObject{{QStringLiteral("Member01"), 42},
                                                      {QStringLiteral("Member08"), QStringLiteral("contract-42.pdf")},
                                                      {QStringLiteral("Member14"), 7}})});
    test::RunTask(form->ChooseDocumentAsync());

    const QList<QJsonObject> sent = Sent(cmd::UploadDocument);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.at(0).value(QStringLiteral("Member08")).toString(), QStringLiteral("contract.pdf"));
    const QJsonObject content = sent.at(0).value(QStringLiteral("Content")).toObject();
    EXPECT_EQ(content.value(QStringLiteral("Path")).toString(), QStringLiteral("contract.pdf"));
    // Decoding the member and comparing bytes shows that the content arrives complete, whatever
    // the text form of the JSON looks like.
    EXPECT_EQ(QByteArray::fromBase64(content.value(QStringLiteral("Data")).toString().toLatin1()),
              QByteArray("%PDF-1.4 form test"));
    // The body is searched as a whole, so the local folder must not appear in any member, not just
    // in the path.
    EXPECT_FALSE(QString::fromUtf8(Requests().last().Body).contains(test::TempDataDir::Path()));

    EXPECT_EQ(form->DocumentId, 42);
    EXPECT_EQ(form->DocumentNumber, 7);
    // Not a PDF document that can be read: its pages are not known.
    EXPECT_EQ(form->DocumentPageCount, std::nullopt);
    EXPECT_EQ(form->DocumentName, QStringLiteral("contract-42.pdf"));
    EXPECT_EQ(form->DocumentNameLabel->text(), QStringLiteral("contract.pdf"));
    EXPECT_FALSE(test::Shown(form->NoDocumentLabel));
    EXPECT_TRUE(test::Shown(form->DateSection));
    EXPECT_FALSE(test::Shown(form->DocumentSection));
    EXPECT_EQ(form->DateTabButton->property("background").value<QColor>(), Palette::HighlightColor);
    EXPECT_TRUE(presenter->Alerts().isEmpty());

    // The service gave no number: the document's number is 1. A PDF
    // document's pages are counted from the file.
    files->Picked = writeFile(QStringLiteral("three.pdf"), test::MakePdf({{}, {}, {}}));
    commands.Script(cmd::UploadDocument, {CommandService::Data(QJsonObject{{QStringLiteral("Member01"), 43}})});
    test::RunTask(form->ChooseDocumentAsync());
    EXPECT_EQ(form->DocumentId, 43);
    // The number falls back to 1 and does not stay at the 7 of the upload before, which belonged
    // to another document.
    EXPECT_EQ(form->DocumentNumber, 1);
    EXPECT_EQ(form->DocumentPageCount, 3);

    // An upload that fails keeps what the last one gave.
    files->Picked = writeFile(QStringLiteral("one.pdf"), test::MakePdf({{}}));
    commands.Script(cmd::UploadDocument, {CommandService::ErrorText(QStringLiteral("Storage full"))});
    test::RunTask(form->ChooseDocumentAsync());
    // The identifier and the page count must stay a pair. The refused file has one page, so a
    // count of 1 here would mean that it was taken over before the upload had succeeded.
    EXPECT_EQ(form->DocumentId, 43);
    EXPECT_EQ(form->DocumentPageCount, 3);
}

TEST_F(FormPageTest, ACancelledPickDoesNothing)
{
    // A null path stands for a file dialog closed without a choice.
    files->Picked = QString();
    test::RunTask(form->ChooseDocumentAsync());
    // Shows that the picker was really asked, so the absence of requests comes from the cancelled
    // choice.
    EXPECT_EQ(files->picks, 1);
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_TRUE(presenter->Alerts().isEmpty());
    EXPECT_EQ(form->DocumentNameLabel->text(), SigningRequestFormPage::NoDocumentText);
    EXPECT_TRUE(test::Shown(form->DocumentSection));
}

TEST_F(FormPageTest, AFileThatCannotBeUploadedIsRefusedWithItsReason)
{
    // The limit is 8 bytes and the file written next has 10, so it is refused without needing a
    // large file.
    TrustHosts({QStringLiteral("127.0.0.1")}, QJsonObject{{QStringLiteral("maxUploadBytes"), 8}});
    const QString large = writeFile(QStringLiteral("large.pdf"), "0123456789");
    struct Case
    {
        QString path;
        QString reason;
    };
    // Three different reasons: a file that does not exist, one above the limit, and a folder,
    // which exists but cannot be read as a file.
    const QList<Case> cases = {
        {test::TempDataDir::File(QStringLiteral("missing.pdf")), QStringLiteral("missing.pdf cannot be read")},
        {large, QStringLiteral("large.pdf is larger than 8 bytes")},
        {test::TempDataDir::Path(), QStringLiteral("cannot be read")},
    };
    // If a refused file were sent after all, this answer would appear in the alert in place of the
    // expected reason.
    commands.Script(cmd::UploadDocument, {CommandService::ErrorText(QStringLiteral("Storage full"))});
    for (const Case& c : cases) {
        // A new presenter per case starts with no alerts, so exactly one is expected each time.
        presenter = test::ScriptedAlertPresenter::Install();
        presenter->SetHoldUnscripted(false);
        files->Picked = c.path;
        test::RunTask(form->ChooseDocumentAsync());
        ASSERT_TRUE(test::WaitUntil([&] { return presenter->Alerts().size() == 1; }));
        const ui::AlertRequest alert = presenter->Alerts().at(0).Request;
        EXPECT_EQ(alert.Title, SigningRequestFormPage::UploadFailedTitle);
        EXPECT_TRUE(alert.Message.startsWith(SigningRequestFormPage::UploadFailedPrefix));
        EXPECT_TRUE(alert.Message.contains(c.reason)) << alert.Message.toStdString();
        EXPECT_TRUE(test::Shown(form->NoDocumentLabel));
        // The form still counts as having no document after a refusal, so no preview can be asked
        // for and nothing points at a failed upload.
        EXPECT_EQ(form->DocumentId, 0);
    }
    EXPECT_TRUE(Sent(cmd::UploadDocument).isEmpty());
}

// ---- The preview --------------------------------------------------------------------------------

TEST_F(FormPageTest, ThePreviewShowsThePageAskedAndClearsWhenItCannot)
{
    form->DocumentId = 42;
    form->DocumentNumber = 7;
    // Good and bad answers alternate, so each failure has a picture to clear and the second
    // picture shows that the form recovers from text that is not base64.
    commands.Script(cmd::PageImage, {CommandService::Base64Data(png(Qt::red)),
                                     CommandService::Data(QStringLiteral("not*base64")),
                                     CommandService::Base64Data(png(Qt::blue)),
                                     CommandService::ErrorText(QStringLiteral("No such page"))});
    form->PageNumberEntry->setText(QStringLiteral("2"));
    test::RunTask(form->LoadPreviewAsync());
    const QJsonObject query = Sent(cmd::PageImage).at(0);
    // The whole object is compared, so an additional member in the query would fail the test as
    // well.
    EXPECT_EQ(query, (QJsonObject{{QStringLiteral("DocumentId"), 42},
                                  {QStringLiteral("PageNumber"), 2},
                                  {QStringLiteral("DocumentNumber"), 7}}));
    EXPECT_EQ(centreOf(form->PagePreviewImage), QColor(Qt::red));

    test::RunTask(form->LoadPreviewAsync());
    EXPECT_TRUE(form->PagePreviewImage->pixmap().isNull());

    test::RunTask(form->LoadPreviewAsync());
    EXPECT_EQ(centreOf(form->PagePreviewImage), QColor(Qt::blue));
    test::RunTask(form->LoadPreviewAsync());
    EXPECT_TRUE(form->PagePreviewImage->pixmap().isNull());

    // A text that names no page asks nothing and shows nothing.
    commands.Script(cmd::PageImage, {CommandService::Base64Data(png(Qt::red))});
    // Loads a picture first, so that there is something to clear when the text stops naming a
    // page.
    test::RunTask(form->LoadPreviewAsync());
    form->PageNumberEntry->setText(QStringLiteral("x"));
    test::RunTask(form->LoadPreviewAsync());
    EXPECT_TRUE(form->PagePreviewImage->pixmap().isNull());
    // Four loads from the first script and one from the second make five. The text "x" added none.
    EXPECT_EQ(Sent(cmd::PageImage).size(), 5);
}

TEST_F(FormPageTest, ThePreviewShowsTheLatestPageAskedWhenAnswersCrossOver)
{
    form->DocumentId = 42;
    peer::PeerResponse slow = CommandService::Base64Data(png(Qt::red));
    slow.DelayMs = 300;
    // The answer to the first request arrives 300 ms late, after the answer to the second, which
    // reverses their order.
    commands.Script(cmd::PageImage, {slow, CommandService::Base64Data(png(Qt::blue))});
    bool firstDone = false;
    form->PageNumberEntry->setText(QStringLiteral("1"));
    QCoro::Task<void> first = test::MarkWhenDone(form->LoadPreviewAsync(), &firstDone);
    // The first request has to be out before the page is changed, so that it carries page 1 and
    // takes the slow answer.
    ASSERT_TRUE(test::WaitUntil([&] { return Sent(cmd::PageImage).size() == 1; }));
    form->PageNumberEntry->setText(QStringLiteral("2"));
    test::RunTask(form->LoadPreviewAsync());
    // The red picture has arrived by now. Without this wait the test would pass before the late
    // answer had a chance to replace the blue one.
    ASSERT_TRUE(test::WaitUntil([&] { return firstDone; }));
    EXPECT_EQ(centreOf(form->PagePreviewImage), QColor(Qt::blue));
    EXPECT_FALSE(form->IsBusy());
}

// ---- From the root page and back ----------------------------------------------------------------

TEST_F(FormPageTest, FromTheRootPageAPersonPreparesAndSendsARequest)
{
    app->SetMainPage(root);
    root->OnNewRequestClicked();
    // The root page makes the form itself, so the fixture's pointer has to be set to the new one.
    // The cast gives null if another page was opened.
    form = qobject_cast<SigningRequestFormPage*>(app->MainPage());
    ASSERT_NE(form, nullptr);

    files->Picked = writeFile(QStringLiteral("offer.pdf"), "%PDF-1.7");
    commands.Script(cmd::UploadDocument, {CommandService::Data(QJsonObject{{QStringLiteral("Member01"), 5},
                                                                          {QStringLiteral("Member08"),
                                                                           QStringLiteral("offer.pdf")}})});
    commands.Script(cmd::QueryPersons, {CommandService::Data(QJsonArray{Person(QStringLiteral("Ada"))})});
    commands.Script(cmd::CreatePerson, {CommandService::Data(Person(QStringLiteral("Bea")))});
    commands.Script(cmd::PageImage, {CommandService::Base64Data(png(Qt::white))});
    // The first send is refused and the second accepted, so one form goes through both outcomes.
    commands.Script(cmd::SendSigningRequest, {CommandService::Data(QStringLiteral("Failed: no quota")),
                                              CommandService::Data(QStringLiteral(""))});

    form->ChooseDocumentButton->click();
    // A click returns before its work is done, so from here on the test waits for the resulting
    // state instead of running a task.
    ASSERT_TRUE(test::WaitUntil([&] { return form->DocumentId == 5; }));
    // Read once: the checks below hold across midnight too.
    const QDate due = QDate::currentDate().addDays(3);
    form->DueDatePicker->setDate(due);
    // The field follows the picker at once, with the time set to the start of the day.
    EXPECT_EQ(form->SelectedDate, QDateTime(due, QTime(0, 0)));
    form->FirstOptionButton->setChecked(true);
    form->SignersTabButton->click();
    EXPECT_TRUE(form->SendRequestButton->isEnabled());
    // Waiting for idle as well as for the picture keeps the next click from arriving while the
    // preview's run is still ending.
    ASSERT_TRUE(test::WaitUntil([&] { return !form->PagePreviewImage->pixmap().isNull() && !form->IsBusy(); }));

    form->SignerSlot1Button->click();
    ASSERT_TRUE(test::WaitUntil([&] { return form->PersonListView->Cells().size() == 1 && !form->IsBusy(); }));
    form->PersonListView->Cells().at(0)->findChild<QPushButton*>(QStringLiteral("PersonChooseButton"))->click();
    form->SignerSlot2Button->click();
    // The section alone is not enough to wait for: the list may still be loading after the picker
    // has opened.
    ASSERT_TRUE(test::WaitUntil([&] { return !form->IsBusy() && test::Shown(form->PersonPickerSection); }));
    form->OnNewPersonClicked();
    form->PersonEntry1->setText(QStringLiteral("Bea"));
    form->PersonEntry2->setText(QStringLiteral("bea@example.org"));
    form->OnSubmitClicked();
    // The new person lands in the second slot because the picker was last opened for it.
    ASSERT_TRUE(test::WaitUntil([&] { return form->Signer2 != nullptr && !form->IsBusy(); }));

    // A refused send says why and stays; the next one goes back.
    form->SendRequestButton->click();
    ASSERT_TRUE(test::WaitUntil([&] { return test::Shown(form->MessageBar) && !form->IsBusy(); }));
    EXPECT_EQ(form->MessageBarLabel->text(), QStringLiteral("Failed: no quota"));
    // Sent again without filling anything in, so the refusal must have left the signers, the date
    // and the document in place.
    form->SendRequestButton->click();
    ASSERT_TRUE(test::WaitUntil([&] { return app->MainPage() == root; }));

    // The form may be gone once the root page is back, so the remaining checks read the recorded
    // requests and local values alone.
    const QJsonObject request = Sent(cmd::SendSigningRequest).last();
    EXPECT_EQ(request.value(QStringLiteral("Member19")).toBool(), true);
    EXPECT_EQ(request.value(QStringLiteral("RequestDocument")).toObject().value(QStringLiteral("Member01")).toInt(), 5);
    const QJsonArray signers = signersOf(request);
    ASSERT_EQ(signers.size(), 2);
    EXPECT_EQ(boxOf(signers.at(0)).value(QStringLiteral("X")).toInt(), 90);
    EXPECT_EQ(boxOf(signers.at(1)).value(QStringLiteral("X")).toInt(), 440);
    // Both sides are compared as moments, so the check holds in any time zone. The date picked was
    // three days ahead, and the due moment is the midnight that ends that day.
    EXPECT_EQ(QDateTime::fromString(request.value(QStringLiteral("Member10")).toString(), Qt::ISODateWithMs),
              QDateTime(due.addDays(1), QTime(0, 0)));
}

} // namespace
} // namespace penmark
