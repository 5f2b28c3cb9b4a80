/*
 * Follows a signing request from its encoded text to the finished definition: Base64, gzip where
 * used, XML within bounds, then typed fields. Many tests go through RequestHolder, which turns a
 * failure into a log line and an empty definition. The tests of the bounds call
 * RequestTextReader::Read directly, because it throws an Error whose message tells which bound was
 * hit. Small helpers build and encode the XML, so a test spells out just the part it is about. The
 * logger gathers lines and the tag across all readings of one test, which is why loops clear the
 * lines before each case.
 */
#include "app/foundation/RequestHolder.h"
#include "app/foundation/RequestTextReader.h"

#include "support/Gzip.h"
#include "support/RecordingLogger.h"
#include "support/RunTask.h"
#include "app/services/FakeFileService.h"
#include "platform/core/Error.h"
#include "platform/ui/DependencyService.h"
#include "service_client/contracts/Service1Record07.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QLocale>
#include <QMetaObject>

#include <gtest/gtest.h>
#include <zlib.h>

using namespace penmark;

namespace {

// Throws when the file cannot be opened. Returning empty bytes would be misleading, since the
// holder accepts an empty text silently and the test would fail far from the cause.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(PENMARK_FIXTURES "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("missing fixture ") + name);
    return file.readAll();
}

QString encode(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// A request with the given root children and one item with the given
// children (the item's required texts are added unless `bareItem`).
QByteArray request(const QString& rootChildren, const QString& itemChildren = QString(), bool bareItem = false)
{
    // A bare item gets just the children the caller passes, which lets a test leave out one
    // required text.
    const QString required = bareItem ? QString()
                                      : QStringLiteral("<RequestId>I1</RequestId><Caption>c</Caption><Signer>s</Signer>"
                                                       "<Role>r</Role><ItemReference>x</ItemReference>");
    // The extra root children go behind RequestId and Kind and in front of Items. All three texts
    // are filled in by one arg call, so a percent sign inside a child is not taken for another
    // placeholder.
    return QStringLiteral("<?xml version=\"1.0\"?><SigningRequest><RequestId>R1</RequestId><Kind>Sign</Kind>%1"
                          "<Items><Item>%2%3</Item></Items></SigningRequest>")
        .arg(rootChildren, required, itemChildren)
        .toUtf8();
}

// Returns a copy of the definition, because the holder it comes from ends with this statement.
RequestDefinition parse(const QByteArray& xml)
{
    return RequestHolder(encode(xml)).Definition();
}

// GoogleTest creates a new fixture object for each test, so the lines and the tag start empty. The
// logger is a member and is therefore installed before SetUp and removed after TearDown.
// Registered services and the default locale belong to the whole process and have to be put back
// by hand, or they would leak into the next test.
class RequestHolderTest : public ::testing::Test
{
protected:
    void SetUp() override { ui::DependencyService::Clear(); }
    void TearDown() override
    {
        ui::DependencyService::Clear();
        QLocale::setDefault(QLocale::c());
    }

    test::RecordingLogger logger;
};

} // namespace

