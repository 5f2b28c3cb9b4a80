#include "app/foundation/DatabaseHolder.h"
#include "app/pages/account/ItemGroupCell.h"
#include "app/pages/account/ItemsPage.h"
#include "app/pages/PageStyle.h"
#include "app/pages/lists/DocumentTemplates.h"
#include "app/viewmodels/Connectivity.h"
#include "app/viewmodels/ItemRecord.h"
#include "app/viewmodels/ItemsFixture.h"
#include "platform/ui/Device.h"
#include "platform/ui/ListView.h"
#include "support/RunTask.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace penmark::test {
namespace {

class ItemsPageTest : public testing::Test, protected ItemsTestBase
{
protected:
    void SetUp() override { SetUpItems(); }
    void TearDown() override
    {
        LocalDatabase::SetBusyTimeout(defaultBusyTimeout);
        Connectivity::SetNetworkAccessOverride(std::nullopt);
        ui::Device::SetRuntimePlatformOverride(std::nullopt);
        TearDownItems();
    }

    std::shared_ptr<ScriptedRunServices> services = Refusing();
    const int defaultBusyTimeout = LocalDatabase::BusyTimeout();

    // Alerts the page has open (a message box is a dialog of its window).
    static qsizetype OpenAlerts(const ItemsPage& page) { return page.findChildren<QDialog*>().size(); }

    // The database as the application makes it: opened on its first use.
    void OpenOnFirstUse()
    {
        database = std::make_shared<LocalDatabase>(dataPath, LocalDatabase::Opening::OnFirstUse);
        AppState::SetDatabase(database);
    }

    // The page's run goes to the scripted services; by default the service
    // refuses every request, so what is listed stays listed.
    void Script(ItemsPage& page)
    {
        page.ViewModel()->SetRunServices(services);
    }
    std::shared_ptr<ScriptedRunServices> Refusing()
    {
        auto refusing = std::make_shared<ScriptedRunServices>();
        for (const QString& id : {QStringLiteral("r1"), QStringLiteral("r2")})
            refusing->submitFor.insert(id, [](const StoredRequest&) { return ScriptedRunServices::Accepted(false); });
        return refusing;
    }

