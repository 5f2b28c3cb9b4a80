// Every contract class, filled with generated values from its description,
// comes back unchanged through the XML form and through the JSON form.

#include "platform/soap/ContractList.h"
#include "platform/soap/DataContractJson.h"
#include "platform/soap/DataContractXml.h"
#include "platform/soap/XsdText.h"
#include "service_client/clients/Service1Channel.h"
#include "service_client/contracts/Service1Record04.h"
#include "service_client/contracts/Service1Record05.h"
#include "service_client/contracts/Service1Record16.h"
#include "service_client/contracts/Service1RequestHeader.h"
#include "service_client/contracts/ServiceContracts.h"
#include "service_client/contracts/Service2Record02.h"
#include "service_client/contracts/Service2Record03.h"
#include "service_client/contracts/Service2Record04.h"
#include "service_client/contracts/Service2RequestHeader.h"

#include "platform/core/Error.h"

#include "support/BerlinTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <optional>

using namespace penmark;
using penmark::soap::ContractDescription;
using penmark::soap::ContractList;
using penmark::soap::DataContract;
using penmark::soap::DateTime;
using penmark::soap::DateTimeKind;
using penmark::soap::FieldDescription;
using penmark::soap::FieldKind;

namespace {

// Gives typed access to the member that field describes inside record. The cast is unchecked, so T
// has to be the storage type that goes with field.kind: qint32 for both Int and Enum,
// std::optional for the nullable kinds, and the base-class shared_ptr for records and lists. The
// reference is writable even though record is const, which is how fill stores its values.
template<class T>
T& at(const FieldDescription& field, const DataContract& record)
{
    return *static_cast<T*>(field.storage(record));
}

// A new record for a slot of class `slot`: of that class or, depending on
// `n`, of a registered class derived from it.
std::shared_ptr<DataContract> createFor(const ContractDescription& slot, int n)
{
    // The slot's own class comes first, then its derived classes in registry order, and n modulo
    // the count picks one. With a single derived class, even n gives the slot's class and odd n
    // the derived one. n must not be negative, or the index would be too.
    QList<const ContractDescription*> candidates{&slot};
    for (const ContractDescription* type : ServiceContracts().All()) {
        if (type != &slot && type->IsA(slot))
            candidates.append(type);
    }
    return candidates.at(n % candidates.size())->Create();
}

// Fills every field with a value drawn from `seed`: nulls, empty and
// non-empty texts (with line ends), negative numbers, fractions, all three
// date-time kinds, nested records and lists (with a null item, and records of
// derived classes in base-class slots) down to `depth` levels.
void fill(DataContract& record, int seed, int depth)
{
    const ContractDescription& type = record.ContractType();
    for (std::size_t i = 0; i < type.Fields().size(); ++i) {
        const FieldDescription& field = *type.Fields()[i];
        // Adding the field index gives neighbouring fields different variants, and raising the
        // seed moves each field on to its next one. Field 3 with seed 2 has n = 5, so a text there
        // is null; with seed 3 it is empty.
        const int n = seed + int(i);
        switch (field.kind) {
        case FieldKind::Text:
            // Carriage returns are in the text because an XML parser turns a raw CR or CR LF into
            // a line feed; they survive when written as character references. The markup
            // characters and quotes exercise the escaping, and the number keeps texts of different
            // n apart.
            at<QString>(field, record) = n % 5 == 0 ? QString()
                                       : n % 5 == 1 ? QStringLiteral("")
                                                    : QStringLiteral("t\u00e9xt <&>\"'\r\n %1\r").arg(n);
            break;
        case FieldKind::Bytes:
            // The trailing zero byte catches code that treats the bytes as a C string. For n = 3
            // the value is 333 and a zero byte; for n = 7 the repeat count is 0 and the zero byte
            // is all there is.
            at<QByteArray>(field, record) = n % 5 == 0 ? QByteArray()
                                          : n % 5 == 1 ? QByteArray("")
                                                       : QByteArray::number(n).repeated(n % 7) + '\0';
            break;
        case FieldKind::Int:
        case FieldKind::Enum:
            at<qint32>(field, record) = n * 7919 - 50000;
            break;
        case FieldKind::Bool:
            at<bool>(field, record) = n % 2 == 1;
            break;
        case FieldKind::Float:
            // Thirds and, below, sevenths mostly have no exact binary form, so the text needs
            // enough digits to restore the same bits. Small n give negative values: n = 1 is about
            // -1.67 here.
            at<float>(field, record) = float(n) / 3.0f - 2.0f;
            break;
        case FieldKind::Double:
            at<double>(field, record) = double(n) / 7.0 - 1.0;
            break;
        case FieldKind::DateTime:
        case FieldKind::NullableDateTime: {
            // Around 2024-03-05, away from any change of summer time.
            const DateTime value(638452458150000000 + n * 1234567891LL, DateTimeKind(n % 3));
            // The tick step per n is about 123 seconds with a fraction, and n modulo 3 picks the
            // kind. The two field kinds differ in storage type, so the value cannot be assigned
            // through one cast.
            if (field.kind == FieldKind::DateTime)
                at<DateTime>(field, record) = value;
            else
                at<std::optional<DateTime>>(field, record) = n % 4 == 0 ? std::nullopt : std::optional(value);
            break;
        }
        case FieldKind::NullableInt:
            at<std::optional<qint32>>(field, record) = n % 4 == 0 ? std::nullopt : std::optional(-n);
            break;
        case FieldKind::Record: {
            auto& stored = at<std::shared_ptr<DataContract>>(field, record);
            // Clears what creation may have left, so a field that gets no record below is null.
            // That happens at depth 0, which ends the recursion, and whenever n is a multiple of
            // 6.
            stored.reset();
            if (depth > 0 && n % 6 != 0) {
                stored = createFor(field.itemType(), n);
                fill(*stored, n + 1, depth - 1);
            }
            break;
        }
        case FieldKind::List: {
            auto& stored = at<std::shared_ptr<ContractList>>(field, record);
            stored.reset();
            if (depth > 0) {
                // Three states come out: null at depth 0, an empty list when n is a multiple of 7,
                // and otherwise three items with a null in the middle. The list comes from the
                // field itself, so that it has the item class the slot declares.
                stored = field.makeList();
                if (n % 7 != 0) {
                    for (int item = 0; item < 3; ++item) {
                        std::shared_ptr<DataContract> value;
                        if (item != 1) {
                            value = createFor(stored->ItemType(), n + item);
                            fill(*value, n + item, depth - 1);
                        }
                        stored->AppendItem(value);
                    }
                }
            }
            break;
        }
        }
    }
}

void expectSame(const DataContract* expected, const DataContract* actual, const QString& path);

void expectSameField(const FieldDescription& field, const DataContract& expected, const DataContract& actual,
                     const QString& path)
{
    const std::string where = path.toStdString();
    switch (field.kind) {
    case FieldKind::Text: {
        const auto& a = at<QString>(field, expected);
        const auto& b = at<QString>(field, actual);
        // Qt treats a null and an empty string as equal, so nullness is compared on its own;
        // without it a null text that came back empty would pass.
        EXPECT_EQ(a.isNull(), b.isNull()) << where;
        EXPECT_EQ(a, b) << where;
        break;
    }
    case FieldKind::Bytes: {
        const auto& a = at<QByteArray>(field, expected);
        const auto& b = at<QByteArray>(field, actual);
        EXPECT_EQ(a.isNull(), b.isNull()) << where;
        EXPECT_EQ(a, b) << where;
        break;
    }
    case FieldKind::Int:
    case FieldKind::Enum:
        EXPECT_EQ(at<qint32>(field, expected), at<qint32>(field, actual)) << where;
        break;
    case FieldKind::Bool:
        EXPECT_EQ(at<bool>(field, expected), at<bool>(field, actual)) << where;
        break;
    case FieldKind::Float:
        // Compares the bits and not the values: 0.0 and -0.0 count as different, and a NaN matches
        // the same NaN.
        EXPECT_EQ(std::memcmp(field.storage(expected), field.storage(actual), sizeof(float)), 0) << where;
        break;
    case FieldKind::Double:
        EXPECT_EQ(std::memcmp(field.storage(expected), field.storage(actual), sizeof(double)), 0) << where;
        break;
    case FieldKind::DateTime:
        EXPECT_EQ(at<DateTime>(field, expected), at<DateTime>(field, actual)) << where;
        break;
    case FieldKind::NullableDateTime:
        EXPECT_EQ(at<std::optional<DateTime>>(field, expected), at<std::optional<DateTime>>(field, actual)) << where;
        break;
    case FieldKind::NullableInt:
        EXPECT_EQ(at<std::optional<qint32>>(field, expected), at<std::optional<qint32>>(field, actual)) << where;
        break;
    case FieldKind::Record:
        expectSame(at<std::shared_ptr<DataContract>>(field, expected).get(),
                   at<std::shared_ptr<DataContract>>(field, actual).get(), path);
        break;
    case FieldKind::List: {
        const auto& a = at<std::shared_ptr<ContractList>>(field, expected);
        const auto& b = at<std::shared_ptr<ContractList>>(field, actual);
        // Both null or both present. An ASSERT in a void function returns from that function
        // alone, so the lists are not dereferenced or indexed after a mismatch, while the caller
        // goes on with the next field.
        ASSERT_EQ(a == nullptr, b == nullptr) << where;
        if (!a)
            break;
        ASSERT_EQ(a->Count(), b->Count()) << where;
        for (qsizetype i = 0; i < a->Count(); ++i)
            expectSame(a->ItemAt(i).get(), b->ItemAt(i).get(), path + QStringLiteral("[%1]").arg(i));
        break;
    }
    }
}

void expectSame(const DataContract* expected, const DataContract* actual, const QString& path)
{
    ASSERT_EQ(expected == nullptr, actual == nullptr) << path.toStdString();
    if (!expected)
        return;
    // Two distinct objects are needed, since a record compared with itself would match whatever
    // the reader did.
    ASSERT_NE(expected, actual);
    const ContractDescription& type = expected->ContractType();
    // Descriptions are compared by address, which relies on one description object per class. A
    // derived record that came back as its base class fails here. The loop below can use one field
    // index for both records because their classes match.
    ASSERT_EQ(&type, &actual->ContractType()) << path.toStdString();
    for (std::size_t i = 0; i < type.Fields().size(); ++i)
        expectSameField(*type.Fields()[i], *expected, *actual, path + u'.' + type.FieldName(i));
}

class ContractRoundTrip : public penmark::test::BerlinTime
{
};

TEST_F(ContractRoundTrip, EveryClassKeepsEveryValueThroughXmlAndJson)
{
    const auto& types = ServiceContracts().All();
    // The fixed count makes a class that drops out of the registry fail the test instead of going
    // unchecked. It has to change when a contract class is added or removed.
    ASSERT_EQ(types.size(), 70);
    for (const ContractDescription* type : types) {
        const std::shared_ptr<DataContract> created = ServiceContracts().Create(type->Name());
        ASSERT_EQ(&created->ContractType(), type);
        // Seeds 0 to 4 give every field each of its generated variants.
        for (int seed = 0; seed < 5; ++seed) {
            const std::shared_ptr<DataContract> record = type->Create();
            // Depth 2 allows two levels of records below this one; in the innermost level the
            // record and list members are null.
            fill(*record, seed, 2);
            const QString path = type->Name() + QStringLiteral("#%1").arg(seed);

            // fill may put derived records into base-class slots, so the reader gets the registry
            // to find the class that the text names.
            const auto fromXml =
                soap::DataContractXml::FromXml(soap::DataContractXml::ToXml(*record), *type, &ServiceContracts());
            expectSame(record.get(), fromXml.get(), path + QStringLiteral(" XML"));

            const auto fromJson = soap::DataContractJson::FromJsonText(soap::DataContractJson::ToJsonText(*record), *type,
                                                                       &ServiceContracts());
            expectSame(record.get(), fromJson.get(), path + QStringLiteral(" JSON"));
        }
    }
}

// The forms a reference data-contract writer gives a record: each class's
// members in the order of their names, those of the base classes first, each
// in the namespace of the class that declares it, on lines of their own. A
// record of a class other than its slot's names its class in i:type: without
// `prefixMembers` unprefixed, through the default namespace; with it through a
// prefix declared on the element itself, and every member element is written
// with a prefix bound to its namespace.
class ReferenceForm
{
public:
    explicit ReferenceForm(bool prefixMembers)
        : m_prefixMembers(prefixMembers)
    {
    }