TEST_F(RequestHolderTest, SampleRequestReadsEveryField)
{
    const RequestDefinition d = RequestHolder(QString::fromLatin1(fixture("sample-request.b64"))).Definition();
    EXPECT_TRUE(logger.lines.isEmpty()) << logger.lines.join('\n').toStdString();
    EXPECT_EQ(d.Text1(), "REQ-2024-0001");
    EXPECT_EQ(d.Kind(), "Sign");
    EXPECT_EQ(d.Text3(), "U2FtcGxlIGRhdGE=");
    EXPECT_EQ(d.Text4(), "key-part-a");
    EXPECT_EQ(d.Text5(), "key-part-b");
    EXPECT_EQ(d.Text6(), "https://services.example.org/service2");
    EXPECT_EQ(d.RequestEndpoint(), "https://requests.example.org/");
    EXPECT_TRUE(d.ServerConfigText().startsWith("<ServerConfiguration>"));
    EXPECT_TRUE(d.Text9().isNull());
    EXPECT_EQ(d.Number10(), 3);
    EXPECT_TRUE(d.Flag20());
    EXPECT_EQ(d.Text12(), "text A");
    EXPECT_EQ(d.Text14(), "https://services.example.org/a");
    EXPECT_EQ(d.Text15(), "https://services.example.org/b");
    EXPECT_EQ(d.Text19(), "text D");
    // Reading has a side effect: the identifier of the request becomes the logger's tag.
    EXPECT_EQ(logger.tag, "REQ-2024-0001");

    const auto job = d.Request();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->Value001(), "REQ-2024-0001");
    EXPECT_EQ(job->Value165(), "Job 2024-0001");
    EXPECT_EQ(job->Value007(), 4);
    ASSERT_TRUE(job->Value003());
    EXPECT_EQ(job->Value003()->Value027(), d.ServerConfigText());
    ASSERT_TRUE(job->Value008());
    EXPECT_EQ(job->Value008()->Value028(), "https://services.example.org/a");
    EXPECT_FALSE(job->Value008()->Value031());
    EXPECT_EQ(job->Value009().ToQDateTime().toString(Qt::ISODate), "2024-05-01T14:30:00");
    const auto document = job->Document();
    ASSERT_TRUE(document);
    EXPECT_EQ(document->FileName(), "contract.pdf");
    EXPECT_EQ(document->Content(), QByteArray("%PDF-1.4\n"));
    // A SHA-256 digest is 32 bytes long, whatever the size of the content.
    EXPECT_EQ(document->Digest().size(), 32);
    EXPECT_EQ(document->DigestAlgorithm(), "SHA256");

    const auto items = job->SigningItems();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2);
    const auto first = items->at(0);
    EXPECT_EQ(first->Id(), "ITEM-1");
    EXPECT_EQ(first->PageNumber(), 1);
    EXPECT_EQ(first->StampX(), 90);
    EXPECT_EQ(first->StampY(), 700);
    EXPECT_FLOAT_EQ(first->StampScale(), 0.5f);
    EXPECT_EQ(first->Value045(), QByteArray("Signed by the customer"));
    EXPECT_EQ(first->Value034(), "Customer");
    EXPECT_EQ(first->Value039(), "Jane Example");
    EXPECT_EQ(first->Value058(), "box-1");
    const auto second = items->at(1);
    EXPECT_EQ(second->Id(), "ITEM-2");
    EXPECT_EQ(second->PageNumber(), 2);
    EXPECT_EQ(second->StampScale(), 0.0f);
    EXPECT_EQ(second->Value045(), QByteArray("Signed electronically"));
    EXPECT_TRUE(second->Value036().isEmpty());
}

TEST_F(RequestHolderTest, CompressedSampleGivesTheSameDefinition)
{
    const RequestHolder plain(QString::fromLatin1(fixture("sample-request.b64")));
    const RequestHolder compressed(QString::fromLatin1(fixture("sample-request.gz.b64")));
    // Comparing the JSON of both holders covers every member that ToJson writes, without listing
    // the fields a second time.
    EXPECT_EQ(QJsonDocument(compressed.ToJson()).toJson(), QJsonDocument(plain.ToJson()).toJson());
    EXPECT_EQ(compressed.Definition().Text1(), "REQ-2024-0001");
}

TEST_F(RequestHolderTest, HolderJsonReadsBack)
{
    const RequestHolder holder(QString::fromLatin1(fixture("sample-request.b64")));
    const RequestHolder back = RequestHolder::FromJson(holder.ToJson());
    EXPECT_EQ(QJsonDocument(back.ToJson()).toJson(), QJsonDocument(holder.ToJson()).toJson());
    EXPECT_EQ(back.Definition().Request()->SigningItems()->size(), 2);
}