    QList<ItemGroupCell*> Groups(const ItemsPage& page) const
    {
        QList<ItemGroupCell*> groups;
        for (QWidget* cell : page.ItemsList->Cells()) {
            if (auto* group = cell->findChild<ItemGroupCell*>())
                groups.append(group);
        }
        return groups;
    }
};

TEST_F(ItemsPageTest, ListsEachStoredRequestAsAGroupWithItsDocumentsUnderIt)
{
    Store({Stored(QStringLiteral("r1")), Stored(QStringLiteral("r2"))});
    ItemsPage page(new ItemsViewModel);
    Script(page);

    ASSERT_TRUE(WaitUntil([&] { return Groups(page).size() == 2; }));
    const QList<ItemGroupCell*> groups = Groups(page);
    // Under the column headers: file, status, document.
    EXPECT_EQ(groups.at(0)->DisplayText(), QStringLiteral("r1.pdf"));
    EXPECT_FALSE(groups.at(0)->SecondText().isEmpty());
    EXPECT_EQ(groups.at(0)->ShortText(), QStringLiteral("Contract r1"));
    // The painted texts reach assistive technology through the cell's name.
    EXPECT_EQ(groups.at(0)->accessibleName(),
              QStringList({QStringLiteral("r1.pdf"), groups.at(0)->SecondText(), QStringLiteral("Contract r1")})
                  .join(QStringLiteral(", ")));
    // One group cell and one (empty) document row per request.
    EXPECT_EQ(page.ItemsList->Cells().size(), 4);
    EXPECT_TRUE(page.MessageLabel->isHidden());
    EXPECT_FALSE(page.ListArea->isHidden());
    EXPECT_EQ(page.ViewModel()->Page(), &page);
}

// Whoever opens the list (a request, the log-in pages after a 401 or 407,
// the root page), its run starts once the page is made: the pending and the
// earlier failed requests are sent without the button being pressed, and the
// list is usable again at the end.
TEST_F(ItemsPageTest, TheRunStartsByItselfOnceThePageIsMade)
{
    services = std::make_shared<ScriptedRunServices>();
    Store({Stored(QStringLiteral("r1")), Stored(QStringLiteral("r2"), -1)});
    ItemsPage page(new ItemsViewModel);
    Script(page);
    EXPECT_TRUE(services->submissions.isEmpty()) << "the run starts after the constructor";

    ASSERT_TRUE(WaitUntil([&] { return services->submissions.size() == 2 && !page.ViewModel()->IsBusy(); }));
    EXPECT_TRUE(Listed(*page.ViewModel()).isEmpty());
    EXPECT_TRUE(StoredStatuses().isEmpty());
    EXPECT_FALSE(page.MessageLabel->isHidden());
    EXPECT_TRUE(page.ViewModel()->IsListEnabled());
    // No request asked for a summary: each outcome shows in the list.
    EXPECT_EQ(OpenAlerts(page), 0);
}

// The status and document columns carry the document list's captions of
// its status and document columns.
TEST_F(ItemsPageTest, TheColumnHeadersShareTheDocumentListsCaptions)
{
    ItemsPage page(nullptr);
    const auto header = [&](int column) {
        return page.findChild<QLabel*>(QStringLiteral("ColumnHeader%1").arg(column))->text();
    };
    EXPECT_EQ(header(2), DocumentCaptions::Columns[3]);
    EXPECT_EQ(header(3), DocumentCaptions::Columns[0]);
    EXPECT_NE(header(1), header(3));
}

// Nothing stored: the page says so, and opening it ends in no alert.
TEST_F(ItemsPageTest, WithoutStoredRequestsTheMessageShows)
{
    ItemsPage page(new ItemsViewModel);
    ASSERT_TRUE(WaitUntil([&] { return !page.MessageLabel->isHidden(); }));
    ASSERT_TRUE(RunPostedSteps());
    EXPECT_TRUE(page.ListArea->isHidden());
    EXPECT_EQ(page.MessageLabel->text().toStdString(), ItemsPage::MessageText.toStdString());
    EXPECT_FALSE(page.ViewModel()->IsBusy());
    EXPECT_EQ(OpenAlerts(page), 0);
}

// Another program holds the stored requests' file while the list opens: the
// page says they cannot be read now (never that there are none) and sends
// nothing; once the file is free, "Send all" or a page opened again lists
// every one of them.
TEST_F(ItemsPageTest, StoredRequestsHeldByAnotherProgramAreListedOnceTheFileIsFree)
{
    Connectivity::SetNetworkAccessOverride(4);
    LocalDatabase::SetBusyTimeout(20);
    for (const bool reopen : {false, true}) {
        SCOPED_TRACE(reopen ? "page opened again" : "Send all");
        SetUpItems();
        Store({Stored(QStringLiteral("r1")), Stored(QStringLiteral("r2"))});
        OpenOnFirstUse();
        auto holder = std::make_unique<DatabaseHolder>(dataPath.GetDataFolderPath());
        ASSERT_TRUE(holder->Held());

        auto page = std::make_unique<ItemsPage>(new ItemsViewModel);
        Script(*page);
        ASSERT_TRUE(RunPostedSteps());
        ItemsViewModel& model = *page->ViewModel();
        EXPECT_FALSE(model.IsBusy());
        EXPECT_FALSE(page->MessageLabel->isHidden());
        EXPECT_TRUE(page->ListArea->isHidden());
        EXPECT_NE(page->MessageLabel->text().toStdString(), ItemsPage::MessageText.toStdString());
        EXPECT_TRUE(page->MessageLabel->text().contains(QStringLiteral("cannot be read now")))
            << page->MessageLabel->text().toStdString();
        EXPECT_TRUE(services->uploads.isEmpty());
        EXPECT_EQ(OpenAlerts(*page), 0);
        EXPECT_TRUE(page->ActionButton->isEnabled()) << "Send all tries again";

        holder.reset();
        if (reopen) {
            page = std::make_unique<ItemsPage>(new ItemsViewModel);
            Script(*page);
        } else {
            page->ActionButton->click();
        }
        // Both are sent (and refused: they stay stored and listed).
        ASSERT_TRUE(WaitUntil([&] { return services->submissions.size() == 2 && !page->ViewModel()->IsBusy(); }));
        EXPECT_EQ(Groups(*page).size(), 2);
        EXPECT_TRUE(page->MessageLabel->isHidden());
        EXPECT_FALSE(page->ListArea->isHidden());
        EXPECT_EQ(StoredStatuses(), (QMap<QString, int>{{QStringLiteral("r1"), -1}, {QStringLiteral("r2"), -1}}));
        const QFileInfo file(dataPath.GetDataFolderPath());
        EXPECT_TRUE(file.dir().entryList({file.fileName() + QStringLiteral(".damaged-*")}).isEmpty());
        page.reset();
        services = Refusing();
    }
}

TEST_F(ItemsPageTest, TheBottomBarShowsOnlyWhenOnlineOrOnTheEmulator)
{
    struct Case
    {
        int access;
        QString platform;
        bool shown;
    };
    const QString emulator = Connectivity::EmulatorPlatformName;
    const QString linux = QStringLiteral("Linux");
    for (const Case& c : {Case{4, linux, true}, Case{3, linux, true}, Case{1, linux, false}, Case{1, emulator, true}}) {
        SCOPED_TRACE(c.access);
        Connectivity::SetNetworkAccessOverride(c.access);
        ui::Device::SetRuntimePlatformOverride(c.platform);
        ItemsPage page(new ItemsViewModel);
        EXPECT_EQ(!page.BottomBar->isHidden(), c.shown);
    }
}

TEST_F(ItemsPageTest, RebindItemsRebuildsForTheSameListAndIgnoresNone)
{
    ItemsPage page(new ItemsViewModel);
    auto list = std::make_shared<ItemList>();
    for (const bool retryable : {false, true}) {
        auto item = std::make_shared<ItemRecord>(page.ViewModel());
        item->SetCaption(retryable ? QStringLiteral("Failed one") : QStringLiteral("Pending one"));
        item->SetIsRetryable(retryable);
        list->append(item);
    }
    page.RebindItems(list);
    const QList<ItemGroupCell*> first = Groups(page);
    ASSERT_EQ(first.size(), 2);
    // A record that may not be acted on has no action button.
    EXPECT_EQ(first.at(0)->ActionButton, nullptr);
    ASSERT_NE(first.at(1)->ActionButton, nullptr);
    EXPECT_EQ(first.at(1)->ActionButton->text(), ItemsPage::ItemActionCaption);

    page.RebindItems(nullptr);
    EXPECT_EQ(Groups(page), first);

    list->at(0)->SetCaption(QStringLiteral("Renamed"));
    page.RebindItems(list);
    const QList<ItemGroupCell*> second = Groups(page);
    ASSERT_EQ(second.size(), 2);
    EXPECT_NE(second.at(0), first.at(0));
    EXPECT_EQ(second.at(0)->ShortText(), QStringLiteral("Renamed"));
}

TEST_F(ItemsPageTest, AViewModelThatOutlivesItsPageNoLongerReachesIt)
{
    Store({Stored(QStringLiteral("r1"))});
    auto page = std::make_unique<ItemsPage>(new ItemsViewModel);
    Script(*page);
    QPointer<ItemsViewModel> model = page->ViewModel();
    ASSERT_TRUE(WaitUntil([&] { return Groups(*page).size() == 1; }));
    model->setParent(nullptr);

    page.reset();
    EXPECT_EQ(model->Page(), nullptr);
    // An update that would rebind the list now has no page to go to.
    model->LoadItems(QStringLiteral("r1"), QStringLiteral("done"), 2);
    EXPECT_TRUE(Listed(*model).isEmpty());
    delete model.data();
}

// "Send all" is on only while there is something to send; with the list
// emptied it goes off. The back button leads to the root page.
TEST_F(ItemsPageTest, SendAllIsOffOnAnEmptyListAndBackLeadsToTheRootPage)
{
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored" : "empty");
        if (stored)
            Store({Stored(QStringLiteral("r1"))});
        ItemsPage page(new ItemsViewModel);
        ASSERT_TRUE(WaitUntil([&] { return page.ViewModel()->Items() != nullptr; }));
        EXPECT_EQ(page.ActionButton->isEnabled(), stored);
        EXPECT_TRUE(page.BackButton->isEnabled());
        if (stored) {
            page.ViewModel()->LoadItems(QStringLiteral("r1"), QStringLiteral("done"), 2);
            EXPECT_FALSE(page.ActionButton->isEnabled());
        }
    }

