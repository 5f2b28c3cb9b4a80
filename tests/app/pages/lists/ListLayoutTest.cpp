// Both lists as a person sees them, at phone and desktop sizes: every
// built cell holds its buttons whole. With PENMARK_SCREENSHOT_DIR set, the
// windows are also saved there as images.
#include "app/pages/lists/DocumentListPage.h"
#include "app/pages/lists/DocumentListView.h"
#include "app/pages/lists/ListPeerTest.h"
#include "app/pages/requests/DocumentPage.h"
#include "app/viewmodels/Connectivity.h"
#include "app/viewmodels/DocumentListViewModel.h"
#include "deployment/CommandTexts.h"
#include "platform/ui/ListView.h"
#include "platform/ui/NavigationPage.h"

#include <QApplication>
#include <QPushButton>

using namespace penmark;
using test::ListPeerTest;

namespace {

class ListLayoutTest : public ListPeerTest
{
protected:
    void Check(ui::ListView* list, const QString& name)
    {
        QApplication::processEvents();
        const QList<QWidget*> cells = list->Cells();
        EXPECT_FALSE(cells.isEmpty()) << name.toStdString();
        for (QWidget* cell : cells) {
            for (QPushButton* button : cell->findChildren<QPushButton*>()) {
                if (button->isHidden())
                    continue;
                const QRect inCell(button->mapTo(cell, QPoint(0, 0)), button->size());
                EXPECT_TRUE(cell->rect().contains(inCell)) << name.toStdString() << ": "
                                                           << button->text().toStdString() << " is cut off";
            }
        }
        const QByteArray folder = qgetenv("PENMARK_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            app->Window()->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
};

TEST_F(ListLayoutTest, CellsHoldTheirButtonsAtPhoneAndDesktopSizes)
{
    Connectivity::SetNetworkAccessOverride(4);
    QJsonArray documents;
    for (int i = 0; i < 6; ++i)
        documents.append(Document(i, 100 + i, QStringLiteral("Contract %1.pdf").arg(i),
                                  i % 3 ? QStringLiteral("Signed") : QStringLiteral("Draft"),
                                  i % 2 ? QStringLiteral("Completed") : QStringLiteral("Open")));
    commands.Script(deployment::command::QueryDocuments, {peer::CommandService::Data(documents)});
    commands.Script(deployment::command::CountDocuments, {peer::CommandService::Data(QStringLiteral("6"))});

    const struct
    {
        QSize size;
        const char* name;
    } sizes[] = {{{390, 844}, "phone"}, {{1280, 800}, "desktop"}};
    for (const auto& s : sizes) {
        DocumentPage* root = App::RootPage();
        app->SetMainPage(root);
        app->Window()->resize(s.size);
        app->Window()->show();
        ASSERT_TRUE(test::WaitUntil([&] { return root->size() == s.size; }));
        root->OnPageSizeChanged();
        root->ShowDocuments(QStringLiteral("token-1"), QStringLiteral("acct"), false);
        DocumentListView* view = root->DocumentListPanel;
        ASSERT_TRUE(test::WaitUntil([&] { return view->ViewModel->Items() && !view->IsCommandRunning(); }));
        ASSERT_TRUE(test::WaitUntil([&] { return root->DocumentsButton->isEnabled(); }));
        const bool wide = s.size.width() > s.size.height();
        Check(wide ? view->RowList : view->TileList, QStringLiteral("view-%1").arg(QLatin1String(s.name)));

        auto* page = new DocumentListPage(false, wide);
        app->SetMainPage(new ui::NavigationPage(page));
        ASSERT_TRUE(test::WaitUntil([&] { return page->size().width() == s.size.width(); }));
        page->OnSizeChanged();
        Check(page->LayoutMode() == 1 ? page->RowList : page->TileList,
              QStringLiteral("page-%1").arg(QLatin1String(s.name)));
    }
    Connectivity::SetNetworkAccessOverride(std::nullopt);
}

} // namespace
