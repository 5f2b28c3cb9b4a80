// The items list: which stored requests it lists and how, the deletions a
// request asks for, the updates of single items, and deleting an item.

#include "ItemsFixture.h"

#include "app/viewmodels/Connectivity.h"
#include "deployment/ItemsRunTexts.h"
#include "platform/ui/Command.h"
#include "support/RecordingLogger.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace penmark;
using namespace penmark::test;

namespace {

// The tests store records, let an ItemsViewModel list them and compare the result as "id:status"
// texts. A view model made without a request has its list ready after construction, so records
// must be stored before it is created.
class ItemsListTest : public ::testing::Test, protected ItemsTestBase
{
protected:
    void SetUp() override
    {
        SetUpItems();
        // The network state is fixed for the test so that the outcome does not depend on the
        // machine. TearDown passes nullopt to lift the override, which is static and would
        // otherwise reach later tests.
        Connectivity::SetNetworkAccessOverride(4);
    }
    void TearDown() override
    {
        Connectivity::SetNetworkAccessOverride(std::nullopt);
        TearDownItems();
    }

    // A view model for a request with this deletion list, shown on the
    // recording page, after its first load.
    std::unique_ptr<ItemsViewModel> LoadedFor(const QString& deletionList)
    {
        // The page is set before LoadItems because the load itself asks the user about the
        // deletions, and that question has to reach `page`.
        RequestDefinition definition;
        definition.SetText16(deletionList);
        auto model = std::make_unique<ItemsViewModel>(definition);
        model->SetPage(&page);
        model->LoadItems();
        return model;
    }

    // Needs a loaded list, as Items() is dereferenced. It gives null for an identifier that is not
    // listed, so callers that use the result directly rely on the item being there.
    std::shared_ptr<ItemRecord> ItemOf(const ItemsViewModel& model, const QString& id)
    {
        for (const auto& item : *model.Items()) {
            if (item->Id() == id)
                return item;
        }
        return nullptr;
    }