    navigator.calls.clear();
    ItemsPage page(new ItemsViewModel);
    EXPECT_EQ(page.BackButton->text(), QStringLiteral("Back"));
    page.BackButton->click();
    EXPECT_EQ(navigator.calls, QStringList{QStringLiteral("ShowNewRootPage")});
}

// The group cell measures its painted texts: on one line where the columns
// hold them, wrapped at word boundaries where they do not, never narrower
// than a text's longest word, and a line break in a text stays one.
TEST_F(ItemsPageTest, AGroupCellWrapsItsTextsOnlyWhereItsColumnsAreTooNarrow)
{
    const QString longWord = QStringLiteral("QuarterlyStatementOfTheYear2026.pdf");
    auto item = std::make_shared<ItemRecord>(nullptr);
    item->SetDetail(longWord + QStringLiteral(" copy"));
    item->SetStatusText(QStringLiteral("Waiting to be sent\nsecond try"));
    item->SetCaption(QStringLiteral("Contract for the flat on the second floor"));
    ItemGroupCell cell(item, QStringLiteral("Delete"));

    QFont bold = cell.font();
    bold.setPixelSize(qRound(PageStyle::FontSizeJ));
    bold.setBold(true);
    const int wordWidth = QFontMetrics(bold).horizontalAdvance(longWord);
    EXPECT_GE(cell.minimumSizeHint().width(), wordWidth) << "a column keeps its longest word";
    EXPECT_LT(cell.minimumSizeHint().width(), cell.sizeHint().width());
    EXPECT_GE(cell.sizeHint().width(), QFontMetrics(bold).horizontalAdvance(item->Detail()));

    // One row: the status's two lines are its tallest text.
    const int oneRow = cell.sizeHint().height();
    EXPECT_GE(oneRow, 2 * QFontMetrics(bold).height());
    int previous = 0;
    for (const int width : {1600, 1200, 600, 360, 240}) {
        SCOPED_TRACE(width);
        const int height = cell.heightForWidth(width);
        EXPECT_GE(height, previous) << "a narrower cell is never lower";
        previous = height;
        if (width == 1600) {
            EXPECT_EQ(height, oneRow) << "every text on one line";
        }
        cell.resize(width, height);
        QImage image(cell.size(), QImage::Format_ARGB32_Premultiplied);
        cell.render(&image);
    }
    EXPECT_GT(previous, oneRow) << "the texts wrap below the width that holds them";
}

} // namespace
} // namespace penmark::test