// A job member of a derived service class keeps its class and its own
// members through the holder's JSON.
TEST_F(RequestHolderTest, HolderJsonKeepsDerivedServiceRecords)
{
    RequestHolder holder(QString::fromLatin1(fixture("sample-request.b64")));
    auto document = std::make_shared<Service1Record07>();
    document->SetFileName(QStringLiteral("a.pdf"));
    document->SetValue061(QStringLiteral("derived member"));
    // The record is reached through a shared pointer, so the change lands in the holder's own
    // request and shows up in the JSON below.
    holder.Definition().Request()->SetDocument(document);
    const RequestHolder back = RequestHolder::FromJson(holder.ToJson());
    const auto backDocument = std::dynamic_pointer_cast<Service1Record07>(back.Definition().Request()->Document());
    ASSERT_NE(backDocument, nullptr);
    EXPECT_EQ(backDocument->Value061(), "derived member");
    EXPECT_EQ(backDocument->FileName(), "a.pdf");
}

TEST_F(RequestHolderTest, NoTextLeavesTheEmptyDefinitionSilently)
{
    // A missing text and an empty one both mean that there is nothing to read. Unlike an
    // unreadable text, neither leaves a log line.
    for (const std::optional<QString>& text : {std::optional<QString>(), std::optional<QString>(QString(""))}) {
        const RequestDefinition d = RequestHolder(text).Definition();
        EXPECT_TRUE(d.Text1().isNull());
        EXPECT_FALSE(d.Request());
        EXPECT_EQ(d.Number10(), 0);
        EXPECT_FALSE(d.Flag20());
    }
    EXPECT_TRUE(logger.lines.isEmpty());
}

TEST_F(RequestHolderTest, UnreadableTextsAreLoggedAndLeaveTheDefinitionEmpty)
{
    const QByteArray good = request(QString());
    struct Case
    {
        const char* name;
        QString text;
    };
    // The texts fail at different stages: Base64, decompression, XML parsing, entities, required
    // item texts and the conversion of values. Twenty bytes of gzip hold the complete ten-byte
    // header, so that case is recognised as gzip and fails because the data ends early. An entity
    // refuses the request even when it is declared inside the document. In the last case the first
    // root is complete, so the failure depends on reading on to the end of the text.
    const Case cases[] = {
        {"bad Base64", QStringLiteral("this is not base64!")},
        {"not gzip", encode("plain words without the prefix")},
        {"truncated gzip", encode(test::Gzip(good).left(20))},
        {"bad XML", encode("<?xml version=\"1.0\"?><SigningRequest><Kind>Sign</SigningRequest>")},
        {"other root", encode("<?xml version=\"1.0\"?><Other><RequestId>R1</RequestId></Other>")},
        {"external entity",
         encode("<?xml version=\"1.0\"?><!DOCTYPE SigningRequest [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
                "<SigningRequest><RequestId>&x;</RequestId></SigningRequest>")},
        {"undeclared entity", encode("<?xml version=\"1.0\"?><SigningRequest><RequestId>&x;</RequestId></SigningRequest>")},
        {"item without identifier", encode(request(QString(), "<Caption>c</Caption><Signer>s</Signer>"
                                                              "<Role>r</Role><ItemReference>x</ItemReference>", true))},
        {"item without caption", encode(request(QString(), "<RequestId>I1</RequestId><Signer>s</Signer>"
                                                           "<Role>r</Role><ItemReference>x</ItemReference>", true))},
        {"item page not an integer", encode(request(QString(), "<PageNumber>two</PageNumber>"))},
        {"content not Base64", encode(request("<Document><FileName>a.pdf</FileName><Content>@@</Content></Document>"))},
        {"internal entity",
         encode("<?xml version=\"1.0\"?><!DOCTYPE SigningRequest [<!ENTITY x \"expanded\">]>"
                "<SigningRequest><RequestId>&x;</RequestId></SigningRequest>")},
        {"gzip of bad XML", encode(test::Gzip("<SigningRequest><RequestId>R1</Kind></SigningRequest>"))},
        {"gzip with text behind the root", encode(test::Gzip("<SigningRequest/><SigningRequest/>"))},
    };
    for (const Case& c : cases) {
        logger.lines.clear();
        const RequestDefinition d = RequestHolder(c.text).Definition();
        EXPECT_TRUE(d.Text1().isNull()) << c.name;
        EXPECT_FALSE(d.Request()) << c.name;
        // Exactly one line per failure: a stage that logged and then threw would give two.
        ASSERT_EQ(logger.lines.size(), 1) << c.name;
        EXPECT_TRUE(logger.lines.first().startsWith("The request could not be read")) << c.name;
    }
}

