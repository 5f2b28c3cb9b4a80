// The paging record of list queries: offsets and counts, parameters, JSON form.
#include "app/services/QueryRequest.h"

#include <gtest/gtest.h>

#include <limits>

using namespace penmark;

namespace {

TEST(QueryRequestTest, SkipAndTakeFollowThePageAndItsSize)
{
    const struct
    {
        std::optional<qint32> page;
        std::optional<qint32> size;
        qint32 skip;
        qint32 take;
    } cases[] = {
        {std::nullopt, std::nullopt, 0, 10},
        {3, 25, 50, 25},
        {3, std::nullopt, 20, 10},
        {0, std::nullopt, -10, 10},
        {7, 0, 0, 0},
        {std::numeric_limits<qint32>::max(), 2, -4, 2}, // wraps as a 32-bit number would
    };
    for (const auto& c : cases) {
        QueryRequest request;
        request.SetPage(c.page);
        request.SetPageSize(c.size);
        EXPECT_EQ(request.Skip(), c.skip) << c.page.value_or(-99) << "/" << c.size.value_or(-99);
        EXPECT_EQ(request.Take(), c.take);
    }
}

TEST(QueryRequestTest, ParametersAreKeptInOrderNamesRepeatedAndReadBack)
{
    QueryRequest request;
    EXPECT_TRUE(request.Enabled());
    request.AddParameter(QStringLiteral("Status"), QStringLiteral("Open"));
    request.AddParameter(QStringLiteral("Status"), QStringLiteral("Signed"));
    ASSERT_EQ(request.Parameters().size(), 2);
    EXPECT_EQ(request.Parameters().at(1).Value(), QStringLiteral("Signed"));
    EXPECT_TRUE(request.Parameters().at(0).Qualifier().isNull());

    request.SetPage(2);
    const QJsonObject json = request.ToJson();
    EXPECT_EQ(json.value("Skip").toInt(), 10);
    EXPECT_EQ(json.value("Take").toInt(), 10);
    EXPECT_TRUE(json.value("PageSize").isNull());
    const QueryRequest back = QueryRequest::FromJson(json);
    EXPECT_EQ(back.Page(), std::optional<qint32>(2));
    EXPECT_FALSE(back.PageSize().has_value());
    EXPECT_EQ(back.Parameters().at(1).Name(), QStringLiteral("Status"));
    EXPECT_EQ(back.ToJson(), json);
}

} // namespace
