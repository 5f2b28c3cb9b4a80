/*
 * Plays the services a signing client talks to, for a demonstration on one local peer, and makes
 * the links that start each demo run. The constructor loads or generates the keys and scripts the
 * command service's answers; Apply then puts the routes of service 2, service 1, the two request
 * endpoints and the commands on a LocalPeer. Links builds request XML whose addresses point back
 * at those routes, so paths and identifiers have to agree on both sides. Document and demoItems
 * are the shared source of the contract and its two signatures, whichever way a job reaches the
 * device. The device certificate's path is copied in Apply, so it has to be set before that call,
 * and this object has to outlive the routes it adds.
 */
#include "peer/DemoServices.h"

#include "deployment/CommandTexts.h"
#include "deployment/HostTexts.h"
#include "deployment/RequestKindTexts.h"
#include "deployment/RequestTexts.h"
#include "deployment/ServerConfigTexts.h"
#include "peer/ServerConfigurationText.h"
#include "deployment/ServiceOperationTexts.h"
#include "deployment/ServiceTexts.h"
#include "deployment/ShellTexts.h"
#include "peer/LocalPeer.h"
#include "peer/SoapAnswers.h"
#include "platform/soap/DataContractXml.h"
#include "service_client/contracts/Service1Record17.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QXmlStreamWriter>

#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>
#include <optional>

namespace penmark::peer {

namespace {

namespace rt = deployment::request;
namespace sc = deployment::serverconfig;

// The signing road's request and the log-in road's request.
const QString SigningIdentifier = QStringLiteral("DEMO-SIGN-1");
const QString LoginIdentifier = QStringLiteral("DEMO-LOGIN-1");
const QString LocalIdentifier = QStringLiteral("DEMO-LOCAL-1");
const QString ItemsIdentifier = QStringLiteral("DEMO-ITEMS-1");
// Also drawn into the PDF: pageContent turns it into Latin-1 and sets it between parentheses as a
// PDF string. Characters outside Latin-1 would be lost, and a backslash or an unpaired parenthesis
// would break the page's content.
const QString DocumentTitle = QStringLiteral("Demo service contract");
const QString JobText = QStringLiteral("Demo contract for signature");
// The requests' delay before the end of a job: besides the wait, it has the
// signing page confirm each signature in a message and, on the local route,
// show the root page again once the job is kept.
constexpr int ReturnDelaySeconds = 2;
const QString SenderText = QStringLiteral("Demo services");
const QString DocumentsIdentifier = QStringLiteral("DEMO-DOCUMENTS-1");
const QString AccountRoadIdentifier = QStringLiteral("DEMO-ACCOUNT-1");
// Used on both sides of the registration: the request carries it, and applyService2 passes it to
// reissue, which derives the AES key from it. A registration request with another identifier would
// get a password it cannot decrypt.
const QString RegisterIdentifier = QStringLiteral("DEMO-REGISTER-1");
const QString StatusIdentifier = QStringLiteral("DEMO-STATUS-1");
// The registration's shared key parts and the confirmation text.
const QString KeyPartAText = QStringLiteral("demo key part one");
const QString KeyPartBText = QStringLiteral("demo key part two");
const QString ConfirmationText = QStringLiteral("demo confirmation");

// The signature line of each page of the demo document: from x 72 to 300,
// this many points above the page's bottom edge.
constexpr int SignatureLineY = 200;
// Also the left edge of the stamps (StampX), so moving the line moves the signatures with it.
constexpr int SignatureLineX = 72;

// One page of the demo document: A4, a title, the page's lines of text and
// the signature line.
QByteArray pageContent(int page)
{
    // PDF text operators: Tf picks font and size, Td moves to the position, Tj shows the string.
    // Positions count in points from the page's lower left corner, so 770 is near the top of a
    // page 842 high. The font name F1 has to match the page resources written in Document.
    QByteArray content = "BT /F1 20 Tf 72 770 Td (" + DocumentTitle.toLatin1() + ") Tj ET\n";
    // The texts follow demoItems: the customer's item is on page 1, the agent's on page 2. Any
    // page number but 1 gets the agent's line.
    const QList<QByteArray> lines =
        page == 1 ? QList<QByteArray>{"This document is generated for the demonstration of Penmark.",
                                      "The customer signs on this page, below."}
                  : QList<QByteArray>{"The agent signs on this page, below."};
    // Lines run downwards, 18 points apart: the two lines of page 1 stand at 730 and 712, far
    // above the signature line at 200.
    int y = 730;
    for (const QByteArray& line : lines) {
        content += "BT /F1 12 Tf 72 " + QByteArray::number(y) + " Td (" + line + ") Tj ET\n";
        y -= 18;
    }
    // Sets a grey stroke colour, moves to the line's start, draws to x 300 and strokes it: "0.6 G
    // 72 200 m 300 200 l S".
    content += "0.6 G " + QByteArray::number(SignatureLineX) + ' ' + QByteArray::number(SignatureLineY) + " m 300 "
        + QByteArray::number(SignatureLineY) + " l S\n";
    return content;
}

// The service-1 answers as the services give them: a result element in the
// operation's response, its content in the contract namespace. Operations
// are named by their identifiers; on the wire some carry another name.
PeerResponse result(QLatin1String operation, const QString& content)
{
    // The content goes in as markup, so a caller has to pass a well-formed fragment and encode
    // binary values itself, as the callers here do with Base64.
    return SoapAnswers::Result(deployment::OperationName(operation), deployment::Service1Namespace, content,
                               deployment::Service1ContractNamespace);
}

// Takes the wire name from the same OperationName lookup as result, so the action a route listens
// for and the answer it gives belong to the same operation.
QString action(QLatin1String operation)
{
    return deployment::SoapAction(deployment::Service1Namespace, deployment::Service1ContractName,
                                  deployment::OperationName(operation));
}

// What stands between the root element's start and end tags of an XML document.
QString innerXml(const QByteArray& document)
{
    // The search for '>' starts at the root's name, which steps over the '>' that ends the XML
    // declaration. The root has to be written without a namespace prefix to be found this way.
    const qsizetype root = document.indexOf('>', document.indexOf("<" + QByteArray("Service1Record17")));
    // The last end tag of a document is the root's own. In "<R>xy</R>" root is 2 and end is 5, so
    // the text taken is the 2 characters from position 3, "xy".
    const qsizetype end = document.lastIndexOf("</");
    // A root written as an empty element has no end tag, so end is -1 and this throws as well.
    // JobContent runs within Apply, so the exception leaves Apply and the demo does not start with
    // an empty job.
    if (root < 0 || end <= root)
        throw std::runtime_error("The demo job cannot be written");
    return QString::fromUtf8(document.mid(root + 1, end - root - 1));
}

// `data` encrypted with RSA-OAEP (SHA-1) for the certificate (DER), as the
// services seal what only the device may read.
QByteArray sealFor(const QByteArray& certificateDer, const QByteArray& data)
{
    // d2i_X509 moves the pointer it is given past the bytes it has read, hence a separate cursor.
    // Bytes that are no certificate give null, which carries on through key and context to the
    // empty result below.
    const auto* cursor = reinterpret_cast<const unsigned char*>(certificateDer.constData());
    const std::unique_ptr<X509, decltype(&X509_free)> certificate(d2i_X509(nullptr, &cursor, certificateDer.size()),
                                                                  X509_free);
    // The key is borrowed from the certificate and must not be freed here. It stays valid because
    // the certificate is held until the function returns.
    EVP_PKEY* key = certificate ? X509_get0_pubkey(certificate.get()) : nullptr;
    const std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        key ? EVP_PKEY_CTX_new(key, nullptr) : nullptr, EVP_PKEY_CTX_free);
    const auto* input = reinterpret_cast<const unsigned char*>(data.constData());
    size_t size = 0;
    // The order matters: padding can be set only on a context initialised for encryption, and the
    // size asked for with a null output depends on that padding. No digest is set, so OAEP keeps
    // its default, SHA-1.
    if (!context || EVP_PKEY_encrypt_init(context.get()) <= 0
        || EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_OAEP_PADDING) <= 0
        || EVP_PKEY_encrypt(context.get(), nullptr, &size, input, size_t(data.size())) <= 0)
        return {};
    QByteArray sealed(qsizetype(size), Qt::Uninitialized);
    // RSA takes one short block: with a 2048-bit key, OAEP with SHA-1 leaves 256 - 2 * 20 - 2 =
    // 214 bytes. Longer data fails and gives an empty result, which callers have to treat as a
    // failure.
    if (EVP_PKEY_encrypt(context.get(), reinterpret_cast<unsigned char*>(sealed.data()), &size, input,
                         size_t(data.size()))
        <= 0)
        return {};
    // The first call reported an upper bound; the second set size to the bytes really written.
    sealed.truncate(qsizetype(size));
    return sealed;
}