namespace {

// A root holding `count` empty elements, padded with white space in front of
// the root to `padTo` bytes.
QByteArray flatRequest(int count, int padTo = 0)
{
    QByteArray xml = "<?xml version=\"1.0\"?><SigningRequest>";
    for (int i = 0; i < count; ++i)
        xml += "<a/>";
    xml += "</SigningRequest>";
    // The padding goes between the declaration and the root, since an XML declaration must stand
    // at the very start. It adds bytes but no elements, so the size bound can be tested apart from
    // the count bound.
    if (xml.size() < padTo)
        xml.insert(xml.indexOf("<SigningRequest>"), QByteArray(padTo - xml.size(), ' '));
    return xml;
}

} // namespace

TEST_F(RequestHolderTest, TextsBeyondTheReaderBoundsAreRefused)
{
    // Small bounds let each pair of cases sit exactly on a bound and one step beyond it. The root
    // counts as well: 49 children make 50 elements, and SigningRequest, a, b and c make four
    // levels, with d as the fifth.
    SafeXmlReader::Limits limits;
    limits.maxBytes = 4096;
    limits.maxElements = 50;
    limits.maxDepth = 4;
    // The root's own name has 14 characters and must still fit, while the name in the last case
    // has 17.
    limits.maxNameLength = 16;
    const struct
    {
        const char* name;
        QByteArray xml;
        bool compress;
        const char* refusal; // nullptr: accepted
    } cases[] = {
        {"plain text at the size bound", flatRequest(1, 4096), false, nullptr},
        {"plain text beyond the size bound", flatRequest(1, 4097), false, "larger than"},
        {"compressed text at the size bound", flatRequest(1, 4096), true, nullptr},
        {"compressed text beyond the size bound", flatRequest(1, 4097), true, "larger than"},
        {"elements at the count bound", flatRequest(49), false, nullptr},
        {"elements beyond the count bound", flatRequest(50), true, "more than 50 elements"},
        {"nesting at the depth bound", "<?xml version=\"1.0\"?><SigningRequest><a><b><c/></b></a></SigningRequest>",
         false, nullptr},
        {"nesting beyond the depth bound",
         "<?xml version=\"1.0\"?><SigningRequest><a><b><c><d/></c></b></a></SigningRequest>", false, "levels deep"},
        {"a long element name", "<?xml version=\"1.0\"?><SigningRequest><abcdefghijklmnopq/></SigningRequest>",
         false, "element name longer"},
    };
    for (const auto& c : cases) {
        const QString text = encode(c.compress ? test::Gzip(c.xml) : c.xml);
        // Accepted cases need just the absence of an exception. For the others the message is
        // checked too, because a text refused by a different bound would otherwise pass unnoticed.
        if (!c.refusal) {
            EXPECT_NO_THROW(RequestTextReader::Read(text, limits)) << c.name;
            continue;
        }
        try {
            RequestTextReader::Read(text, limits);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const Error& error) {
            EXPECT_TRUE(error.Message().contains(QLatin1String(c.refusal))) << c.name << ": " << error.Message().toStdString();
        }
    }
}

