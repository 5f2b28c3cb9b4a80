#include "platform/ui/ListView.h"

#include "platform/ui/Binding.h"
#include "UiTestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace penmark;
using namespace penmark::ui;

namespace {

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
    auto* r = dynamic_cast<Record*>(item.get());
    return r ? r->name : QStringLiteral("?");
}

// The smallest collection that reports its changes.
class RecordList : public ICollectionSource
{
public:
    QList<std::shared_ptr<QObject>> items;

    int Count() const override { return static_cast<int>(items.size()); }
    std::shared_ptr<QObject> ItemAt(int index) const override
    {
        return index >= 0 && index < items.size() ? items.at(index) : nullptr;
    }
    void Reset(QList<std::shared_ptr<QObject>> value)
    {
        items = std::move(value);
        Q_EMIT CollectionReset();
    }
    void Append(std::shared_ptr<QObject> item)
    {
        items.append(std::move(item));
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
        for (QLabel* label : cell->findChildren<QLabel*>())
            texts << label->text();
    }
    return texts;
}

ListView::CellTemplate labelCell(const QString& prefix = {})
{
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
        ++sets;
        selected = item;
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
    source.RemoveFirst();
    EXPECT_EQ(shown(list), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));

    source.Reset({record(QStringLiteral("x"))});
    EXPECT_EQ(shown(list), QStringList{QStringLiteral("x")});

    RecordList other;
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
        return static_cast<Record*>(group.get())->members;
    });
    list.SetItemsSource(&source);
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
    EXPECT_EQ(model.sets, 1);

    model.Select(source.items[0]);
    EXPECT_EQ(list.SelectedItem(), source.items[0]);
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
    EXPECT_EQ(ListView::ItemOf(&list), nullptr);
}
