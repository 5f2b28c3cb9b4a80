// The value rule of the contract setters, one row per property type, and the
// notification of derived records through their base.

#include "service_client/contracts/Service1Record06.h"
#include "service_client/contracts/Service1Record07.h"
#include "service_client/contracts/Service1Record10.h"
#include "service_client/contracts/Service1Record12.h"
#include "service_client/contracts/Service1Record17.h"
#include "service_client/contracts/Service1Record29.h"
#include "service_client/contracts/Service1Record36.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace penmark;
using penmark::soap::DateTime;
using penmark::soap::DateTimeKind;

namespace {

// Records the names of the properties a record reports as changed.
class ChangeLog
{
public:
    // The handler captures this, and the connection has no context object that would end it early.
    // The log therefore has to stay where it is and outlive the last setter call on the record.
    explicit ChangeLog(NotifyPropertyChanged& record)
    {
        QObject::connect(&record, &NotifyPropertyChanged::PropertyChanged,
                         [this](const QString& name) { m_names.append(name); });
    }
    // Returns the names gathered so far and leaves the list empty, so each step of a test sees
    // just its own notifications.
    QStringList Take() { return std::exchange(m_names, {}); }

private:
    QStringList m_names;
};

// One setter call and whether it has to notify. Steps run in order on one record, so each
// expectation depends on the value the steps before it left.
struct Step
{
    std::function<void()> set;
    bool notifies;
};

// One property's test. The closures in steps and check hold the same record by shared_ptr, so
// calling them changes the object the log listens to. type labels failure messages, and property
// is the name expected in the signal.
struct SetterRow
{
    const char* type;
    const char* property;
    std::shared_ptr<soap::DataContract> record;
    std::vector<Step> steps;
    std::function<void()> check; // after the steps
};

template<class T>
T& as(const std::shared_ptr<soap::DataContract>& record)
{
    return static_cast<T&>(*record);
}

// Each row gets a record of its own, so the first step starts from the default value and rows
// cannot affect each other.
std::vector<SetterRow> setterRows()
{
    std::vector<SetterRow> rows;
    {
        auto r = std::make_shared<Service1Record06>();
        QString same = QStringLiteral("a");
        // Step by step the text goes from null to a, stays a, becomes empty, becomes null and
        // stays null, which gives the notifications yes, no, yes, yes, no.
        rows.push_back({"text", "Id", r,
                        {{[r] { r->SetId(QStringLiteral("a")); }, true},
                         // Texts compare by value: another text of the same characters is no change.
                         {[r, same] { r->SetId(QString(same.data(), same.size())); }, false},
                         {[r] { r->SetId(QStringLiteral("")); }, true},
                         // Null and empty are different values.
                         {[r] { r->SetId(QString()); }, true},
                         {[r] { r->SetId(QString()); }, false}},
                        [r] { EXPECT_TRUE(r->Id().isNull()); }});
    }
    {
        auto r = std::make_shared<Service1Record06>();
        rows.push_back({"bytes", "Value045", r,
                        {{[r] { r->SetValue045(QByteArray("x")); }, true},
                         {[r] { r->SetValue045(QByteArray("x")); }, false},
                         {[r] { r->SetValue045(QByteArray("")); }, true},
                         {[r] { r->SetValue045(QByteArray()); }, true}},
                        [r] { EXPECT_TRUE(r->Value045().isNull()); }});
    }
    {
        auto r = std::make_shared<Service1Record06>();
        // A new record already holds 0, so setting 0 is no change. The bool and enum rows start
        // the same way with false and Default.
        rows.push_back({"int", "PageNumber", r,
                        {{[r] { r->SetPageNumber(0); }, false},
                         {[r] { r->SetPageNumber(1); }, true},
                         {[r] { r->SetPageNumber(1); }, false}},
                        [r] { EXPECT_EQ(r->PageNumber(), 1); }});
    }
    {
        auto r = std::make_shared<Service1Record06>();
        rows.push_back({"bool", "Value037", r,
                        {{[r] { r->SetValue037(false); }, false},
                         {[r] { r->SetValue037(true); }, true},
                         {[r] { r->SetValue037(true); }, false}},
                        {}});
    }
    {
        auto r = std::make_shared<Service1Record27>();
        rows.push_back({"enum", "Value190", r,
                        {{[r] { r->SetValue190(Service1Enum01::Default); }, false},
                         {[r] { r->SetValue190(Service1Enum01(3)); }, true},
                         {[r] { r->SetValue190(Service1Enum01(3)); }, false}},
                        [r] { EXPECT_EQ(r->Value190(), Service1Enum01(3)); }});
    }
    {
        auto r = std::make_shared<Service1Record06>();
        // -0.0 equals the default 0.0, so it is dropped. A second NaN does not notify although NaN
        // compares unequal to itself, so the setter's rule cannot be a plain !=. The double row
        // checks the same.
        rows.push_back({"float", "StampScale", r,
                        {{[r] { r->SetStampScale(-0.0f); }, false},
                         {[r] { r->SetStampScale(std::nanf("")); }, true},
                         {[r] { r->SetStampScale(std::nanf("")); }, false},
                         {[r] { r->SetStampScale(1.5f); }, true}},
                        [r] { EXPECT_FALSE(std::signbit(r->StampScale())); }});
    }
    {
        auto r = std::make_shared<Service1Record10>();
        rows.push_back({"double", "Value111", r,
                        {{[r] { r->SetValue111(-0.0); }, false},
                         {[r] { r->SetValue111(std::nan("")); }, true},
                         {[r] { r->SetValue111(std::nan("")); }, false}},
                        {}});
    }
    {
        auto r = std::make_shared<Service1Record17>();
        // The default tick count is 0, so a Utc value of 0 ticks counts as unchanged. After the
        // last step the value is still Local, the kind stored with the 5 ticks.
        rows.push_back({"date-time", "Value009", r,
                        {{[r] { r->SetValue009(DateTime(0, DateTimeKind::Utc)); }, false},
                         {[r] { r->SetValue009(DateTime(5, DateTimeKind::Local)); }, true},
                         // Only the tick count is compared: a change of kind alone is neither stored nor notified.
                         {[r] { r->SetValue009(DateTime(5, DateTimeKind::Utc)); }, false}},
                        [r] { EXPECT_EQ(r->Value009(), DateTime(5, DateTimeKind::Local)); }});
    }
    {
        auto r = std::make_shared<Service1Record12>();
        // No value and a date-time of 0 ticks are different, so the second step notifies. Between
        // two present values the tick count decides, and the third step, with 0 ticks again, is
        // silent.
        rows.push_back({"nullable date-time", "Value059", r,
                        {{[r] { r->SetValue059(std::nullopt); }, false},
                         {[r] { r->SetValue059(DateTime()); }, true},
                         {[r] { r->SetValue059(DateTime(0, DateTimeKind::Utc)); }, false},
                         {[r] { r->SetValue059(std::nullopt); }, true}},
                        {}});
    }
    {
        auto r = std::make_shared<Service1Record36>();
        rows.push_back({"nullable int", "Value207", r,
                        {{[r] { r->SetValue207(std::nullopt); }, false},
                         {[r] { r->SetValue207(0); }, true},
                         {[r] { r->SetValue207(0); }, false},
                         {[r] { r->SetValue207(std::nullopt); }, true}},
                        {}});
    }
    {
        auto r = std::make_shared<Service1Record17>();
        auto document = std::make_shared<Service1Record03>();
        // document is captured by two closures so that the second step passes the same pointer as
        // the first.
        rows.push_back({"record", "Document", r,
                        {{[r, document] { r->SetDocument(document); }, true},
                         {[r, document] { r->SetDocument(document); }, false},
                         // Records compare by identity: an equal copy is a change.
                         {[r] { r->SetDocument(std::make_shared<Service1Record03>()); }, true},
                         {[r] { r->SetDocument(nullptr); }, true}},
                        {}});
    }
    {
        auto r = std::make_shared<Service1Record17>();
        auto items = std::make_shared<soap::RecordList<Service1Record06>>();
        // Lists follow the pointer as well: the last step swaps one empty list for another empty
        // one and must still notify.
        rows.push_back({"list", "SigningItems", r,
                        {{[r, items] { r->SetSigningItems(items); }, true},
                         {[r, items] { r->SetSigningItems(items); }, false},
                         {[r] { r->SetSigningItems(std::make_shared<soap::RecordList<Service1Record06>>()); }, true}},
                        {}});
    }
    return rows;
}

TEST(ContractSetter, NotifiesOnlyWhenTheValueChangesByTheRuleOfItsType)
{
    for (const SetterRow& row : setterRows()) {
        ChangeLog log(*row.record);
        for (std::size_t i = 0; i < row.steps.size(); ++i) {
            row.steps[i].set();
            // A change must give exactly one notification with this name, a silent step none at
            // all.
            const QStringList expected = row.steps[i].notifies ? QStringList{QString::fromLatin1(row.property)}
                                                               : QStringList{};
            EXPECT_EQ(log.Take(), expected) << row.type << ", step " << i + 1;
        }
        // Rows without a final check leave this empty, and calling an empty std::function throws.
        if (row.check)
            row.check();
    }
}

TEST(ContractSetter, HandlerOfTheBaseSeesTheChangesOfADerivedRecord)
{
    auto document = std::make_shared<Service1Record07>();
    // The handler is connected through the base reference while the setters are called on the
    // derived type. The log must hold the names in the order of the calls.
    Service1Record03& asBase = *document;
    ChangeLog documentLog(asBase);
    document->SetValue060(4);
    document->SetFileName(QStringLiteral("a.pdf"));
    document->SetId(9);
    // The list needs its own parentheses: the preprocessor does not see braces as grouping, so the
    // commas would split the macro argument.
    EXPECT_EQ(documentLog.Take(), (QStringList{QStringLiteral("Value060"), QStringLiteral("FileName"), QStringLiteral("Id")}));

    auto request = std::make_shared<Service1Record29>();
    Service1Record27& asRequest = *request;
    ChangeLog requestLog(asRequest);
    request->SetPageNumber(2);
    // A newly made header is a different pointer from whatever the record held, so this call
    // notifies.
    request->SetHeader(std::make_shared<Service1RequestHeader>());
    EXPECT_EQ(requestLog.Take(), (QStringList{QStringLiteral("PageNumber"), QStringLiteral("Header")}));
}

} // namespace