// 64 KB of gzip that inflates to 63 MiB of empty elements under the root is
// refused at the element bound, long before it is decompressed.
TEST_F(RequestHolderTest, CompressedFloodOfElementsIsRefusedEarly)
{
    // Each block is compressed on its own (a full flush drops the history),
    // so one compressed block repeated is a valid stream of that many blocks.
    QByteArray block;
    // One block is 16,384 elements of four bytes, so 64 KiB. A thousand of them make more than 16
    // million elements.
    for (int i = 0; i < 16 * 1024; ++i)
        block += "<a/>";
    z_stream stream{};
    // In zlib, 15 selects the largest window and adding 16 asks for a gzip header instead of a
    // zlib one.
    ASSERT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    // Compresses one piece into a fresh 64 KiB buffer. zlib counts avail_out down to the space
    // left over, so the buffer size minus that is the length written. The stream is shared between
    // calls, which is why the gzip header appears in the first piece alone.
    auto deflatePiece = [&stream](const QByteArray& input, int flush) {
        QByteArray out(64 * 1024, Qt::Uninitialized);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
        stream.avail_in = uInt(input.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        deflate(&stream, flush);
        out.resize(out.size() - qsizetype(stream.avail_out));
        return out;
    };
    QByteArray gzip = deflatePiece("<?xml version=\"1.0\"?><SigningRequest>", Z_FULL_FLUSH);
    const QByteArray repeated = deflatePiece(block, Z_FULL_FLUSH);
    // Proves that a compressed block does not depend on what came before it. Without that,
    // appending the same bytes again and again would not give a valid stream.
    ASSERT_EQ(deflatePiece(block, Z_FULL_FLUSH), repeated);
    deflateEnd(&stream);
    for (int i = 0; i < 1000; ++i)
        gzip += repeated;
    // The stream has neither a closing root tag nor a gzip trailer, so it would fail at its end in
    // any case. The check of the message below is what shows that the element bound stopped it.
    ASSERT_LT(gzip.size(), 100 * 1024);

    try {
        RequestTextReader::Read(encode(gzip));
        FAIL() << "the flood was accepted";
    } catch (const Error& error) {
        EXPECT_TRUE(error.Message().contains("elements")) << error.Message().toStdString();
    }
    // The same text through the holder, with its own limits: the error becomes a log line and an
    // empty definition.
    EXPECT_FALSE(RequestHolder(encode(gzip)).Definition().Request());
    EXPECT_TRUE(logger.Contains("The request could not be read"));
}

// Identifiers, kinds and names have no reason to be long: a long one refuses
// the request instead of becoming the logger's tag.
TEST_F(RequestHolderTest, OverlongFieldsRefuseTheRequest)
{
    // Both lengths are one above their bound: 1024 for identifiers, kinds and captions, 8192 for
    // addresses.
    const QString longName(1025, QLatin1Char('n'));
    const QString longAddress(8193, QLatin1Char('h'));
    const struct
    {
        const char* name;
        QByteArray xml;
    } cases[] = {
        {"identifier", request(QString()).replace("R1", longName.toUtf8())},
        {"kind", request(QString()).replace("<Kind>Sign</Kind>", "<Kind>" + longName.toUtf8() + "</Kind>")},
        {"item caption", request(QString()).replace("<Caption>c</Caption>", "<Caption>" + longName.toUtf8() + "</Caption>")},
        {"address", request(QStringLiteral("<RequestEndpoint>%1</RequestEndpoint>").arg(longAddress))},
    };
    for (const auto& c : cases) {
        logger.lines.clear();
        EXPECT_FALSE(parse(c.xml).Request()) << c.name;
        EXPECT_TRUE(logger.Contains("is longer than")) << c.name;
        // The tag is not cleared between the cases, so a single case that set it would fail here
        // and in every case after it.
        EXPECT_TRUE(logger.tag.isEmpty()) << c.name;
    }
    // At the bounds the request is read.
    const QString name(1024, QLatin1Char('n'));
    // Exactly 1024 and 8192 characters are still read, which fixes the bounds as inclusive.
    const RequestDefinition d = parse(request(QStringLiteral("<RequestEndpoint>%1</RequestEndpoint>").arg(QString(8192, 'h')))
                                          .replace("R1", name.toUtf8()));
    EXPECT_EQ(d.Text1(), name);
    EXPECT_EQ(d.RequestEndpoint().size(), 8192);
}

// A link of 81 KB inflates to 60 MiB inside one field. The reading stops at
// the field's bound, not at the size limit (4 MiB here, so that only the
// field bound can refuse it before the limit does), however the field is written.
TEST_F(RequestHolderTest, AnOverlongFieldIsRefusedWhileItIsRead)
{
    SafeXmlReader::Limits limits;
    limits.maxBytes = 4 * 1024 * 1024;
    const QByteArray head = "<?xml version=\"1.0\"?><SigningRequest>";
    const QByteArray filler(1024 * 1024, 'A');
    // The forms differ in how the parser meets the long content: as plain text, as character data,
    // as a comment or as many short pieces. In the last form no piece of text is longer than eight
    // characters, so a check of single pieces would not notice it and the length has to be added
    // up across the comments.
    const struct
    {
        const char* name;
        QByteArray open;
        QByteArray block;
        const char* refusal;
    } cases[] = {
        {"text", "<RequestId>", filler, "The element RequestId is longer than 1024 characters."},
        {"character data", "<Kind><![CDATA[", filler, "The element Kind is longer than 1024 characters."},
        {"a comment in a field", "<Signer><!--", filler, "The element Signer is longer than 1024 characters."},
        {"text between comments", "<RequestEndpoint>", QByteArray("AAAAAAAA<!---->").repeated(64 * 1024),
         "The element RequestEndpoint is longer than 8192 characters."},
    };
    for (const auto& c : cases) {
        // Sixty blocks follow the opening tag and nothing closes it, so the reader can end in no
        // other way than with an error.
        const QString link = encode(test::GzipRepeated(head + c.open, c.block, 60, QByteArray()));
        EXPECT_LT(link.size(), 160 * 1024) << c.name;
        try {
            RequestTextReader::Read(link, limits, RequestHolder::LongestText);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const Error& error) {
            // The whole message is compared, because running into the size limit would also throw
            // an Error, but with another text.
            EXPECT_EQ(error.Message(), QLatin1String(c.refusal)) << c.name;
        }
    }
}

// Reading off the main thread gives what the constructor gives, failures
// and the local file included, and the main thread's events go on meanwhile.
TEST_F(RequestHolderTest, ReadingOffTheMainThreadGivesWhatTheConstructorGives)
{
    auto files = std::make_shared<test::FakeFileService>();
    ui::DependencyService::Register<IFileService>(files);
    files->files.insert("local.xml", request("<Kind>Sign</Kind>"));
    const struct
    {
        const char* name;
        QString text;
    } cases[] = {
        {"plain", QString::fromLatin1(fixture("sample-request.b64"))},
        {"compressed", QString::fromLatin1(fixture("sample-request.gz.b64"))},
        {"local file", encode("<?xml version=\"1.0\"?><SigningRequest><RequestId>R0</RequestId><Kind>LocalFile</Kind>"
                              "<Document><FileName>local.xml</FileName></Document></SigningRequest>")},
        {"unreadable", encode("<?xml version=\"1.0\"?><SigningRequest><Kind>Sign</SigningRequest>")},
        {"overlong field", encode(test::GzipRepeated("<?xml version=\"1.0\"?><SigningRequest><RequestId>",
                                                     QByteArray(1024 * 1024, 'A'), 60, QByteArray()))},
        {"no text", QString()},
    };
    // Each text is read twice, first by the constructor and then by ReadAsync. The results are
    // compared as JSON and the log lines as lists, so order and number of the lines must agree
    // too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logger.lines.clear();
        const RequestHolder direct(c.text);
        const QStringList directLines = logger.lines;
        logger.lines.clear();

        bool posted = false;
        bool postedFirst = false;
        // Queued before the reading starts, this call can run only when the main thread returns to
        // its event loop. A reading that blocked the thread would resume with the flag still
        // false.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { posted = true; }, Qt::QueuedConnection);
        // The coroutine uses its lambda's captures after it has been suspended. The lambda lives
        // until the end of this full statement, and RunTask has the result by then.
        const RequestHolder read = test::RunTask([&]() -> QCoro::Task<RequestHolder> {
            QString text = c.text; // named: GCC 12 may destroy a temporary of an awaited call twice
            RequestHolder holder = co_await RequestHolder::ReadAsync(std::move(text));
            // Copied directly after the await, since the queued call might still run later and
            // hide that the reading had held the thread.
            postedFirst = posted;
            co_return holder;
        }());

        EXPECT_EQ(QJsonDocument(read.ToJson()).toJson(), QJsonDocument(direct.ToJson()).toJson());
        EXPECT_EQ(logger.lines, directLines);
        // An empty text leaves nothing to read, so its reading may finish without letting the
        // event loop run.
        if (!c.text.isEmpty()) {
            EXPECT_TRUE(postedFirst) << "the reading held the main thread";
        }
    }
}