// The writer escapes the text, so a value that contains markup characters can be passed as it is.
void element(QXmlStreamWriter& xml, QLatin1String name, const QString& text)
{
    xml.writeTextElement(QString(name), text);
}

// A request's XML: the root element around what `content` writes into it.
template <typename Content>
QByteArray requestXml(Content content)
{
    // The writer appends straight to this array. Whatever `content` opens it has to close again,
    // because the end element written after it closes the innermost element still open.
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    xml.writeStartElement(QString(rt::RootElement));
    content(xml);
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// Where an item's stamp goes: its lower left corner rests on the signature
// line (the stamp's y is measured from the page's bottom edge to the stamp's
// lower edge), just clear of the line's stroke, so that the signature stands
// on the line.
constexpr int StampX = SignatureLineX;
constexpr int StampY = SignatureLineY + 1;

// One signature wanted on the demo document. LocalRequestXml and JobContent both write their items
// from this, so the local route and the service's job ask for the same signatures.
struct DemoItem
{
    QString Identifier;
    // Counts from 1, as in pageContent; Document makes two pages, so 1 and 2 are the usable
    // values.
    int Page;
    QString Caption;
    QString Signer;
    QString Role;
};

// The list is built on the first call and then shared; callers get a reference to it and cannot
// change it.
const QList<DemoItem>& demoItems()
{
    static const QList<DemoItem> items = {
        {QStringLiteral("DEMO-ITEM-1"), 1, QStringLiteral("Customer"), QStringLiteral("Jane Example"),
         QStringLiteral("customer")},
        {QStringLiteral("DEMO-ITEM-2"), 2, QStringLiteral("Agent"), QStringLiteral("John Example"),
         QStringLiteral("agent")},
    };
    return items;
}

} // namespace