    QString document(const DataContract& record)
    {
        const ContractDescription& type = record.ContractType();
        // The three values go in through one arg call, which fills the placeholders in a single
        // pass; a percent sign in the member text is then not taken for another placeholder.
        return QStringLiteral("<%1 xmlns=\"%2\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">%3</%1>")
            .arg(type.Name(), type.Namespace(), members(record));
    }

private:
    static QString escaped(QString text)
    {
        // The ampersand goes first; later it would escape the ampersands of the other replacements
        // again. The CR becomes a character reference, as a parser would otherwise turn it into a
        // line feed. Quotes can stay, because the text goes into element content and not into
        // attributes.
        return text.replace(u'&', QStringLiteral("&amp;"))
            .replace(u'<', QStringLiteral("&lt;"))
            .replace(u'>', QStringLiteral("&gt;"))
            .replace(u'\r', QStringLiteral("&#xD;"));
    }

    QString members(const DataContract& record)
    {
        const ContractDescription& type = record.ContractType();
        QList<const ContractDescription*> chain;
        for (const ContractDescription* level = &type; level; level = level->Base())
            chain.prepend(level);
        QString xml;
        // Start of the current level's block in Fields(), which lists base members before derived
        // ones. With 6 base fields and 1 of its own, the blocks are 0 to 5 and then 6. Each block
        // is sorted by itself, so a derived Value058 still follows a base Value173.
        std::size_t index = 0;
        for (const ContractDescription* level : chain) {
            QList<std::size_t> order;
            for (std::size_t own = 0; own < level->OwnFields().size(); ++own)
                order.append(index + own);
            std::sort(order.begin(), order.end(),
                      [&](std::size_t a, std::size_t b) { return type.FieldName(a) < type.FieldName(b); });
            for (std::size_t i : order) {
                xml += QStringLiteral("\n  ");
                xml += element(type.FieldName(i), type.FieldNamespace(i), *type.Fields()[i], record);
            }
            index += level->OwnFields().size();
        }
        return xml;
    }

    QString element(const QString& name, const QString& ns, const FieldDescription& field, const DataContract& record)
    {
        const QString tag = m_prefixMembers ? QStringLiteral("m:") + name : name;
        // The start tag is left open so that the nil mark or an i:type can be added. Each member
        // element declares its own namespace, which may differ from that of its parent when a base
        // class declares the member.
        const QString start = m_prefixMembers ? QStringLiteral("<%1 xmlns:m=\"%2\"").arg(tag, ns)
                                              : QStringLiteral("<%1 xmlns=\"%2\"").arg(tag, ns);
        const QString nil = start + QStringLiteral(" i:nil=\"true\"/>");
        auto text = [&](const QString& value) { return start + u'>' + value + QStringLiteral("</") + tag + u'>'; };
        switch (field.kind) {
        case FieldKind::Text: {
            const auto& value = at<QString>(field, record);
            return value.isNull() ? nil : text(escaped(value));
        }
        case FieldKind::Bytes: {
            const auto& value = at<QByteArray>(field, record);
            return value.isNull() ? nil : text(QString::fromLatin1(value.toBase64()));
        }
        case FieldKind::Int:
        case FieldKind::Enum:
            return text(QString::number(at<qint32>(field, record)));
        case FieldKind::Bool:
            return text(at<bool>(field, record) ? QStringLiteral("true") : QStringLiteral("false"));
        case FieldKind::Float:
            return text(soap::XsdText::FromFloat(at<float>(field, record)));
        case FieldKind::Double:
            return text(soap::XsdText::FromDouble(at<double>(field, record)));
        case FieldKind::DateTime:
            return text(at<DateTime>(field, record).ToXmlText());
        case FieldKind::NullableDateTime: {
            const auto& value = at<std::optional<DateTime>>(field, record);
            return value ? text(value->ToXmlText()) : nil;
        }
        case FieldKind::NullableInt: {
            const auto& value = at<std::optional<qint32>>(field, record);
            return value ? text(QString::number(*value)) : nil;
        }
        case FieldKind::Record:
            return recordElement(start, tag, at<std::shared_ptr<DataContract>>(field, record).get(), field.itemType());
        case FieldKind::List: {
            const auto& list = at<std::shared_ptr<ContractList>>(field, record);
            if (!list)
                return nil;
            QString items;
            const ContractDescription& itemType = list->ItemType();
            for (qsizetype i = 0; i < list->Count(); ++i) {
                // An item element is named after the list's item class even if the item is of a
                // derived class; the actual class goes into i:type.
                const QString itemTag = m_prefixMembers ? QStringLiteral("m:") + itemType.Name() : itemType.Name();
                const QString itemStart = m_prefixMembers
                                              ? QStringLiteral("<%1 xmlns:m=\"%2\"").arg(itemTag, itemType.Namespace())
                                              : QStringLiteral("<%1 xmlns=\"%2\"").arg(itemTag, itemType.Namespace());
                items += recordElement(itemStart, itemTag, list->ItemAt(i).get(), itemType);
            }
            // An empty list gives an element with no content, which keeps it apart from the nil
            // element of a null list.
            return text(items);
        }
        }
        return QString();
    }

    QString recordElement(const QString& start, const QString& tag, const DataContract* record,
                          const ContractDescription& declared)
    {
        if (!record)
            return start + QStringLiteral(" i:nil=\"true\"/>");
        QString attributes;
        const ContractDescription& actual = record->ContractType();
        if (&actual != &declared) {
            // Without a prefix, the type name is resolved in the default namespace that the start
            // tag declares, so the derived class must share it. With prefixes, m_depth numbers the
            // records that need a type, not their nesting: the first gets d1p1, the next d2p1. The
            // first arg call fills both uses of %1 and leaves %2 and %3 to the second.
            attributes = m_prefixMembers ? QStringLiteral(" xmlns:d%1p1=\"%2\" i:type=\"d%1p1:%3\"")
                                               .arg(++m_depth)
                                               .arg(actual.Namespace(), actual.Name())
                                         : QStringLiteral(" i:type=\"%1\"").arg(actual.Name());
        }
        return start + attributes + u'>' + members(*record) + QStringLiteral("\n</") + tag + u'>';
    }

    bool m_prefixMembers;
    int m_depth = 0;
};

// Every record member and list whose class has derived classes, holding a
// record of each derived class, comes back as that class with every member,
// from our own form and from the reference forms, read with the known classes
// that the service-1 channel hands its reader (the only service with derived
// classes).
TEST_F(ContractRoundTrip, ADerivedRecordInABaseClassSlotKeepsItsClassAndMembers)
{
    const soap::ContractRegistry& known = Service1Channel::Description().KnownTypes();
    for (const ContractDescription* type : known.All()) {
        for (std::size_t i = 0; i < type->Fields().size(); ++i) {
            const FieldDescription& field = *type->Fields()[i];
            if (field.kind != FieldKind::Record && field.kind != FieldKind::List)
                continue;
            for (const ContractDescription* derived : known.All()) {
                if (derived == &field.itemType() || !derived->IsA(field.itemType()))
                    continue;
                const std::shared_ptr<DataContract> record = type->Create();
                fill(*record, 2, 1);
                const std::shared_ptr<DataContract> value = derived->Create();
                fill(*value, 3, 1);
                if (field.kind == FieldKind::Record) {
                    at<std::shared_ptr<DataContract>>(field, *record) = value;
                } else {
                    auto list = field.makeList();
                    // A record of the declared class goes first, so the list mixes an item without
                    // i:type and one with it, and the class has to be chosen item by item.
                    list->AppendItem(field.itemType().Create());
                    list->AppendItem(value);
                    at<std::shared_ptr<ContractList>>(field, *record) = list;
                }
                const QString path = type->Name() + u'.' + type->FieldName(i) + u':' + derived->Name();
                const std::pair<const char*, QByteArray> forms[] = {
                    {"own", soap::DataContractXml::ToXml(*record)},
                    {"reference", ReferenceForm(false).document(*record).toUtf8()},
                    {"reference, prefixed members", ReferenceForm(true).document(*record).toUtf8()},
                };
                for (const auto& [form, xml] : forms) {
                    SCOPED_TRACE(xml.toStdString());
                    // The record that FromXml returns is a temporary; it lives until the end of
                    // this statement, so the raw pointer from get() stays valid during the
                    // comparison.
                    expectSame(record.get(), soap::DataContractXml::FromXml(xml, *type, &known).get(),
                               path + QStringLiteral(" (%1)").arg(QLatin1String(form)));
                }
            }
        }
    }
}

TEST(ContractRegistry, RejectsAnUnknownClassName)
{
    // The two lookups fail in different ways: Find returns null for a name it does not know,
    // Create throws.
    EXPECT_EQ(ServiceContracts().Find(u"Service1Record59"), nullptr);
    EXPECT_THROW(ServiceContracts().Create(u"Service3Record01"), Error);
}

TEST(ContractShape, TwinsOfTheTwoServicesHaveTheSameElementsInTheSameOrder)
{
    const std::pair<const ContractDescription*, const ContractDescription*> twins[] = {
        {&Service1Record16::Description(), &Service2Record02::Description()},
        {&Service1Record04::Description(), &Service2Record03::Description()},
        {&Service1Record05::Description(), &Service2Record04::Description()},
        {&Service1RequestHeader::Description(), &Service2RequestHeader::Description()},
    };
    for (const auto& [first, second] : twins) {
        ASSERT_EQ(first->Fields().size(), second->Fields().size()) << first->Name().toStdString();
        for (std::size_t i = 0; i < first->Fields().size(); ++i) {
            // Names and kinds are compared position by position, so a swap of two differently
            // named members fails too. Class names and namespaces are not compared.
            EXPECT_EQ(first->FieldName(i), second->FieldName(i));
            EXPECT_EQ(first->Fields()[i]->kind, second->Fields()[i]->kind) << first->FieldName(i).toStdString();
        }
    }
}

} // namespace