TEST_F(RequestHolderTest, RequestsAreReadAsUtf8WhateverTheirDeclarationSays)
{
    // The two bytes C3 BC are one letter in UTF-8, but would be two characters under the declared
    // ISO-8859-1.
    const QByteArray declared = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><SigningRequest><RequestId>"
                                "\xC3\xBC</RequestId></SigningRequest>";
    EXPECT_EQ(parse(declared).Text1(), QStringLiteral("\u00FC"));
    EXPECT_EQ(RequestHolder(encode(test::Gzip(declared))).Definition().Text1(), QStringLiteral("\u00FC"));

    QByteArray notUtf8 = declared;
    // FC alone is that letter in ISO-8859-1 and invalid in UTF-8. The request is refused although
    // its declaration would allow the byte.
    notUtf8.replace("\xC3\xBC", "\xFC");
    EXPECT_FALSE(parse(notUtf8).Request());
    EXPECT_TRUE(logger.Contains("The request could not be read"));
}

TEST_F(RequestHolderTest, TolerantIntegerAndBooleanChildren)
{
    // White space around the number is dropped and a sign is accepted. A fraction, a group
    // separator, a word or a value beyond 32 bits such as 99999999999 gives 0, the same as a
    // missing element.
    const struct
    {
        const char* child;
        qint32 number;
    } numbers[] = {{"<Delay>12</Delay>", 12}, {"<Delay> -3 </Delay>", -3}, {"<Delay>abc</Delay>", 0},
                   {"<Delay>12.5</Delay>", 0}, {"<Delay>1,000</Delay>", 0}, {"<Delay>99999999999</Delay>", 0},
                   {"", 0}};
    for (const auto& c : numbers)
        EXPECT_EQ(parse(request(QString::fromLatin1(c.child))).Number10(), c.number) << c.child;

    // Only the word true counts, in any case and with white space around it. The digit 1 is false
    // here.
    const struct
    {
        const char* child;
        bool flag;
    } flags[] = {{"<Flag>true</Flag>", true}, {"<Flag>TRUE</Flag>", true}, {"<Flag> True </Flag>", true},
                 {"<Flag>false</Flag>", false}, {"<Flag>yes</Flag>", false}, {"<Flag>1</Flag>", false},
                 {"", false}};
    for (const auto& c : flags)
        EXPECT_EQ(parse(request(QString::fromLatin1(c.child))).Flag20(), c.flag) << c.child;
}