    RecordingLogger logger;
};

TEST_F(ItemsListTest, AnEmptyDatabaseShowsTheMessageInsteadOfTheList)
{
    ItemsViewModel model;

    // An empty database gives an empty list, not a null one.
    ASSERT_TRUE(model.Items());
    EXPECT_TRUE(model.Items()->isEmpty());
    EXPECT_TRUE(model.IsMessageVisible());
    EXPECT_FALSE(model.IsListVisible());
    EXPECT_FALSE(AppState::IsBusy());
}

TEST_F(ItemsListTest, QueuedRecordsAreListedAndUnreadableOrIncompleteOnesAsFailed)
{
    // Only this record has its second flag cleared, and it is the only one missing from the
    // expected list.
    StoredRequest unqueued = Stored(QStringLiteral("hidden"));
    unqueued.SetSecondFlag(false);
    // Just the job data is spoiled. The key can still be decrypted, so the item keeps its
    // identifier and appears as "broken:-1".
    StoredRequest unreadable = Stored(QStringLiteral("broken"));
    unreadable.SetJobData(QStringLiteral("bm90IGEgY2lwaGVy"));
    StoredRequest unlabelled = Stored(QStringLiteral("nolabel"));
    unlabelled.SetLabel(QString());
    // This record is stored under the first key text. It must still be readable and is listed with
    // its stored status 0.
    const StoredRequest earlierKey = Stored(QStringLiteral("old"), 0, AppSettings::FirstKeyText());
    Store({Stored(QStringLiteral("a")), unqueued, unreadable, Stored(QStringLiteral("b"), 1), unlabelled, earlierKey});

    ItemsViewModel model;

    // The items appear in the order in which they were stored. The -1 of "broken" and "nolabel" is
    // set by the list, since both records were stored with status 0.
    EXPECT_EQ(Listed(model), QStringList({QStringLiteral("a:0"), QStringLiteral("broken:-1"), QStringLiteral("b:1"),
                                          QStringLiteral("nolabel:-1"), QStringLiteral("old:0")}));
    EXPECT_TRUE(model.IsListVisible());
    EXPECT_FALSE(model.IsMessageVisible());
    const auto a = ItemOf(model, QStringLiteral("a"));
    EXPECT_EQ(a->Caption(), QStringLiteral("Contract a"));
    EXPECT_EQ(a->Detail(), QStringLiteral("a.pdf"));
    ASSERT_EQ(a->SubItems().size(), 1);
    EXPECT_EQ(a->SubItems().first().Text(), QStringLiteral("a-item"));
    EXPECT_EQ(a->SubItems().first().Label(), QStringLiteral("Label a"));
    EXPECT_EQ(ItemOf(model, QStringLiteral("broken"))->Caption(), QString());
    // The list leaves the stored records as they were.
    EXPECT_EQ(StoredStatuses().value(QStringLiteral("broken")), 0);
}

TEST_F(ItemsListTest, ARequestsDeletionListDeletesNamedPendingOrFailedItemsOnceTheUserAgrees)
{
    // `question` holds the number of items the question must mention. For "a;b" it is 1, because b
    // has status 1 and cannot be deleted; for all items it is 2, for a and c. "b;x" names nothing
    // deletable, so no question is asked.
    struct Case
    {
        const char* name;
        QString deletionList;
        bool confirm;
        QStringList question; // empty: the user is not asked
        QStringList listed;
    };
    const QString all = deployment::items::AllItems;
    const QList<Case> cases = {
        {"a and b named", QStringLiteral("a;b"), true, {QStringLiteral("1")}, {"b:1", "c:-1"}},
        {"all, confirmed", all, true, {QStringLiteral("2")}, {"b:1"}},
        {"all, declined", all, false, {QStringLiteral("2")}, {"a:0", "b:1", "c:-1"}},
        {"nothing deletable named", QStringLiteral("b;x"), true, {}, {"a:0", "b:1", "c:-1"}},
    };
    for (const Case& c : cases) {
        SetUpItems();
        // SetUpItems empties the database but leaves the page alone, so the questions of the
        // previous case have to be dropped here.
        page = RecordingPage();
        files->finishedJobs.clear();
        page.confirm = c.confirm;
        Store({Stored(QStringLiteral("a"), 0), Stored(QStringLiteral("b"), 1), Stored(QStringLiteral("c"), -1)});

        const auto model = LoadedFor(c.deletionList);

        ASSERT_EQ(page.questions.size(), c.question.size()) << c.name;
        if (!c.question.isEmpty()) {
            // The space after the number keeps "delete 1 " from matching a larger count such as
            // 12.
            EXPECT_TRUE(page.questions.first().at(1).contains(QStringLiteral("delete %1 ").arg(c.question.first())))
                << c.name;
        }
        EXPECT_EQ(Listed(*model), c.listed) << c.name;
        // QMap returns its keys sorted, so the expected lists must name their items in
        // alphabetical order for the comparison below to hold.
        QStringList stored = StoredStatuses().keys();
        QStringList listedIds;
        for (const QString& entry : c.listed)
            listedIds.append(entry.section(QLatin1Char(':'), 0, 0));
        EXPECT_EQ(stored, listedIds) << c.name;
        // The file service must hear of each deleted item and of no item that was kept.
        for (const QString& id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
            EXPECT_EQ(files->finishedJobs.contains(id), !listedIds.contains(id)) << c.name << " " << qPrintable(id);
    }
}

// Status -1 keeps the item and gives it the new status and text, while 2 and -2 take it off the
// list. An unknown identifier changes nothing and does not bother the page.
TEST_F(ItemsListTest, AnUpdateChangesOrRemovesTheItemOfItsIdentifier)
{
    struct Case
    {
        const char* name;
        QString id;
        int status;
        QStringList listed;
        bool rebound;
    };
    const QList<Case> cases = {
        {"failed", QStringLiteral("a"), -1, {"a:-1", "b:0"}, true},
        {"done", QStringLiteral("a"), 2, {"b:0"}, true},
        {"deleted", QStringLiteral("a"), -2, {"b:0"}, true},
        {"unknown", QStringLiteral("x"), -1, {"a:0", "b:0"}, false},
    };
    for (const Case& c : cases) {
        SetUpItems();
        page = RecordingPage();
        Store({Stored(QStringLiteral("a")), Stored(QStringLiteral("b"))});
        ItemsViewModel model;
        // The page is set after the first load, so only the rebinds caused by the update are
        // counted.
        model.SetPage(&page);

        model.LoadItems(c.id, QStringLiteral("the new text"), c.status);

        EXPECT_EQ(Listed(model), c.listed) << c.name;
        if (c.rebound) {
            // The page gets null first and then the list, in this order. A single rebind with the
            // list would fail.
            ASSERT_EQ(page.rebinds.size(), 2) << c.name;
            EXPECT_EQ(page.rebinds.at(0), nullptr) << c.name;
            EXPECT_EQ(page.rebinds.at(1), model.Items()) << c.name;
        } else {
            EXPECT_TRUE(page.rebinds.isEmpty()) << c.name;
        }
        // Only a failed item stays listed with a new text. In the other cases ItemOf would return
        // null or there is no update to check.
        if (c.status == -1 && c.rebound) {
            EXPECT_EQ(ItemOf(model, c.id)->StatusText(), QStringLiteral("the new text")) << c.name;
        }
        EXPECT_FALSE(AppState::IsBusy()) << c.name;
    }
}

TEST_F(ItemsListTest, DeletingAnItemDeletesItsStoredRecordByTheKeyItWasStoredUnder)
{
    struct Case
    {
        const char* name;
        StoredRequest record;
        bool ownerBusy;
        bool goneBefore;
        bool told; // the file service hears of it
        bool leaves;
    };
    // With unreadable job data the record is still deleted and the item leaves the list, but the
    // file service is not told.
    StoredRequest unreadableJob = Stored(QStringLiteral("a"));
    unreadableJob.SetJobData(QStringLiteral("bm90IGEgY2lwaGVy"));
    const QList<Case> cases = {
        {"readable", Stored(QStringLiteral("a")), false, false, true, true},
        {"owner busy", Stored(QStringLiteral("a")), true, false, false, false},
        {"record gone", Stored(QStringLiteral("a")), false, true, false, true},
        {"unreadable job", unreadableJob, false, false, false, true},
        {"earlier key", Stored(QStringLiteral("a"), 0, AppSettings::FirstKeyText()), false, false, true, true},
    };
    for (const Case& c : cases) {
        SetUpItems();
        files->finishedJobs.clear();
        Store({c.record, Stored(QStringLiteral("b"))});
        ItemsViewModel model;
        // The record is removed after the view model has listed it, which leaves an item without a
        // record. Deleting that item must still take it off the list.
        if (c.goneBefore)
            database->DeleteByKey(c.record.Key());
        model.SetIsBusy(c.ownerBusy);

        // The results are checked right after this call, so the deletion has to be finished when
        // Execute returns.
        ItemOf(model, QStringLiteral("a"))->DeleteCommand()->Execute();

        // Only a busy owner keeps the record, because the command then does nothing. In the
        // "record gone" case it is absent already.
        const bool kept = c.ownerBusy;
        EXPECT_EQ(StoredStatuses().contains(QStringLiteral("a")), kept) << c.name;
        EXPECT_EQ(ItemOf(model, QStringLiteral("a")) != nullptr, !c.leaves) << c.name;
        // The whole list is compared, so the file service must be told exactly once, and only
        // about "a".
        EXPECT_EQ(files->finishedJobs, c.told ? QStringList{QStringLiteral("a")} : QStringList()) << c.name;
        EXPECT_TRUE(StoredStatuses().contains(QStringLiteral("b"))) << c.name;
    }
}

} // namespace
