/*
 * Drives ListView from small in-memory collections and checks which cells it builds, where they
 * stand and what is selected. A RecordList changes its items and then emits a signal, the list
 * updates its cells through the item and header templates, and the helpers read the cells' labels
 * back as text. The later tests use GroupedList, whose row heights are known, to check that cells
 * are built only near the visible part and that the content height is right. Tests that depend on
 * what is in view let events run after scrolling or resizing before they look at the cells.
 */
#include "platform/ui/ListView.h"

#include "platform/ui/Binding.h"
#include "UiTestSupport.h"
#include "support/RunTask.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

#include <gtest/gtest.h>

using namespace penmark;
using namespace penmark::ui;

namespace {

// One class serves as plain record, group and group member. The members matter only when the list
// is grouped.
class Record : public QObject
{
public:
    explicit Record(QString name, QList<std::shared_ptr<QObject>> members = {})
        : name(std::move(name))
        , members(std::move(members))
    {
    }
    QString name;
    QList<std::shared_ptr<QObject>> members;
};

std::shared_ptr<QObject> record(const QString& name, QList<std::shared_ptr<QObject>> members = {})
{
    return std::make_shared<Record>(name, std::move(members));
}

QString nameOf(const std::shared_ptr<QObject>& item)
{
    // Record declares no Q_OBJECT, so qobject_cast cannot be used for it. A null item or an object
    // of another type gives "?" instead of a crash.
    auto* r = dynamic_cast<Record*>(item.get());
    return r ? r->name : QStringLiteral("?");
}

// The smallest collection that reports its changes.
class RecordList : public ICollectionSource
{
public:
    // Tests fill this directly before the list is attached. Changing it afterwards tells nobody,
    // so later changes go through the methods below, which emit the matching signal.
    QList<std::shared_ptr<QObject>> items;

    int Count() const override { return static_cast<int>(items.size()); }
    std::shared_ptr<QObject> ItemAt(int index) const override
    {
        // An index outside the list gives null, as callers may ask for any number.
        return index >= 0 && index < items.size() ? items.at(index) : nullptr;
    }
    void Reset(QList<std::shared_ptr<QObject>> value)
    {
        items = std::move(value);
        // Emitted after the items are replaced, so a listener that reads the collection from its
        // slot sees the new content.
        Q_EMIT CollectionReset();
    }
    void Append(std::shared_ptr<QObject> item)
    {
        items.append(std::move(item));
        // The item is already in the list, so Count() - 1 is its index.
        Q_EMIT ItemsInserted(Count() - 1, 1);
    }
    void RemoveFirst()
    {
        items.removeFirst();
        Q_EMIT ItemsRemoved(0, 1);
    }
};

// The texts the cells show, in order (headers marked with '#').
QStringList shown(const ListView& list)
{
    QStringList texts;
    for (QWidget* cell : list.Cells()) {
        // findChildren looks below the cell and not at the cell itself. This works because Cells()
        // returns the holder around the template's widget, even when that widget is a single
        // label.
        for (QLabel* label : cell->findChildren<QLabel*>())
            texts << label->text();
    }
    return texts;
}

ListView::CellTemplate labelCell(const QString& prefix = {})
{
    // The prefix is captured by value because the list keeps the template after this function has
    // returned.
    return [prefix](const std::shared_ptr<QObject>& item, QWidget* parent) {
        return new QLabel(prefix + nameOf(item), parent);
    };
}

// A view model with a selected entry, raising PropertyChanged on change.
class SelectionModel : public NotifyPropertyChanged
{
public:
    std::shared_ptr<QObject> selected;
    int sets = 0;
    void Select(const std::shared_ptr<QObject>& item)
    {
        // Counts every call, even one with the record already selected, so that an echo from the
        // binding shows up in the number.
        ++sets;
        selected = item;
        // Raised after the field is set, because a binding reads the new value through its getter
        // in response.
        OnPropertyChanged(QStringLiteral("SelectedEntry"));
    }
};

} // namespace