// scriptCommands runs in the body because it needs finished members: the account record it scripts
// contains serverConfiguration, which reads m_base and m_keys. Those texts are made once, so the
// base address has to be final when the object is constructed.
DemoServices::DemoServices(const QString& folder, const QUrl& baseAddress)
    : m_base(baseAddress)
    , m_keys(ServiceKeys::LoadOrGenerate(folder))
    , m_services(m_keys)
    , m_endpoint(QLatin1String(EndpointPath))
    , m_loginEndpoint(QLatin1String(LoginEndpointPath))
    , m_commands(QLatin1String(CommandBasePath))
{
    scriptCommands();
}

// Replaces the whole path of the base address and keeps its scheme, host and port: a base path
// "/x" with "/a" gives "/a", not "/x/a". Paths therefore start with a slash.
QString DemoServices::address(const char* path) const
{
    QUrl url = m_base;
    url.setPath(QLatin1String(path));
    return url.toString();
}

// The client learns from this text where service 1 and the commands are and which certificate the
// server has. The addresses come from the same path constants that the routes use, and the
// certificate from the keys m_services works with, so neither can drift apart from what Apply
// serves.
QString DemoServices::serverConfiguration() const
{
    const QList<std::pair<QString, QString>> options = {
        {sc::Service1Address, address(Service1Path)},
        {sc::ServerCertificate, m_keys.CertificateBase64()},
        {sc::AddressA, address("/a")},
        {sc::AddressB, address("/b")},
        {sc::AddressC, address("/c")},
        {sc::CommandAddress, address(CommandBasePath)},
        {sc::CommandOption, QStringLiteral("demo")},
        {sc::AccountTextOption, QLatin1String(AccountIdentifier)},
        {sc::TopicOption, QStringLiteral("demo")},
    };
    return ServerConfigurationText(QStringLiteral("demo"), options);
}

// The signing and the log-in link share this request; they differ in the identifier and in the
// endpoint, which for the log-in asks for credentials first. scriptCommands hands out the same XML
// as the answer to two commands.
QByteArray DemoServices::signingRequestXml(const QString& identifier, const char* endpointPath) const
{
    return requestXml([&](QXmlStreamWriter& xml) {
        element(xml, rt::Identifier, identifier);
        element(xml, rt::Kind, QString(deployment::kind::SignKind));
        element(xml, rt::Data, QString::fromLatin1(QByteArray("demo request data").toBase64()));
        element(xml, rt::RequestEndpoint, address(endpointPath));
        element(xml, rt::Service2Address, address(Service2Path));
        element(xml, rt::ServerConfiguration, serverConfiguration());
        element(xml, rt::JobText, JobText);
        element(xml, rt::Delay, QString::number(ReturnDelaySeconds));
    });
}

// A request for the document list: with a session, the account's
// documents; without one (an empty `session`), the list before anybody
// signed in.
QByteArray DemoServices::documentListXml(const QString& identifier, const QString& session) const
{
    return requestXml([&](QXmlStreamWriter& xml) {
        element(xml, rt::Identifier, identifier);
        element(xml, rt::Kind, QString(deployment::kind::DocumentListKind));
        element(xml, rt::RequestEndpoint, address(EndpointPath));
        element(xml, rt::ServerConfiguration, serverConfiguration());
        // Without a session the element is left out, not written empty. A session given here has
        // to be SessionText, the one token the command service accepts.
        if (!session.isEmpty())
            element(xml, rt::TextD, session);
    });
}

// A registration or status request: service 2's address, the key parts of
// the shared key and the confirmation text; no return delay (the demo is
// not the calling application), so the registration says when it is done.
QByteArray DemoServices::registrationXml(const QString& identifier, QLatin1String kind) const
{
    return requestXml([&](QXmlStreamWriter& xml) {
        element(xml, rt::Identifier, identifier);
        element(xml, rt::Kind, QString(kind));
        element(xml, rt::Data, ConfirmationText);
        element(xml, rt::KeyPartA, KeyPartAText);
        element(xml, rt::KeyPartB, KeyPartBText);
        element(xml, rt::RequestEndpoint, address(EndpointPath));
        element(xml, rt::Service2Address, address(Service2Path));
        element(xml, rt::ServerConfiguration, serverConfiguration());
        element(xml, rt::Delay, QStringLiteral("-1"));
    });
}

// The complete request of the local route, with document and items inside it. The "local" link
// names just the file LocalRequestFile, so this XML has to be stored under that name before the
// link can work.
QByteArray DemoServices::LocalRequestXml() const
{
    // Content and digest are both taken from this one copy, so they always match.
    const QByteArray document = Document();
    return requestXml([&](QXmlStreamWriter& xml) {
        element(xml, rt::Identifier, LocalIdentifier);
        element(xml, rt::Kind, QString(rt::LocalFileKind));
        element(xml, rt::RequestEndpoint, address(EndpointPath));
        element(xml, rt::ServerConfiguration, serverConfiguration());
        element(xml, rt::Delay, QString::number(ReturnDelaySeconds));
        element(xml, rt::Date, QDate::currentDate().toString(Qt::ISODate));
        xml.writeStartElement(QString(rt::DocumentElement));
        element(xml, rt::FileName, QLatin1String(DocumentFile));
        element(xml, rt::Title, DocumentTitle);
        element(xml, rt::Description, JobText);
        element(xml, rt::Reference, DocumentTitle);
        element(xml, rt::Content, QString::fromLatin1(document.toBase64()));
        // The digest covers the document's raw bytes, not the Base64 text written above it. Its 32
        // bytes become 44 characters of Base64.
        element(xml, rt::Digest, QString::fromLatin1(QCryptographicHash::hash(document, QCryptographicHash::Sha256).toBase64()));
        element(xml, rt::DigestAlgorithm, QString(deployment::DigestAlgorithmSha256));
        xml.writeEndElement();
        xml.writeStartElement(QString(rt::ItemList));
        // Position and scale are the same as in JobContent; change them in both places, or the two
        // roads stamp differently.
        for (const DemoItem& item : demoItems()) {
            xml.writeStartElement(QString(rt::Item));
            element(xml, rt::Identifier, item.Identifier);
            element(xml, rt::PageNumber, QString::number(item.Page));
            element(xml, rt::StampX, QString::number(StampX));
            element(xml, rt::StampY, QString::number(StampY));
            element(xml, rt::StampScale, QStringLiteral("0.5"));
            element(xml, rt::Caption, item.Caption);
            element(xml, rt::Signer, item.Signer);
            element(xml, rt::Role, item.Role);
            element(xml, rt::ItemReference, item.Identifier);
            xml.writeEndElement();
        }
        xml.writeEndElement();
        element(xml, rt::JobText, JobText);
    });
}

