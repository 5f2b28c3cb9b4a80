// The completed-event records: Result reports a failure or a cancellation
// first, then reads element 0 of the very array the record was given.

#include "service_client/clients/Service1CompletedEventArgs.h"

#include "platform/core/Error.h"
#include "platform/soap/ErrorCause.h"

#include <gtest/gtest.h>

using namespace penmark;

namespace {

// Builds completed-event records by hand from a result array, a failure, a cancelled flag and a
// user state, then calls Result with no client or peer involved. The tests follow the order in
// which Result works: failure or cancellation first, then whether there is an element 0, then its
// conversion to the result type. The helper returns a shared list, which lets the last test change
// it behind the record's back.
soap::ObjectArray array(QList<soap::SoapValue> values)
{
    return std::make_shared<QList<soap::SoapValue>>(std::move(values));
}

TEST(CompletedEventArgs, ReportsTheFailureAsTheCauseBeforeReadingTheResult)
{
    // The array holds a usable value, so a Result that skipped the failure would return true here
    // instead of throwing.
    const Service1Op06CompletedEventArgs failed(array({true}), std::make_exception_ptr(HttpError(407, "proxy")), false,
                                                QVariant());
    try {
        failed.Result();
        FAIL() << "no error";
    } catch (const std::exception& error) {
        // The HttpError is looked up among the causes of what was thrown, so the test does not
        // depend on the outer error's type.
        const auto* cause = soap::FindCause<HttpError>(error);
        ASSERT_TRUE(cause);
        EXPECT_EQ(cause->StatusCode(), 407);
    }
    const Service1Op06CompletedEventArgs cancelled(array({true}), nullptr, true, QVariant());
    EXPECT_THROW(cancelled.Result(), soap::InvalidOperationError);
}

TEST(CompletedEventArgs, ConvertsElementZeroToTheResultType)
{
    EXPECT_TRUE(Service1Op06CompletedEventArgs(array({true}), nullptr, false, {}).Result());
    // An empty value cannot become a bool and is a cast error; for a record, below, the same empty
    // value is a null pointer.
    EXPECT_THROW(Service1Op06CompletedEventArgs(array({std::monostate()}), nullptr, false, {}).Result(),
                 soap::InvalidCastError);
    EXPECT_THROW(Service1Op16CompletedEventArgs(array({QStringLiteral("7")}), nullptr, false, {}).Result(),
                 soap::InvalidCastError);
    EXPECT_EQ(Service1Op01CompletedEventArgs(array({std::monostate()}), nullptr, false, {}).Result(), nullptr);
    // This is a valid data contract of another class, so the conversion has to check the object's
    // actual class.
    const auto wrongRecord = std::make_shared<Service1Record47>();
    EXPECT_THROW(Service1Op01CompletedEventArgs(array({std::shared_ptr<soap::DataContract>(wrongRecord)}), nullptr,
                                                false, {})
                     .Result(),
                 soap::InvalidCastError);
    // An empty array and a null array both lack element 0 and give an invalid operation, not a
    // cast error.
    EXPECT_THROW(Service1Op10CompletedEventArgs(array({}), nullptr, false, {}).Result(), soap::InvalidOperationError);
    EXPECT_THROW(Service1Op10CompletedEventArgs(nullptr, nullptr, false, {}).Result(), soap::InvalidOperationError);
}

TEST(CompletedEventArgs, KeepsTheVeryArrayItIsGiven)
{
    // The const covers the pointer, not the list, so the element can still be replaced after the
    // record is made. Result must then read "after", which rules out both a copied list and a
    // value converted early.
    const soap::ObjectArray results = array({QStringLiteral("before")});
    const Service1Op10CompletedEventArgs e(results, nullptr, false, QStringLiteral("state"));
    (*results)[0] = QStringLiteral("after");
    EXPECT_EQ(e.Result(), QStringLiteral("after"));
    EXPECT_EQ(e.UserState(), QVariant(QStringLiteral("state")));
}

} // namespace