TEST(ListView, FollowsTheSourceAndRebuildsOnReset)
{
    RecordList source;
    source.items = {record(QStringLiteral("a")), record(QStringLiteral("b"))};
    ListView list;
    list.SetItemTemplate(labelCell());
    list.SetItemsSource(&source);
    EXPECT_EQ(shown(list), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    source.Append(record(QStringLiteral("c")));
    // From a, b the append gives a, b, c and the removal leaves b, c. The cells must follow both
    // changes without a reset.
    source.RemoveFirst();
    EXPECT_EQ(shown(list), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));

    source.Reset({record(QStringLiteral("x"))});
    EXPECT_EQ(shown(list), QStringList{QStringLiteral("x")});

    RecordList other;
    // Changing the source also has to drop the connections to the old one, which the reset two
    // lines below tries out.
    list.SetItemsSource(&other);
    EXPECT_TRUE(list.Cells().isEmpty());
    source.Reset({record(QStringLiteral("ignored"))});
    EXPECT_TRUE(list.Cells().isEmpty()) << "the old source no longer drives the list";
}

TEST(ListView, GroupsShowAHeaderAndTheirMembers)
{
    RecordList source;
    source.items = {record(QStringLiteral("g1"), {record(QStringLiteral("m1")), record(QStringLiteral("m2"))}),
                    record(QStringLiteral("g2"))};
    ListView list;
    list.SetIsGrouped(true);
    list.SetGroupHeaderTemplate(labelCell(QStringLiteral("#")));
    list.SetItemTemplate(labelCell());
    list.SetGroupItems([](const std::shared_ptr<QObject>& group) {
        // A static_cast is enough, since every item in these sources was made by record().
        return static_cast<Record*>(group.get())->members;
    });
    list.SetItemsSource(&source);
    // Headers and members form one flat run of cells. The second group has no members and still
    // shows its header.
    EXPECT_EQ(shown(list), (QStringList{QStringLiteral("#g1"), QStringLiteral("m1"), QStringLiteral("m2"),
                                        QStringLiteral("#g2")}));

    // Clicking a header selects nothing.
    list.resize(200, 300);
    list.show();
    QTest::mouseClick(list.Cells().first(), Qt::LeftButton);
    EXPECT_EQ(list.SelectedItem(), nullptr);
}

TEST(ListView, SelectionIsTwoWayBindable)
{
    RecordList source;
    source.items = {record(QStringLiteral("a")), record(QStringLiteral("b"))};
    ListView list;
    list.SetItemTemplate(labelCell());
    list.SetItemsSource(&source);
    list.resize(200, 300);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    SelectionModel model;
    // The getter returns an empty QVariant when nothing is selected, and the setter turns an empty
    // one back into a null record. Clearing the selection can therefore travel both ways.
    Binding::Create(BindingSource{&model, QStringLiteral("SelectedEntry"),
                                  [&] { return model.selected ? QVariant::fromValue(model.selected) : QVariant(); },
                                  [&](const QVariant& v) { model.Select(v.value<std::shared_ptr<QObject>>()); }},
                    BindingTarget::Property(&list, "SelectedItem"), BindingMode::TwoWay);

    std::shared_ptr<QObject> tapped;
    QObject::connect(&list, &ListView::ItemTapped, [&](const std::shared_ptr<QObject>& item) { tapped = item; });
    QTest::mouseClick(list.CellFor(source.items[1])->findChild<QLabel*>(), Qt::LeftButton);
    EXPECT_EQ(list.SelectedItem(), source.items[1]);
    EXPECT_EQ(model.selected, source.items[1]);
    EXPECT_EQ(tapped, source.items[1]);
    // One click must cause one write. A second would mean that the model's change notice came back
    // through the list.
    EXPECT_EQ(model.sets, 1);

    model.Select(source.items[0]);
    EXPECT_EQ(list.SelectedItem(), source.items[0]);
    // The call to Select above accounts for the step from 1 to 2. A list that wrote the value back
    // would make it 3.
    EXPECT_EQ(model.sets, 2) << "no write back from the list";

    // A reset that drops the selected record clears the selection on both sides.
    source.Reset({record(QStringLiteral("new"))});
    EXPECT_EQ(list.SelectedItem(), nullptr);
    EXPECT_EQ(model.selected, nullptr);
}