// Base64 in the standard alphabet with padding, so the text can contain '+', '/' and '='. Links
// puts it directly behind the scheme's colon.
QString DemoServices::RequestText(const QByteArray& xml)
{
    return QString::fromLatin1(xml.toBase64());
}

QList<DemoLink> DemoServices::Links() const
{
    const QString scheme = QString(deployment::LinkScheme) + u':';
    // Carries no job, just the kind and the name of the file to read; the rest of the request is
    // in that file.
    const QByteArray localLink = requestXml([](QXmlStreamWriter& xml) {
        element(xml, rt::Kind, QString(rt::LocalFileKind));
        xml.writeStartElement(QString(rt::DocumentElement));
        element(xml, rt::FileName, QLatin1String(LocalRequestFile));
        xml.writeEndElement();
    });
    // Names no job either: it works on what the device has kept, so the "local" link has to be run
    // to its end before this one has something to upload.
    const QByteArray itemsLink = requestXml([this](QXmlStreamWriter& xml) {
        element(xml, rt::Identifier, ItemsIdentifier);
        element(xml, rt::Kind, QString(deployment::kind::ItemsKind));
        element(xml, rt::RequestEndpoint, address(EndpointPath));
        element(xml, rt::ServerConfiguration, serverConfiguration());
    });
    // Each entry is a short name, a description for the person running the demo, and the link.
    // "sign" and "login" differ in identifier and endpoint, "documents" and "account" in
    // identifier and session, "register" and "status" in identifier and kind.
    return {
        {QStringLiteral("sign"),
         QStringLiteral("signing: the start is accepted, a two-item job is fetched; sign both items on the pad, each "
                        "is submitted"),
         scheme + RequestText(signingRequestXml(SigningIdentifier, EndpointPath))},
        {QStringLiteral("local"),
         QStringLiteral("local route: the request kept in the files folder, signed and stamped on this device"),
         scheme + RequestText(localLink)},
        {QStringLiteral("items"),
         QStringLiteral("stored requests: the job the local route kept is uploaded and its signatures submitted"),
         scheme + RequestText(itemsLink)},
        {QStringLiteral("login"),
         QStringLiteral("log-in page: the request endpoint asks for credentials (user \"%1\", password \"%2\"), "
                        "then as sign")
             .arg(QLatin1String(UserName), QLatin1String(Password)),
         scheme + RequestText(signingRequestXml(LoginIdentifier, LoginEndpointPath))},
        {QStringLiteral("documents"),
         QStringLiteral("document list page of the demo account (rows when wide, tiles when narrow); Back shows the "
                        "account's documents on the start page, with New request"),
         scheme + RequestText(documentListXml(DocumentsIdentifier, QLatin1String(SessionText)))},
        {QStringLiteral("account"),
         QStringLiteral("account sign-in: the document list before anybody signed in; Back shows the sign-in "
                        "(user \"%1\", password \"%2\")")
             .arg(QLatin1String(UserName), QLatin1String(Password)),
         scheme + RequestText(documentListXml(AccountRoadIdentifier, QString()))},
        {QStringLiteral("register"),
         QStringLiteral("registration: the device registers with the services and its certificate is confirmed"),
         scheme + RequestText(registrationXml(RegisterIdentifier, deployment::kind::RegisterKind))},
        {QStringLiteral("status"),
         QStringLiteral("status report: the services check the device and the request endpoint hears the result; "
                        "the demo is not the calling application, so the return is refused and said"),
         scheme + RequestText(registrationXml(StatusIdentifier, deployment::kind::StatusKind))},
    };
}