TEST_F(RequestHolderTest, StampScaleIsReadTheSameOnEveryLocale)
{
    // Either a point or a comma may separate the decimals, but a text with both is ambiguous and
    // gives 0. Negative, infinite and non-numeric values give 0 as well. Unlike a bad page number,
    // a bad scale does not refuse the request.
    const struct
    {
        const char* text;
        float scale;
    } cases[] = {{"0.5", 0.5f}, {"0,5", 0.5f}, {" 1.25 ", 1.25f}, {"2", 2.0f}, {"0", 0.0f},
                 {"-1", 0.0f},  {"-0,5", 0.0f}, {"abc", 0.0f},    {"", 0.0f}, {"1,000.5", 0.0f},
                 {"1.000,5", 0.0f}, {"inf", 0.0f}, {"nan", 0.0f}};
    for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English)}) {
        // German would read "1.000,5" as a thousand and a half, and English "1,000.5". Both must
        // still give 0, so the reader cannot be following the default locale.
        QLocale::setDefault(locale);
        for (const auto& c : cases) {
            const auto job = parse(request(QString(), QStringLiteral("<StampScale>%1</StampScale>").arg(c.text))).Request();
            ASSERT_TRUE(job) << c.text;
            EXPECT_FLOAT_EQ(job->SigningItems()->at(0)->StampScale(), c.scale) << c.text << " " << locale.name().toStdString();
        }
    }
}