TEST(ListView, AButtonInACellReachesTheOwnerWithItsRecord)
{
    // The owner wires each cell's button to one handler that asks the list
    // for the record, as a page with a templated list does.
    struct Owner
    {
        QStringList handled;
        void OnItemTapped(QObject* sender) { handled << nameOf(ListView::ItemOf(sender)); }
    } owner;

    RecordList source;
    source.items = {record(QStringLiteral("a")), record(QStringLiteral("b"))};
    ListView list;
    list.SetItemTemplate([&owner](const std::shared_ptr<QObject>& item, QWidget* parent) {
        auto* cell = new QWidget(parent);
        auto* layout = new QVBoxLayout(cell);
        layout->addWidget(new QLabel(nameOf(item), cell));
        auto* button = new QPushButton(QStringLiteral("open"), cell);
        layout->addWidget(button);
        // The button passes itself as the sender, and ItemOf finds the record from that widget
        // alone, so one handler serves all cells.
        QObject::connect(button, &QPushButton::clicked, [&owner, button] { owner.OnItemTapped(button); });
        return cell;
    });
    list.SetItemsSource(&source);
    list.resize(200, 300);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    QTest::mouseClick(list.CellFor(source.items[1])->findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_EQ(owner.handled, QStringList{QStringLiteral("b")});
    EXPECT_EQ(list.SelectedItem(), nullptr) << "a button click is not a selection";
    // The list is not inside any of its own cells, so there is no record to find.
    EXPECT_EQ(ListView::ItemOf(&list), nullptr);
}

namespace {

// A grouped list over `count` groups of one member each: a header of `header`
// pixels (its index's height) and a member row of 10 pixels.
struct GroupedList
{
    GroupedList(int count, std::function<int(int)> header)
    {
        for (int index = 0; index < count; ++index) {
            const QString name = QString::number(index);
            source.items.append(record(QStringLiteral("g") + name, {record(QStringLiteral("m") + name)}));
        }
        list.SetIsGrouped(true);
        list.SetGroupHeaderTemplate([header](const std::shared_ptr<QObject>& item, QWidget* parent) {
            auto* label = new QLabel(QStringLiteral("#") + nameOf(item), parent);
            // The index is read back from the name: "g12" without its first letter gives 12.
            label->setFixedHeight(header(nameOf(item).mid(1).toInt()));
            return label;
        });
        list.SetItemTemplate([](const std::shared_ptr<QObject>& item, QWidget* parent) {
            auto* label = new QLabel(nameOf(item), parent);
            label->setFixedHeight(10);
            return label;
        });
        list.SetGroupItems([](const std::shared_ptr<QObject>& group) {
            return static_cast<Record*>(group.get())->members;
        });
        // The source comes last, so the grouping and the templates are in place when the first
        // cells are built.
        list.SetItemsSource(&source);
    }

    void Show()
    {
        list.resize(200, 300);
        list.show();
        // A failed ASSERT returns only from this function. The calling test goes on, and its own
        // checks then run on a list that may not be on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }

    // Scrolls to `value` and lets the list build what came into view.
    void ScrollTo(int value)
    {
        list.verticalScrollBar()->setValue(value);
        // Cells that come into view may be built from posted events, so the queue is emptied
        // before a test looks.
        QCoreApplication::processEvents();
    }

    // The built cells follow each other without gap or overlap, from the
    // top of the first row.
    bool Contiguous() const
    {
        // Positions are measured in the content, not in the view, so the first cell is at 0
        // however far the list is scrolled. QRect::bottom() is the last pixel inside, hence the +
        // 1: a header of 30 puts the next cell at 30, and a row of 10 the one after at 40. Rows
        // skipped by a long jump count as a gap, so this holds only while the cells are built
        // without a break from the top. An empty list passes.
        int next = 0;
        for (QWidget* cell : list.Cells()) {
            if (!cell->isVisible() || cell->y() != next)
                return false;
            next = cell->geometry().bottom() + 1;
        }
        return true;
    }

    // Declared before the list, so it is destroyed after it and the list never outlives its
    // source.
    RecordList source;
    ListView list;
};

} // namespace

// A list of uniform rows that its owner makes taller (from none to room for
// every row: the container already stood that high) builds the rows that
// came into view.
TEST(ListView, AListMadeTallerBuildsTheRowsThatCameIntoView)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    RecordList source;
    auto* list = new ListView(&window);
    // As the lists sized by their owner: no scroll bar of their own.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->SetRowHeight(50);
    list->SetItemTemplate(labelCell());
    list->SetItemsSource(&source);
    // With no height there is no visible part, so the reset below must add rows without building a
    // cell.
    list->setFixedHeight(0);
    layout->addWidget(list);
    layout->addStretch();
    window.resize(200, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    source.Reset({record(QStringLiteral("a")), record(QStringLiteral("b")), record(QStringLiteral("c"))});
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->Cells().isEmpty()) << "nothing is in view";

    // Three rows of 50 fit exactly. No scrolling happens and the source does not change, so the
    // new height alone has to trigger the building.
    list->setFixedHeight(150);
    EXPECT_TRUE(test::WaitUntil([&] { return list->Cells().size() == 3; }));
    EXPECT_EQ(shown(*list), (QStringList{"a", "b", "c"}));
}

TEST(ListView, AGroupedListBuildsOnlyTheCellsInViewAndTheRestWhenScrolledTo)
{
    GroupedList grouped(1000, [](int) { return 30; });
    // Not on screen yet: a screen's worth, not every group.
    EXPECT_GT(grouped.list.Cells().size(), 0);
    // A view of 300 pixels shows about eight groups of 40, or some sixteen cells. The limit leaves
    // plenty of room for building ahead and is still far below the 2000 cells of the whole list.
    EXPECT_LT(grouped.list.Cells().size(), 200);

    grouped.Show();
    EXPECT_LT(grouped.list.Cells().size(), 200);
    EXPECT_EQ(shown(grouped.list).first(), QStringLiteral("#g0"));
    // The content height also counts the rows not built yet, or the scroll bar could not reach the
    // end.
    EXPECT_EQ(grouped.list.ContentHeight(), 1000 * 40);
    EXPECT_EQ(grouped.list.CellFor(grouped.source.items.last()), nullptr);

    QScrollBar* bar = grouped.list.verticalScrollBar();
    grouped.ScrollTo(bar->maximum());
    const std::shared_ptr<QObject> lastMember = static_cast<Record*>(grouped.source.items.last().get())->members.first();
    QWidget* last = grouped.list.CellFor(lastMember);
    // Stops the test here, as the lines below use the pointer.
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->findChild<QLabel*>()->text(), QStringLiteral("m999"));
    // At the end of the list, at the bottom of the view.
    EXPECT_EQ(last->mapTo(grouped.list.viewport(), QPoint(0, last->height())).y(), grouped.list.viewport()->height());
    // The cells built at the top may still exist, so the limit allows for two stretches of cells.
    EXPECT_LT(grouped.list.Cells().size(), 400);
}

