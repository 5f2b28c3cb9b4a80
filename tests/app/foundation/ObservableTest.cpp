/*
 * Checks what observable objects and collections announce when they change, and how a converter
 * maps a bool to one of two objects and back. The collection tests fill the list first and attach
 * CollectionSpies afterwards, so the counts cover just the change under test. They then compare
 * the contents as well as the signals, because NotifyMode alters what is announced but not what is
 * stored.
 */
#include "app/foundation/BoolToObjectConverter.h"
#include "app/foundation/ObservableBase.h"
#include "app/foundation/ObservableRangeCollection.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace penmark;

namespace {

// Each setter hands back the result of SetProperty, which is true when the value was stored and
// false when it equalled the old one.
class Person : public ObservableBase
{
public:
    bool SetAge(int value, const std::function<void()>& onChanged = {})
    {
        return SetProperty(m_age, value, QStringLiteral("Age"), onChanged);
    }
    bool SetName(const QString& value) { return SetProperty(m_name, value, QStringLiteral("Name")); }
    int Age() const { return m_age; }

private:
    int m_age = 0;
    QString m_name;
};

struct CollectionSpies
{
    explicit CollectionSpies(ObservableCollectionBase& collection)
        : property(&collection, &ObservableCollectionBase::PropertyChanged)
        , reset(&collection, &ObservableCollectionBase::CollectionReset)
        , inserted(&collection, &ObservableCollectionBase::ItemsInserted)
        , removed(&collection, &ObservableCollectionBase::ItemsRemoved)
    {
    }
    // Gives the names in the order they were announced, so a comparison also fixes that Count
    // comes before Item[].
    QStringList propertyNames() const
    {
        QStringList names;
        for (const auto& args : property)
            names.append(args.at(0).toString());
        return names;
    }
    QSignalSpy property;
    QSignalSpy reset;
    QSignalSpy inserted;
    QSignalSpy removed;
};

} // namespace