// Writes the PDF by hand, object by object, and then the table of their byte offsets. Nothing in
// it depends on time or chance, so each call gives the same bytes and the digests and copies made
// in different places agree.
QByteArray DemoServices::Document()
{
    // Objects: 1 catalog, 2 page tree, 3 font, 4/5 pages, 6/7 their content.
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [4 0 R 5 0 R] /Count 2 >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    // Page 1 becomes object 4 and page 2 object 5; their contents are objects 5 + 1 = 6 and 5 + 2
    // = 7.
    for (int page = 1; page <= 2; ++page) {
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >>"
                       " /Contents "
                       + QByteArray::number(5 + page) + " 0 R >>");
    }
    // A second loop, because both page objects have to come before the first content object.
    // Merging the loops would shift the numbers that the page tree and the /Contents entries refer
    // to.
    for (int page = 1; page <= 2; ++page) {
        const QByteArray content = pageContent(page);
        // The length counts the content alone; the line break before "endstream" is not part of
        // the stream.
        objects.append("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
    }
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it is the position of its "N 0 obj" line. The
        // header is 9 bytes long, so object 1 starts at offset 9.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table has one entry more than there are objects, 8 for 7, because number 0 is the fixed
    // head of the list of free objects.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // A cross-reference entry has to be exactly 20 bytes, since readers find entries by
    // calculation: 10 digits of offset, 5 of generation, the letter, the blanks and the line
    // break. The zeros on the left and the blank before the line break are therefore needed; 9
    // becomes "0000000009".
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // Readers start at the end of the file: startxref leads to the table, and /Root to the
    // catalog, object 1.
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Fills the service's job record with the same document and items as LocalRequestXml and writes it
// as XML. The record's own root element is cut off, because result puts the content into the
// operation's result element instead.
QByteArray DemoServices::JobContent() const
{
    const QByteArray content = Document();
    auto document = std::make_shared<Service1Record03>();
    document->SetContent(content);
    document->SetValue019(DocumentTitle);
    document->SetValue020(JobText);
    document->SetValue024(DocumentTitle);
    document->SetFileName(QLatin1String(DocumentFile));
    // The raw 32 bytes, as with the content above; LocalRequestXml has to encode both itself
    // because it writes plain text elements.
    document->SetDigest(QCryptographicHash::hash(content, QCryptographicHash::Sha256));
    document->SetDigestAlgorithm(QString(deployment::DigestAlgorithmSha256));

    auto items = std::make_shared<soap::RecordList<Service1Record06>>();
    for (const DemoItem& demo : demoItems()) {
        auto item = std::make_shared<Service1Record06>();
        item->SetId(demo.Identifier);
        item->SetPageNumber(demo.Page);
        item->SetStampX(StampX);
        item->SetStampY(StampY);
        item->SetStampScale(0.5f);
        item->SetValue034(demo.Caption);
        item->SetValue039(demo.Signer);
        item->SetValue035(demo.Role);
        item->SetValue058(demo.Identifier);
        // Built with an explicit length, so the constant's text is taken in full without relying
        // on a terminating zero.
        item->SetValue045(QByteArray(rt::DefaultStampText.data(), rt::DefaultStampText.size()));
        item->SetValue040(QString(rt::ItemMarkerText));
        item->SetValue037(true);
        item->SetValue043(true);
        items->append(item);
    }

    // Signatures of this job go to the service (the online flag), and the
    // signing page shows who sent it and when.
    auto sender = std::make_shared<Service1Record05>();
    sender->SetValue024(SenderText);
    sender->SetValue031(true);

    Service1Record17 job;
    job.SetValue001(SigningIdentifier);
    job.SetDocument(document);
    job.SetValue165(JobText);
    job.SetSigningItems(items);
    job.SetValue007(4);
    job.SetValue008(sender);
    // The time of this call. Apply builds the job once, so a fetch shows when the demo was set up,
    // not when the job was fetched.
    job.SetValue009(soap::DateTime::Now());
    return innerXml(soap::DataContractXml::ToXml(job)).toUtf8();
}

namespace {

// One document of the demo account as the command service lists it.
QJsonObject documentRecord(int id, const QString& fileName, const QString& sender, const QString& reference,
                           const QString& state)
{
    // Two different numbers per document, 1 and 101 for the first, so that mixing them up shows.
    // The state goes into two members, which have to stay equal.
    return QJsonObject{{QStringLiteral("Member01"), id},
                       {QStringLiteral("Member02"), 100 + id},
                       {QStringLiteral("State"), state},
                       {QStringLiteral("Member18"), fileName},
                       {QStringLiteral("Member14"), sender},
                       {QStringLiteral("Member19"), reference},
                       {QStringLiteral("Member20"), state}};
}

// Member names count per kind of record: Member02 is the person's identifier here, the one
// CreatePerson fills in, and Member19 is the phone number, while a document keeps its reference
// there.
QJsonObject personRecord(int id, const QString& name, const QString& mail, const QString& phone)
{
    return QJsonObject{{QStringLiteral("Member02"), id},
                       {QStringLiteral("Member17"), name},
                       {QStringLiteral("Member08"), mail},
                       {QStringLiteral("Member19"), phone}};
}

// The preview of a page of the uploaded document: a white A4 page with grey
// bars for lines of text and a line to sign on.
QByteArray pagePreview()
{
    // 594 / 420 is about 1.414, the proportion of an A4 page.
    QImage page(420, 594, QImage::Format_RGB32);
    page.fill(Qt::white);
    // Does no clipping, so a bar has to lie inside the image. The ones below reach at most x 380
    // and y 481.
    const auto bar = [&page](int left, int top, int width, int height, QRgb colour) {
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                page.setPixel(x, y, colour);
    };
    bar(40, 40, 220, 14, qRgb(90, 90, 90));
    // Twelve bars with their tops from 80 to 278; bars 3, 7 and 11 are shorter, like the last line
    // of a paragraph.
    for (int line = 0; line < 12; ++line)
        bar(40, 80 + line * 18, line % 4 == 3 ? 200 : 340, 6, qRgb(190, 190, 190));
    bar(40, 480, 200, 1, qRgb(120, 120, 120));
    QByteArray png;
    // The buffer writes into `png` and has to be open before the image is saved to it.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    page.save(&buffer, "PNG");
    return png;
}

} // namespace

// Called once, by the constructor. Script fixes an answer now, while Handle is used where the
// answer depends on the request: the two sign-ins, a new person and an upload.
void DemoServices::scriptCommands()
{
    namespace cmd = deployment::command;
    // Points at the plain endpoint, so a request opened from the commands does not ask for
    // credentials a second time.
    const QString signingText = RequestText(signingRequestXml(SigningIdentifier, EndpointPath));
    const QJsonObject account{{QStringLiteral("Member01"), QLatin1String(AccountIdentifier)},
                              {QStringLiteral("Member02"), serverConfiguration()},
                              {QStringLiteral("Member03"), QStringLiteral("Demo account")}};
    // Only the session the sign-in hands out is known.
    m_commands.RequireSession(QLatin1String(SessionText));

    // The sign-in knows the demo user alone.
    const auto knownUser = [](const QJsonObject& data, const char* passwordMember) {
        // The two sign-in commands keep the password in different members, Member03 and Member04,
        // hence the parameter. A missing member reads as an empty string, so data that is not a
        // record is compared like a wrong name instead of failing.
        return data.value(QStringLiteral("Member02")).toString() == QLatin1String(UserName)
               && data.value(QLatin1String(passwordMember)).toString() == QLatin1String(Password);
    };
    const PeerResponse refused = CommandService::ErrorText(
        QStringLiteral("The user name or password is not known to the service. The demo user is \"%1\" with the "
                       "password \"%2\".")
            .arg(QLatin1String(UserName), QLatin1String(Password)));
    // The handlers run long after this function has returned, so they capture the account, the
    // check and the refusal by value. This sign-in answers with a list of accounts, which here has
    // one entry.
    m_commands.Handle(cmd::SignIn, [account, knownUser, refused](const PeerRequest& request) {
        return knownUser(CommandService::RecordData(request), "Member03") ? CommandService::Data(QJsonArray{account})
                                                                          : refused;
    });
    // Hands out the token that RequireSession was given above. With any other text here, the
    // commands that need a session would be answered with the expiry error right after a
    // successful sign-in.
    m_commands.Handle(cmd::AccountSignIn, [knownUser, refused](const PeerRequest& request) {
        return knownUser(CommandService::RecordData(request), "Member04")
                   ? CommandService::Data(QJsonObject{{QStringLiteral("Text1"), QLatin1String(SessionText)}})
                   : refused;
    });
    m_commands.Script(cmd::FetchRequestText, {CommandService::Data(signingText)});

    // The account's documents; a document's action hands out the signing request.
    const QJsonArray documents{
        documentRecord(1, QLatin1String(DocumentFile), SenderText, QStringLiteral("DEMO-0001"), QStringLiteral("Open")),
        documentRecord(2, QStringLiteral("demo-terms.pdf"), SenderText, QStringLiteral("DEMO-0002"),
                       QStringLiteral("Signed"))};
    // The count is sent as text, "2", and is taken from the array, so it follows when documents
    // are added.
    m_commands.Script(cmd::CountDocuments, {CommandService::Data(QString::number(documents.size()))});
    m_commands.Script(cmd::QueryDocuments, {CommandService::Data(documents)});
    m_commands.Script(cmd::ItemRequest, {CommandService::Data(signingText)});
    m_commands.Script(cmd::ExportDocument, {CommandService::ExportBytes(Document())});
    m_commands.Script(cmd::ExportOriginal, {CommandService::ExportBytes(Document())});
    // The document list page's entries are taken.
    m_commands.Script(cmd::SendEntry, {CommandService::Data(true)});

    // The signing-request form: persons to choose from, a new person comes
    // back with an identifier, an upload is taken as a two-page document,
    // every page previews alike, and a request is accepted.
    m_commands.Script(cmd::QueryPersons,
                      {CommandService::Data(QJsonArray{
                          personRecord(11, QStringLiteral("Jane Example"), QStringLiteral("jane@example.org"),
                                       QStringLiteral("+1 555 0101")),
                          personRecord(12, QStringLiteral("John Example"), QStringLiteral("john@example.org"),
                                       QStringLiteral("+1 555 0102")),
                          personRecord(13, QStringLiteral("Alex Sample"), QStringLiteral("alex@example.org"),
                                       QStringLiteral("+1 555 0103"))})});
    // Sends the person back as received, with Member02 set or replaced. 99 stays clear of the
    // listed persons 11 to 13, but every created person gets this same number.
    m_commands.Handle(cmd::CreatePerson, [](const PeerRequest& request) {
        QJsonObject person = CommandService::RecordData(request);
        person.insert(QStringLiteral("Member02"), 99);
        return CommandService::Data(person);
    });
    // Looks at the file name alone and returns it; the page count, Member14, is 2 whatever was
    // uploaded.
    m_commands.Handle(cmd::UploadDocument, [](const PeerRequest& request) {
        const QString name = CommandService::RecordData(request).value(QStringLiteral("Member08")).toString();
        return CommandService::Data(QJsonObject{{QStringLiteral("Member01"), 5},
                                                {QStringLiteral("Member08"), name},
                                                {QStringLiteral("Member14"), 2}});
    });
    // The image is drawn once, here, and the same bytes answer each request for a page.
    m_commands.Script(cmd::PageImage, {CommandService::Base64Data(pagePreview())});
    m_commands.Script(cmd::SendSigningRequest, {CommandService::Data(QString(cmd::SigningRequestAccepted))});
}

namespace {

// The device's certificate as the registration hands it out: the PKCS#12
// file (kept without a password) sealed anew under a fresh password, and
// that password encrypted for the request as the services do it (AES-256-CBC
// under SHA-256 of the request's identifier, the key's first 16 bytes as the
// IV). Nothing when the file cannot be read or sealed.
struct IssuedCertificate
{
    // Both members are raw bytes; applyService2 encodes them as Base64 for the answer.
    QByteArray Pkcs12;
    QByteArray SealedPassword;
};

// Opens the file, packs key and certificate again under a random password and encrypts that
// password with a key the requester can work out from its identifier. The first step that fails
// ends it with nothing, and the owning pointers release what was created. Two calls give different
// results because the password is new each time.
std::optional<IssuedCertificate> reissue(const QByteArray& pkcs12, const QString& identifier)
{
    const auto* cursor = reinterpret_cast<const unsigned char*>(pkcs12.constData());
    const std::unique_ptr<PKCS12, decltype(&PKCS12_free)> read(d2i_PKCS12(nullptr, &cursor, pkcs12.size()), PKCS12_free);
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    // The null at the end leaves any further certificates of the file aside, so the new file holds
    // the device's key and its certificate alone.
    if (!read || PKCS12_parse(read.get(), "", &key, &certificate, nullptr) != 1)
        return std::nullopt;
    // PKCS12_parse gives both objects to the caller, so they are put into owners before the next
    // return can happen.
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> ownedKey(key, EVP_PKEY_free);
    const std::unique_ptr<X509, decltype(&X509_free)> ownedCertificate(certificate, X509_free);

    unsigned char random[16];
    if (RAND_bytes(random, sizeof random) != 1)
        return std::nullopt;
    // As hexadecimal text the 16 random bytes become 32 characters without a zero byte.
    // PKCS12_create reads the password as a zero-terminated string, so raw bytes could be cut
    // short.
    const QByteArray password = QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex();
    char friendly[] = "Penmark demo device";
    // The zeros select the library's default algorithms and iteration counts. Key and certificate
    // are read here and still belong to the owners above.
    const std::unique_ptr<PKCS12, decltype(&PKCS12_free)> sealed(
        PKCS12_create(password.constData(), friendly, key, certificate, nullptr, 0, 0, 0, 0, 0), PKCS12_free);
    // With a null output i2d_PKCS12 reports just the length; the array is then sized and the
    // second call fills it.
    const int size = sealed ? i2d_PKCS12(sealed.get(), nullptr) : 0;
    if (size <= 0)
        return std::nullopt;
    IssuedCertificate issued;
    issued.Pkcs12.resize(size);
    // A separate pointer, because i2d_PKCS12 moves it past the bytes it writes.
    auto* out = reinterpret_cast<unsigned char*>(issued.Pkcs12.data());
    i2d_PKCS12(sealed.get(), &out);

    // SHA-256 gives 32 bytes, exactly an AES-256 key. The same pointer serves as the IV below, of
    // which CBC reads the first 16 bytes.
    const QByteArray aesKey = QCryptographicHash::hash(identifier.toUtf8(), QCryptographicHash::Sha256);
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    // Padding adds 1 to 16 bytes. The password's 32 characters fill two blocks exactly, so a whole
    // block is added and the result is 48 bytes.
    QByteArray cipher(password.size() + 16, Qt::Uninitialized);
    // EVP_EncryptUpdate reports the bytes of the complete blocks, 32 here, and EVP_EncryptFinal_ex
    // writes the padded block behind them, 16 more. The final length is the sum of both.
    int written = 0;
    int last = 0;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(aesKey.constData());
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, keyBytes, keyBytes) != 1
        || EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char*>(cipher.data()), &written,
                             reinterpret_cast<const unsigned char*>(password.constData()), int(password.size()))
               != 1
        || EVP_EncryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(cipher.data()) + written, &last) != 1)
        return std::nullopt;
    cipher.truncate(written + last);
    issued.SealedPassword = cipher;
    return issued;
}

} // namespace