// Given how many records a group holds, the list asks for a group's records
// only once one of its rows is built, and shows them in their places.
TEST(ListView, AGroupOfKnownSizeIsAskedForItsRecordsOnlyWhenItsRowsAreBuilt)
{
    GroupedList grouped(1000, [](int) { return 30; });
    QStringList asked;
    // Replaces the function given in the constructor while the source is already attached. The
    // second function supplies only the count, which lets the list place the rows of a group
    // without fetching its records.
    grouped.list.SetGroupItems(
        [&asked](const std::shared_ptr<QObject>& group) {
            asked.append(nameOf(group));
            return static_cast<Record*>(group.get())->members;
        },
        [](const std::shared_ptr<QObject>& group) { return int(static_cast<Record*>(group.get())->members.size()); });
    grouped.Show();
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_LT(asked.size(), 200);
    EXPECT_EQ(asked.first(), QStringLiteral("g0"));
    EXPECT_EQ(grouped.list.ContentHeight(), 1000 * 40);

    grouped.ScrollTo(grouped.list.verticalScrollBar()->maximum());
    EXPECT_TRUE(asked.contains(QStringLiteral("g999")));
    EXPECT_EQ(shown(grouped.list).last(), QStringLiteral("m999"));
    // The header and the member row of the last group are both built by now, but the records may
    // be fetched only once.
    EXPECT_EQ(asked.count(QStringLiteral("g999")), 1);
}

