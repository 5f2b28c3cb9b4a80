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
#include <QLabel>
#include <QPushButton>

#include <algorithm>

using namespace penmark;
using test::ListPeerTest;

namespace {

// Measures the built cells of the embedded list and of the list page in windows of three sizes.
// For each size the test shows the root page's documents, waits for them, checks that list, then
// does the same with a new DocumentListPage in a navigation page. Visible buttons must lie inside
// their cells, and in rows the texts must neither be cut nor overlap. The geometry is that of real
// shown widgets, so resizing and layout have to be finished before anything is measured.
class ListLayoutTest : public ListPeerTest
{
protected:
    // `header`: the captions the rows' texts stand under (none: the texts
    // of a row only keep their columns).
    void Check(ui::ListView* list, const QString& name, bool rows, const QWidget* header = nullptr)
    {
        // Lets pending layout work finish; positions read earlier could be those of the previous
        // size.
        QApplication::processEvents();
        const QList<QWidget*> cells = list->Cells();
        // With no cells the loop below would check nothing and pass.
        EXPECT_FALSE(cells.isEmpty()) << name.toStdString();
        for (QWidget* cell : cells) {
            for (QPushButton* button : cell->findChildren<QPushButton*>()) {
                if (button->isHidden())
                    continue;
                // A button may sit in nested containers, so its corner is mapped to the cell
                // first. In a cell 100 wide, a button at 80 that is 30 wide reaches past the edge
                // and fails.
                const QRect inCell(button->mapTo(cell, QPoint(0, 0)), button->size());
                EXPECT_TRUE(cell->rect().contains(inCell)) << name.toStdString() << ": "
                                                           << button->text().toStdString() << " is cut off";
            }
            if (rows)
                CheckColumns(cell, name, header);
        }
        const QByteArray folder = qgetenv("PENMARK_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            app->Window()->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // The texts of a row: each shows all its lines, none overlaps the next,
    // and each stands under a caption of `header`.
    void CheckColumns(QWidget* cell, const QString& name, const QWidget* header) const
    {
        // Left edges of the captions in window coordinates, the common ground for a header and
        // cells with different parents.
        QList<int> captions;
        if (header) {
            for (const QLabel* caption : header->findChildren<QLabel*>()) {
                if (caption->isVisible())
                    captions.append(caption->mapTo(app->Window(), QPoint()).x());
            }
        }
        QList<QLabel*> texts;
        for (QLabel* label : cell->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty())
                texts.append(label);
        }
        // The order of child widgets need not be the order on screen; sorted by left edge, each
        // text is followed by its right-hand neighbour.
        std::sort(texts.begin(), texts.end(),
                  [cell](QLabel* a, QLabel* b) { return a->mapTo(cell, QPoint()).x() < b->mapTo(cell, QPoint()).x(); });
        for (int i = 0; i < texts.size(); ++i) {
            QLabel* label = texts.at(i);
            const std::string text = label->text().toStdString();
            // Compares the height the text needs at its present width with the height it got,
            // which catches wrapped lines that do not fit.
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << name.toStdString() << ": " << text << " is cut";
            if (i + 1 < texts.size()) {
                // Touching is allowed: a text at 20 that is 100 wide ends at 120, so a neighbour
                // at 120 passes and one at 119 fails.
                EXPECT_LE(label->mapTo(cell, QPoint(label->width(), 0)).x(), texts.at(i + 1)->mapTo(cell, QPoint()).x())
                    << name.toStdString() << ": " << text << " runs into " << texts.at(i + 1)->text().toStdString();
            }
            if (header) {
                const int x = label->mapTo(app->Window(), QPoint()).x();
                // One pixel either way is accepted for rounding: a caption at 200 covers texts
                // from 199 to 201.
                EXPECT_TRUE(std::any_of(captions.begin(), captions.end(), [x](int c) { return std::abs(c - x) <= 1; }))
                    << name.toStdString() << ": " << text << " at " << x << " stands under no caption";
            }
        }
    }
};

TEST_F(ListLayoutTest, CellsHoldTheirButtonsAtPhoneAndDesktopSizes)
{
    // The override is static and would outlast this test, so it is taken back at the end.
    Connectivity::SetNetworkAccessOverride(4);
    QJsonArray documents;
    // The two remainders give all four pairs of state and status: 0 is Draft and Open, 1 Signed
    // and Completed, 2 Signed and Open, 3 Draft and Completed. Cells with different buttons are
    // thus measured.
    for (int i = 0; i < 6; ++i)
        documents.append(Document(i, 100 + i, QStringLiteral("Contract %1.pdf").arg(i),
                                  i % 3 ? QStringLiteral("Signed") : QStringLiteral("Draft"),
                                  i % 2 ? QStringLiteral("Completed") : QStringLiteral("Open")));
    // Values longer than their columns' shares.
    QJsonObject wordy = Document(6, 106, QStringLiteral("framework-agreement-2026.pdf"), QStringLiteral("Signed"),
                                 QStringLiteral("Waiting for signatures"));
    wordy[QStringLiteral("Member14")] = QStringLiteral("Demo services and partners");
    wordy[QStringLiteral("Member19")] = QStringLiteral("DEMO-0001");
    // Put in front, the long texts are in the first cell, which even the small window has room
    // for.
    documents.prepend(wordy);
    commands.Script(deployment::command::QueryDocuments, {peer::CommandService::Data(documents)});
    // Six documents from the loop and the long one.
    commands.Script(deployment::command::CountDocuments, {peer::CommandService::Data(QStringLiteral("7"))});

    // 390 by 844 is taller than wide and gives tiles; the other two are wider than tall and give
    // rows.
    const struct
    {
        QSize size;
        const char* name;
    } sizes[] = {{{390, 844}, "phone"}, {{800, 600}, "window"}, {{1280, 800}, "desktop"}};
    for (const auto& s : sizes) {
        DocumentPage* root = App::RootPage();
        app->SetMainPage(root);
        app->Window()->resize(s.size);
        app->Window()->show();
        // The resize reaches the page through the event loop, and the layout must be chosen for
        // the new size.
        ASSERT_TRUE(test::WaitUntil([&] { return root->size() == s.size; }));
        root->OnPageSizeChanged();
        root->ShowDocuments(QStringLiteral("token-1"), QStringLiteral("acct"), false);
        DocumentListView* view = root->DocumentListPanel;
        // The items are null until a first query has answered, so both conditions are needed.
        ASSERT_TRUE(test::WaitUntil([&] { return view->ViewModel->Items() && !view->IsCommandRunning(); }));
        ASSERT_TRUE(test::WaitUntil([&] { return root->DocumentsButton->isEnabled(); }));
        const bool wide = s.size.width() > s.size.height();
        // The header is passed for tiles too, but column checks run for rows alone.
        Check(wide ? view->RowList : view->TileList, QStringLiteral("view-%1").arg(QLatin1String(s.name)), wide,
              view->ColumnHeader);

        auto* page = new DocumentListPage(false, wide);
        app->SetMainPage(new ui::NavigationPage(page));
        // Just the width is compared, as the navigation page around it may keep some of the height
        // for itself.
        ASSERT_TRUE(test::WaitUntil([&] { return page->size().width() == s.size.width(); }));
        page->OnSizeChanged();
        // The page is asked for its own mode, so the list measured is the one it really shows.
        Check(page->LayoutMode() == 1 ? page->RowList : page->TileList,
              QStringLiteral("page-%1").arg(QLatin1String(s.name)), page->LayoutMode() == 1);
    }
    Connectivity::SetNetworkAccessOverride(std::nullopt);
}

} // namespace