// Service 2: the registration hands the demo device's own certificate back
// (sealed anew, see reissue) and confirms it; the status check knows the
// device.
void DemoServices::applyService2(LocalPeer& peer)
{
    // The counterparts of action and result for service 2, which has its own namespaces and
    // contract name.
    const auto action2 = [](QLatin1String operation) {
        return deployment::SoapAction(deployment::Service2Namespace, deployment::Service2ContractName,
                                      deployment::OperationName(operation));
    };
    const auto result2 = [](QLatin1String operation, const QString& content) {
        return SoapAnswers::Result(deployment::OperationName(operation), deployment::Service2Namespace, content,
                                   deployment::Service2ContractNamespace);
    };
    // An empty action stands for the operations that have no route of their own below, so they get
    // a readable fault.
    peer.AddRoute({"POST", QLatin1String(Service2Path), QString(),
                   PeerRoute::Scripted({SoapAnswers::Fault(QStringLiteral("s:Client"),
                                                           QStringLiteral("The demo does not offer this operation."))})});
    const QLatin1String certificate("Service2Op02");
    const QLatin1String confirmation("Service2Op03");
    const QLatin1String check("Service2Op05");
    // The path is copied now, so setting it after Apply has no effect on this route. The file
    // itself is opened for each request and can be put in place later.
    const QString file = m_deviceCertificateFile;
    peer.AddRoute({"POST", QLatin1String(Service2Path), action2(certificate), [file, certificate, result2](const PeerRequest&) {
                       QFile p12(file);
                       // No path, a file that cannot be opened and one that cannot be sealed anew
                       // all end in the same fault. The key is derived from the demo's own
                       // registration identifier, not from anything in the request.
                       const std::optional<IssuedCertificate> issued =
                           !file.isEmpty() && p12.open(QIODevice::ReadOnly) ? reissue(p12.readAll(), RegisterIdentifier)
                                                                            : std::nullopt;
                       if (!issued)
                           return SoapAnswers::Fault(QStringLiteral("s:Server"),
                                                     QStringLiteral("The demo has no certificate to hand out."));
                       return result2(certificate, QStringLiteral("<Value150>%1</Value150><Value248>%2</Value248>")
                                                       .arg(QString::fromLatin1(issued->Pkcs12.toBase64()),
                                                            QString::fromLatin1(issued->SealedPassword.toBase64())));
                   }});
    peer.AddRoute({"POST", QLatin1String(Service2Path), action2(confirmation),
                   PeerRoute::Scripted({result2(confirmation,
                                                QStringLiteral("<Value252>demo service data</Value252><Value163>0</Value163>"))})});
    peer.AddRoute({"POST", QLatin1String(Service2Path), action2(check),
                   PeerRoute::Scripted({result2(check, QStringLiteral("true"))})});
}