TEST(ListView, GroupedCellsTakeTheirOwnHeightsAndKeepTheirPlaceAsMoreAreBuilt)
{
    // Headers of differing heights, so that the rows not built yet are misjudged.
    GroupedList grouped(60, [](int index) { return 20 + 15 * (index % 4); });
    grouped.Show();
    QScrollBar* bar = grouped.list.verticalScrollBar();
    // Cells 0 and 1 are the first group's header and member, so cell 2 is the second group's
    // header.
    QWidget* second = grouped.list.Cells().at(2);
    ASSERT_EQ(second->findChild<QLabel*>()->text(), QStringLiteral("#g1"));
    const QRect place = second->geometry();

    // Small steps bring every row into view in turn, so no gap appears among the built cells. The
    // maximum is read again each time because it can change as real heights replace estimated
    // ones.
    while (bar->value() < bar->maximum()) {
        grouped.ScrollTo(bar->value() + 3 * bar->singleStep());
        // Rows built further down may correct the total height but must not move a cell that
        // already has its place.
        ASSERT_EQ(second->geometry(), place) << "at " << bar->value();
        ASSERT_TRUE(grouped.Contiguous()) << "at " << bar->value();
    }
    int exact = 0;
    for (int index = 0; index < 60; ++index)
        exact += 20 + 15 * (index % 4) + 10;
    // All 60 headers and 60 members are built by now, so nothing in the height is estimated any
    // more. The sum is 15 * (20 + 35 + 50 + 65) + 60 * 10 = 3150.
    EXPECT_EQ(grouped.list.Cells().size(), 120);
    EXPECT_EQ(grouped.list.ContentHeight(), exact);
}

TEST(ListView, AGroupedCellIsMeasuredAgainWhenTheWidthChanges)
{
    GroupedList grouped(20, [](int) { return 30; });
    // A first header whose text wraps.
    grouped.list.SetGroupHeaderTemplate([](const std::shared_ptr<QObject>& item, QWidget* parent) -> QWidget* {
        if (nameOf(item) != QStringLiteral("g0"))
            return new QLabel(nameOf(item), parent);
        auto* label = new QLabel(QStringLiteral("a header text long enough to wrap in a narrow list"), parent);
        label->setWordWrap(true);
        return label;
    });
    grouped.Show();
    QWidget* first = grouped.list.Cells().first();
    // The height at a width of 200, kept for comparison because the real number depends on the
    // font.
    const int wide = first->height();

    grouped.list.resize(80, 300);
    QCoreApplication::processEvents();
    // At 80 pixels the text wraps onto more lines. The cell must grow, and the cells below must
    // move down by as much, or they would overlap it.
    EXPECT_GT(first->height(), wide);
    EXPECT_TRUE(grouped.Contiguous());
}
