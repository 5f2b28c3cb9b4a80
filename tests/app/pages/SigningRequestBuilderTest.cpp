/*
 * Checks how request and upload data are built from plain values, with no form and no service
 * involved. The tests fill a Request by hand, pass it to the builder's static functions and read
 * the result back, through accessors for most values and through the JSON where the written text
 * itself matters. The due date depends on the local time zone, so its test runs on a time zone
 * fixture, while the others need no set-up. The small parsing rules for page texts and answers are
 * checked as tables of input and expected result.
 */
#include "app/pages/requests/SigningRequestBuilder.h"

#include "app/models/SharedRecord12.h"
#include "deployment/CommandRecordTexts.h"
#include "support/BerlinTime.h"

#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

namespace penmark {
namespace {

using Builder = SigningRequestBuilder;

// The offsets expected below, +01:00 in winter and +02:00 in summer, hold only under Central
// European clock rules, so the test takes its zone from the base class instead of the machine.
class DueDate : public test::BerlinTime
{
};

// A request is due at the first moment of the day after the picked one, by
// the calendar of the local zone, written with that moment's UTC offset.
TEST_F(DueDate, IsTheNextLocalMidnightWithItsOffset)
{
    struct Case
    {
        QDate picked;
        const char* due;
    };
    const Case cases[] = {
        {QDate(2024, 6, 14), "2024-06-15T00:00:00.000+02:00"},
        // Clocks go forward on 31 March (a 23-hour day) and back on 27 October (25 hours).
        {QDate(2024, 3, 30), "2024-03-31T00:00:00.000+01:00"},
        {QDate(2024, 3, 31), "2024-04-01T00:00:00.000+02:00"},
        {QDate(2024, 10, 26), "2024-10-27T00:00:00.000+02:00"},
        {QDate(2024, 10, 27), "2024-10-28T00:00:00.000+01:00"},
        {QDate(2024, 12, 31), "2025-01-01T00:00:00.000+01:00"},
    };
    for (const Case& c : cases) {
        Builder::Request input;
        input.SelectedDate = QDateTime(c.picked, QTime(0, 0));
        const QJsonObject json = Builder::BuildRequest(input).ToJson();
        // The text is compared, not the moment: two QDateTime values with different offsets can be
        // equal, which would hide a wrong offset.
        EXPECT_EQ(json.value(QStringLiteral("Member10")).toString(), QLatin1String(c.due)) << c.picked.toString().toStdString();
    }
    // A picked moment later in the day is due at the same midnight.
    EXPECT_EQ(Builder::DueDate(QDateTime(QDate(2024, 3, 31), QTime(22, 30))),
              QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
}

TEST(SigningRequestBuilder, PageNumbersBelowOneOrNotWholeCountAsPageOne)
{
    // Blanks around a number are tolerated, as " 12 " shows. 99999999999 is above 2147483647, the
    // largest 32-bit int, so it falls back to page 1 like a text that is no number.
    const std::pair<const char*, int> cases[] = {{"3", 3}, {" 12 ", 12}, {"x", 1}, {"", 1}, {"0", 1},
                                                 {"-2", 1}, {"2.5", 1}, {"99999999999", 1}};
    for (const auto& [text, page] : cases) {
        EXPECT_EQ(Builder::PageNumber(QString::fromLatin1(text)), page) << text;
        // Page 1 is also the fallback, so a result of 1 does not prove that the text was a number.
        // A row that gives 1 is therefore expected not to be a page number, unless its text is
        // exactly "1".
        EXPECT_EQ(Builder::IsPageNumber(QString::fromLatin1(text)), page != 1 || QLatin1String(text) == "1") << text;
    }
}

TEST(SigningRequestBuilder, AnAnswerIsAcceptedWhenEmptyOrStartingWithTheAcceptanceText)
{
    // The comparison ignores case but is tied to the very start: "aCCEPTED: id 7" passes, while
    // one leading blank is enough to fail.
    const std::pair<const char*, bool> cases[] = {{"", true},           {"Accepted", true}, {"aCCEPTED: id 7", true},
                                                  {"Rejected", false},   {" Accepted", false}, {"Not accepted", false}};
    for (const auto& [answer, accepted] : cases)
        EXPECT_EQ(Builder::IsAccepted(QString::fromLatin1(answer)), accepted) << answer;
}

TEST(SigningRequestBuilder, TheRequestCarriesTheFormsValuesAndTheSignersInSlotOrder)
{
    Builder::Request input;
    input.DocumentName = QStringLiteral("contract-42.pdf");
    input.DocumentId = 42;
    input.SelectedDate = QDateTime(QDate(2024, 6, 14), QTime(0, 0));
    input.Option = true;
    input.PageText = QStringLiteral("2");
    input.Signer2 = std::make_shared<SharedRecord16>();
    input.Signer2->SetMember17(QStringLiteral("Bea"));
    input.Signer2->SetMember08(QStringLiteral("bea@example.org"));
    input.Signer2->SetMember19(QStringLiteral("555"));
    input.Signer2->SetMember02(17); // not copied: a signer takes name and details alone
    // Copies the object, not the pointer, so renaming this signer to Ada leaves Bea as she is.
    // Both keep the same address.
    input.Signer1 = std::make_shared<SharedRecord16>(*input.Signer2);
    input.Signer1->SetMember17(QStringLiteral("Ada"));

    const SharedRecord13 request = Builder::BuildRequest(input);
    EXPECT_EQ(QUuid::fromString(request.Member03()).isNull(), false);
    // 36 characters is a UUID with its hyphens but without the braces that QUuid::toString adds by
    // default, which would make it 38.
    EXPECT_EQ(request.Member03().size(), 36);
    // A second build from the same input gets a new identifier, so building twice makes two
    // distinct requests.
    EXPECT_NE(Builder::BuildRequest(input).Member03(), request.Member03());
    EXPECT_EQ(request.Member23(), false);
    EXPECT_EQ(request.Member19(), true);
    EXPECT_EQ(request.State(), deployment::records::InitialStateText);
    ASSERT_TRUE(request.RequestDocument());
    EXPECT_EQ(request.RequestDocument()->Member08(), input.DocumentName);
    EXPECT_EQ(request.RequestDocument()->Member01(), 42);
    ASSERT_TRUE(request.Signers());
    // Fatal, because the loop below indexes two entries and would otherwise read past the end of a
    // shorter list.
    ASSERT_EQ(request.Signers()->size(), 2);
    const QStringList names{QStringLiteral("Ada"), QStringLiteral("Bea")};
    const int xs[] = {Builder::Slot1X, Builder::Slot2X};
    for (int i = 0; i < 2; ++i) {
        const SharedRecord12& signer = *request.Signers()->at(i);
        EXPECT_EQ(signer.Person()->Member17(), names[i]);
        EXPECT_EQ(signer.Person()->Member08(), QStringLiteral("bea@example.org"));
        EXPECT_EQ(signer.Person()->Member02(), 0);
        EXPECT_EQ(signer.Member11(), names[i] + deployment::records::FormSignerCaptionSuffix);
        EXPECT_EQ(signer.State(), deployment::records::InitialStateText);
        EXPECT_EQ(signer.Box()->PageNumber(), 2);
        EXPECT_EQ(signer.Box()->X(), xs[i]);
        EXPECT_EQ(signer.Box()->Y(), 965);
        EXPECT_EQ(signer.Box()->Width(), 270);
        EXPECT_EQ(signer.Box()->Height(), 86);
    }
}

TEST(SigningRequestBuilder, AnUploadCarriesTheFileNameAndBytesOnly)
{
    // A UTC time makes the expected text end in Z on a machine in any zone.
    const QDateTime now(QDate(2024, 6, 14), QTime(9, 30), Qt::UTC);
    const QJsonObject json = Builder::UploadRecord(QStringLiteral("contract.pdf"), QByteArray("%PDF"), now);
    EXPECT_EQ(json.value(QStringLiteral("Member08")).toString(), QStringLiteral("contract.pdf"));
    EXPECT_EQ(json.value(QStringLiteral("Member13")).toString(), QStringLiteral("contract.pdf"));
    EXPECT_EQ(json.value(QStringLiteral("Date1")).toString(), QStringLiteral("2024-06-14T09:30:00.000Z"));
    const QJsonObject content = json.value(deployment::records::DocumentContentMember).toObject();
    EXPECT_EQ(content.value(QStringLiteral("Path")).toString(), QStringLiteral("contract.pdf"));
    // Base64 of the four bytes given above: three bytes fill four characters, and the one left
    // over fills two more plus two padding signs.
    EXPECT_EQ(content.value(QStringLiteral("Data")).toString(), QStringLiteral("JVBERg=="));
}

} // namespace
} // namespace penmark