TEST(ObservableBaseTest, EqualValueChangesNothing)
{
    Person person;
    person.SetAge(5);
    // Attached after the first SetAge, whose change from 0 to 5 would otherwise be counted.
    QSignalSpy spy(&person, &ObservableBase::PropertyChanged);
    bool ran = false;
    EXPECT_FALSE(person.SetAge(5, [&] { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(spy.count(), 0);
}

TEST(ObservableBaseTest, NewValueIsStoredThenCallbackThenEvent)
{
    Person person;
    QStringList order;
    QObject::connect(&person, &ObservableBase::PropertyChanged,
                     [&](const QString& name) { order.append(QStringLiteral("event:") + name); });
    // The callback reads the age through the getter. Its 7 therefore proves that the value was
    // stored before the callback ran.
    EXPECT_TRUE(person.SetAge(7, [&] { order.append(QStringLiteral("callback:%1").arg(person.Age())); }));
    EXPECT_EQ(order, (QStringList{"callback:7", "event:Age"}));
}

// Qt's == treats a null and an empty QString as equal, so SetProperty has to compare nullness too.
// Here null to empty is a change, empty to empty is not, and empty to null is one again, which
// makes two events.
TEST(ObservableBaseTest, TextsTellMissingFromEmpty)
{
    Person person; // the name starts missing
    QSignalSpy spy(&person, &ObservableBase::PropertyChanged);
    EXPECT_TRUE(person.SetName(QString("")));
    EXPECT_FALSE(person.SetName(QString("")));
    EXPECT_TRUE(person.SetName(QString()));
    EXPECT_EQ(spy.count(), 2);
}

TEST(ObservableRangeCollectionTest, AddRangeResetRaisesCountIndexerAndOneReset)
{
    ObservableRangeCollection<int> list(QList<int>{1});
    CollectionSpies spies(list);
    list.AddRange({2, 3, 4}, NotifyMode::Reset);
    EXPECT_EQ(list.Items(), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(spies.propertyNames(), (QStringList{"Count", "Item[]"}));
    EXPECT_EQ(spies.reset.count(), 1);
    EXPECT_EQ(spies.inserted.count(), 0);
}

TEST(ObservableRangeCollectionTest, AddRangeAddRaisesOneInsertAtTheOldCount)
{
    ObservableRangeCollection<QString> list(QList<QString>{"a", "b"});
    CollectionSpies spies(list);
    list.AddRange({"c", "d", "e"});
    ASSERT_EQ(spies.inserted.count(), 1);
    EXPECT_EQ(spies.inserted.at(0).at(0).toInt(), 2);
    EXPECT_EQ(spies.inserted.at(0).at(1).toInt(), 3);
    EXPECT_EQ(spies.reset.count(), 0);
    EXPECT_EQ(spies.propertyNames(), (QStringList{"Count", "Item[]"}));
}

TEST(ObservableRangeCollectionTest, EmptyRangeStillNotifies)
{
    for (NotifyMode mode : {NotifyMode::Add, NotifyMode::Reset}) {
        ObservableRangeCollection<int> list;
        CollectionSpies spies(list);
        // An empty range changes nothing, yet listeners still get both property names and exactly
        // one of the two collection signals.
        list.AddRange({}, mode);
        EXPECT_EQ(spies.property.count(), 2);
        EXPECT_EQ(spies.reset.count() + spies.inserted.count(), 1);
    }
}

TEST(ObservableRangeCollectionTest, RemoveRangeRaisesOnlyAReset)
{
    ObservableRangeCollection<int> list(QList<int>{1, 2, 2, 3});
    CollectionSpies spies(list);
    // Each given value removes its first match and an unknown one is ignored: 2 takes the first of
    // the two, 9 finds nothing and 3 takes the last item, leaving 1 and 2. The count falls from 4
    // to 2 without a property event.
    list.RemoveRange({2, 9, 3});
    EXPECT_EQ(list.Items(), (QList<int>{1, 2}));
    EXPECT_EQ(spies.reset.count(), 1);
    EXPECT_EQ(spies.property.count(), 0);
    EXPECT_EQ(spies.removed.count(), 0);
}

TEST(ObservableRangeCollectionTest, ReplaceRangeLeavesExactlyTheNewItems)
{
    ObservableRangeCollection<int> list(QList<int>{1, 2, 3});
    CollectionSpies spies(list);
    list.ReplaceRange({7, 8});
    EXPECT_EQ(list.Items(), (QList<int>{7, 8}));
    EXPECT_EQ(spies.reset.count(), 1);
    EXPECT_EQ(spies.propertyNames(), (QStringList{"Count", "Item[]"}));
    list.Replace(9);
    EXPECT_EQ(list.Items(), QList<int>{9});
}

TEST(ObservableRangeCollectionTest, SingleChangesAnnounceTheirPosition)
{
    ObservableRangeCollection<int> list(QList<int>{1, 2, 3});
    CollectionSpies spies(list);
    list.Insert(1, 5);
    EXPECT_TRUE(list.Remove(3));
    ASSERT_EQ(spies.inserted.count(), 1);
    EXPECT_EQ(spies.inserted.at(0), (QList<QVariant>{1, 1}));
    ASSERT_EQ(spies.removed.count(), 1);
    // The insert has made the list 1, 5, 2, 3, so the removed 3 is announced at index 3, not at
    // its former index 2.
    EXPECT_EQ(spies.removed.at(0), (QList<QVariant>{3, 1}));
    EXPECT_EQ(list.Items(), (QList<int>{1, 5, 2}));
}

TEST(ObservableRangeCollectionTest, ChangeFromInsideAHandlerIsRefused)
{
    ObservableRangeCollection<int> list;
    bool refused = false;
    QObject::connect(&list, &ObservableCollectionBase::CollectionReset, [&] {
        try {
            // The inner call uses the default mode, which raises no reset, so this handler could
            // not call itself again even if the change were accepted. The error is caught here
            // because an exception must not leave a Qt slot.
            list.AddRange({99});
        } catch (const Error&) {
            refused = true;
        }
    });
    list.AddRange({1}, NotifyMode::Reset);
    EXPECT_TRUE(refused);
    EXPECT_EQ(list.Items(), QList<int>{1});
}

TEST(BoolToObjectConverterTest, ConvertsBoolsAndRefusesOtherValues)
{
    BoolToObjectConverter<QString> converter;
    converter.SetTrueObject(QStringLiteral("yes"));
    converter.SetFalseObject(QStringLiteral("no"));
    EXPECT_EQ(converter.Convert(QVariant(true)), "yes");
    EXPECT_EQ(converter.Convert(QVariant(false)), "no");
    // An invalid QVariant counts as false, but a text is refused even when it reads "true".
    EXPECT_EQ(converter.Convert(QVariant()), "no");
    EXPECT_THROW(converter.Convert(QVariant(QStringLiteral("true"))), Error);

    EXPECT_TRUE(converter.ConvertBack(QVariant(QStringLiteral("yes"))));
    EXPECT_FALSE(converter.ConvertBack(QVariant(QStringLiteral("no"))));
    // Going back does not throw: whatever is not the true object, a value of another type
    // included, gives false.
    EXPECT_FALSE(converter.ConvertBack(QVariant(1)));
    EXPECT_FALSE(converter.ConvertBack(QVariant()));
}