// Adds all the routes of the demo to the peer. The job and the accepted document are built here,
// once, so later requests get these same contents.
void DemoServices::Apply(LocalPeer& peer)
{
    applyService2(peer);
    using namespace deployment;
    // Any other operation of service 1 is refused in words a person can read.
    peer.AddRoute({"POST", QLatin1String(Service1Path), QString(),
                   m_services.Recording({SoapAnswers::Fault(QStringLiteral("s:Client"),
                                                            QStringLiteral("The demo does not offer this operation."))})});
    const QLatin1String jobFetch("Service1Op02");
    const QLatin1String greeting("Service1Op10");
    const QLatin1String submission("Service1Op01");
    // The job was written as UTF-8 by JobContent and is read back as such; its markup becomes the
    // content of the result element.
    peer.AddRoute({"POST", QLatin1String(Service1Path), action(jobFetch),
                   m_services.Recording({result(jobFetch, QString::fromUtf8(JobContent()))})});
    peer.AddRoute({"POST", QLatin1String(Service1Path), action(greeting),
                   m_services.Recording({result(greeting, QStringLiteral("Welcome to the demo"))})});
    // An accepted submission answers with the document (the demo stamps
    // nothing on the service's side: the document comes back as it went).
    const QString accepted = QStringLiteral("<Document>%1</Document><Value216>true</Value216>")
                                 .arg(QString::fromLatin1(Document().toBase64()));
    peer.AddRoute({"POST", QLatin1String(Service1Path), action(submission),
                   m_services.Recording({result(submission, accepted)})});

    // The upload of a job kept on the device (the items page's run): taken,
    // with the job text sealed for the device's certificate, which the
    // submission of the job's documents that follows sends back.
    const QLatin1String upload("Service1Op03");
    // The handler keeps a pointer to the member, not a copy, so the peer must not answer uploads
    // after this object is gone.
    const ServiceKeys* keys = &m_keys;
    // Reads the call with the services' keys, takes the job's text from Value004 and encrypts it
    // for the certificate the call came with, so that the sender's private key can open it.
    peer.AddRoute({"POST", QLatin1String(Service1Path), action(upload), [keys, upload](const PeerRequest& request) {
                       const ServiceCall call = ServiceRoutes::Read(request.Body, *keys);
                       const QByteArray sealed =
                           sealFor(call.CertificateDer, call.Value(QStringLiteral("arg0/Value004")).value_or(QString()).toUtf8());
                       // An empty result means the certificate could not be read or the text is
                       // too long for its key. Both this and a signature that does not verify are
                       // answered with a fault, and nothing sealed is sent.
                       if (!call.SignatureVerified || sealed.isEmpty())
                           return SoapAnswers::Fault(QStringLiteral("s:Client"),
                                                     QStringLiteral("The demo could not read the job's request."));
                       return result(upload, QStringLiteral("<Value216>true</Value216><SigningItems>%1</SigningItems>")
                                                 .arg(QString::fromLatin1(sealed.toBase64())));
                   }});

    peer.AddRoute(m_endpoint.Route());
    // The log-in road: Basic credentials of the demo user, else 401.
    const QByteArray expected =
        "Basic " + (QByteArray(UserName) + ':' + QByteArray(Password)).toBase64();
    // The endpoint's own route is not added to the peer; its handler is called from the route
    // below, so it is reached after the credentials have matched.
    const PeerRoute accepting = m_loginEndpoint.Route();
    peer.AddRoute({"GET", QLatin1String(LoginEndpointPath), QString(), [expected, accepting](const PeerRequest& request) {
                       // Compares the whole header value, scheme word included, with the one text
                       // built above.
                       if (request.Header("Authorization") == expected)
                           return accepting.Handler(request);
                       // HTTP wants a WWW-Authenticate header with a 401. It tells the client to
                       // ask for a user name and password and to send the request again with them.
                       PeerResponse challenge = PeerResponse::Text(401, "Sign in as the demo user.");
                       challenge.Headers.append(QPair<QByteArray, QByteArray>("WWW-Authenticate", "Basic realm=\"penmark-demo\""));
                       return challenge;
                   }});
    peer.AddRoute(m_commands.Route());
}

} // namespace penmark::peer
