// The direct reader of stored request documents against the general reading
// (QJsonDocument and StoredRequest::FromJson): it reads what the writer makes,
// and whatever it answers, the general reading answers the same.
#include "app/foundation/StoredRequestReader.h"

#include "platform/core/Error.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <optional>

using namespace penmark;

namespace {

QByteArray written(const StoredRequest& record)
{
    return QJsonDocument(record.ToJson()).toJson(QJsonDocument::Compact);
}

// The record the general reading makes of the text, or nothing when it
// refuses it.
std::optional<StoredRequest> generalReading(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    try {
        return StoredRequest::FromJson(document.object());
    } catch (const Error&) {
        return std::nullopt;
    }
}

// Both readings agree: the direct one answers nothing, or the same record.
void expectAgreement(const QByteArray& json, const std::string& what)
{
    const std::optional<StoredRequest> direct = StoredRequestReader::Read(json);
    if (!direct)
        return;
    const std::optional<StoredRequest> general = generalReading(json);
    ASSERT_TRUE(general.has_value()) << what << ": read directly, refused in general: " << json.toStdString();
    EXPECT_EQ(written(*direct).toStdString(), written(*general).toStdString()) << what;
    EXPECT_EQ(direct->Key().isNull(), general->Key().isNull()) << what;
    EXPECT_EQ(direct->Label().isNull(), general->Label().isNull()) << what;
}

StoredRequest sample()
{
    StoredRequest r;
    r.SetKey(QStringLiteral("a2V5/+=="));
    r.SetLabel(QStringLiteral("Quote \" backslash \\ tab \t line\n \u00FC \u20AC \U0001F600 \x01"));
    r.SetJobData(QStringLiteral("Sm9iIGRhdGE="));
    r.SetFirstFlag(true);
    r.SetNumber(-2147483647 - 1);
    r.SetEntries(QStringList{QStringLiteral("{\"Value175\":\"ITEM-1\"}"), QString(), QStringLiteral("")});
    r.SetStatus(2147483647);
    r.SetSecondFlag(true);
    return r;
}

} // namespace

TEST(StoredRequestReader, ReadsWhatTheWriterWrites)
{
    StoredRequest empty;
    StoredRequest noEntries = sample();
    noEntries.SetEntries(std::nullopt);
    for (const StoredRequest& record : {sample(), empty, noEntries}) {
        const QByteArray json = written(record);
        const std::optional<StoredRequest> direct = StoredRequestReader::Read(json);
        ASSERT_TRUE(direct.has_value()) << json.toStdString();
        EXPECT_EQ(written(*direct), json);
        expectAgreement(json, "written");
    }
}

TEST(StoredRequestReader, AnswersNothingOutsideThePlainForm)
{
    const char* const texts[] = {
        "",
        "[]",
        "{\"Key\":\"k\",}",
        "{\"Key\":\"k\"} x",
        "{\"Key\" \"k\"}",
        "{\"Key\":\"k\",\"Key\":\"l\"}",
        "{\"Unknown\":1}",
        "{\"Key\":1}",
        "{\"Status\":1.0}",
        "{\"Status\":1e3}",
        "{\"Status\":01}",
        "{\"Status\":2147483648}",
        "{\"FirstFlag\":\"true\"}",
        "{\"Entries\":[1]}",
        "{\"Key\":\"a\x01\"}",
        "{\"Key\":\"\xC3\x28\"}",
        "{\"Key\":\"\\x\"}",
        "{\"Key\":\"\\u12G4\"}",
        "{\"Key\":\"unterminated}",
    };
    for (const char* text : texts)
        EXPECT_FALSE(StoredRequestReader::Read(QByteArray(text)).has_value()) << text;
}

// Every text one byte away from a written document: wherever the direct
// reading still answers, it answers what the general reading does.
TEST(StoredRequestReader, AgreesWithTheGeneralReadingOnDamagedDocuments)
{
    const QByteArray json = written(sample());
    const char replacements[] = {'"', '\\', ',', ':', '}', ']', '0', '-', 'u', 'n', ' ', '\x7F', '\x80', '\0'};
    for (qsizetype at = 0; at < json.size(); ++at) {
        for (const char replacement : replacements) {
            QByteArray damaged = json;
            damaged[at] = replacement;
            expectAgreement(damaged, "byte " + std::to_string(at));
        }
        expectAgreement(QByteArray(json).remove(at, 1), "without byte " + std::to_string(at));
    }
}