TEST_F(RequestHolderTest, DatesAndListDefaults)
{
    const auto at = [](const char* children) { return parse(request(QString::fromLatin1(children))).Request(); };
    EXPECT_EQ(at("<Date>2024-05-01</Date>")->Value009().ToQDateTime().date(), QDate(2024, 5, 1));
    // A date in another format is not an error: it leaves zero ticks, just like a missing one.
    EXPECT_EQ(at("<Date>01.05.2024</Date>")->Value009().Ticks(), 0);
    EXPECT_EQ(at("")->Value009().Ticks(), 0);

    const auto noItems = parse("<?xml version=\"1.0\"?><SigningRequest><RequestId>R</RequestId></SigningRequest>").Request();
    ASSERT_TRUE(noItems);
    // Without an Items element the list is empty but present, so callers can walk it without a
    // null check. A missing document, in contrast, stays null.
    ASSERT_TRUE(noItems->SigningItems());
    EXPECT_EQ(noItems->SigningItems()->size(), 0);
    EXPECT_FALSE(noItems->Document());
}

TEST_F(RequestHolderTest, LocalFileKindReadsTheDefinitionThroughTheFileService)
{
    auto files = std::make_shared<test::FakeFileService>();
    ui::DependencyService::Register<IFileService>(files);
    // The file carries its own identifier, so the test can tell its definition from that of the
    // request pointing to it.
    files->files.insert("local.xml", request("<Kind>Sign</Kind>").replace("<RequestId>R1</RequestId>",
                                                                             "<RequestId>FROM-FILE</RequestId>"));
    // The kind is written with white space around it and is still recognised. The document's file
    // name says which file holds the real request, and nothing else of this outer request is
    // expected in the result.
    const QByteArray pointer = "<?xml version=\"1.0\"?><SigningRequest><RequestId>R0</RequestId>"
                               "<Kind>  LocalFile </Kind><Document><FileName>local.xml</FileName></Document>"
                               "</SigningRequest>";
    const RequestDefinition d = parse(pointer);
    EXPECT_EQ(d.Text1(), "FROM-FILE");
    ASSERT_TRUE(d.Request());
    EXPECT_EQ(d.Request()->SigningItems()->size(), 1);

    QByteArray missing = pointer;
    missing.replace("local.xml", "absent.xml");
    // A file the service does not have is treated like an unreadable request: one is logged, and
    // the outer request is not used in its place.
    EXPECT_FALSE(parse(missing).Request());
    EXPECT_TRUE(logger.Contains("cannot be read"));

    // Without the document element the kind is an ordinary kind.
    EXPECT_EQ(parse("<?xml version=\"1.0\"?><SigningRequest><RequestId>R0</RequestId><Kind>LocalFile</Kind>"
                    "</SigningRequest>").Kind(), "LocalFile");
}
