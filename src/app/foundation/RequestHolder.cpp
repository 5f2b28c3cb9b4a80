/*
 * Reads a request text into a RequestDefinition, at once in the constructor or through ReadAsync,
 * which parses on pool threads. Both parse the root, let localRequestFile decide whether a file's
 * content takes its place, and finish in build. The helpers throw on refused input; both entry
 * points catch std::exception, log it and keep its message in m_readFailure. build stores the
 * definition after the elements have been read, so a refused element leaves it at its default.
 */
#include "app/foundation/RequestHolder.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/IFileService.h"
#include "app/foundation/RequestTextReader.h"
#include "deployment/RequestTexts.h"
#include "platform/core/Error.h"
#include "platform/soap/DateTime.h"
#include "platform/ui/DependencyService.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace penmark {

namespace rt = deployment::request;

namespace {

// Free functions have no tr() of their own, so the translation context is named here.
QString tr(const char* text)
{
    return QCoreApplication::translate("RequestHolder", text);
}

// Elements that have no reason to be long: identifiers, kinds, names,
// numbers, dates and flags, then addresses and key parts. A longer text
// refuses the request while it is read; the other texts are bounded by the
// request's size.
constexpr qsizetype MaxNameLength = 1024;
constexpr qsizetype MaxAddressLength = 8192;

} // namespace

// Handed to RequestTextReader as a callback for the request text and for a local file, so both
// obey the same limits. A Title may have 1024 characters, a RequestEndpoint 8192, and Content gets
// -1.
qsizetype RequestHolder::LongestText(QStringView name)
{
    static const QLatin1String names[] = {
        rt::Identifier, rt::Kind, rt::Delay, rt::Flag, rt::Date, rt::FileName, rt::Title,
        rt::DigestAlgorithm, rt::Reference, rt::Source, rt::PageNumber, rt::StampX, rt::StampY,
        rt::StampText, rt::Order, rt::Caption, rt::Signer, rt::Role, rt::ItemReference, rt::StampScale,
    };
    static const QLatin1String addresses[] = {
        rt::KeyPartA, rt::KeyPartB, rt::Service2Address, rt::RequestEndpoint, rt::AddressA, rt::AddressB,
    };
    if (std::find(std::begin(names), std::end(names), name) != std::end(names))
        return MaxNameLength;
    if (std::find(std::begin(addresses), std::end(addresses), name) != std::end(addresses))
        return MaxAddressLength;
    // Stands for no limit of its own; Content, Digest, Data and Note end here.
    return -1;
}

namespace {

// The text of the named child, or nothing when it is absent.
std::optional<QString> textOf(const RequestElement& parent, QLatin1String name)
{
    const RequestElement* child = parent.Child(name);
    if (!child)
        return std::nullopt;
    // An element that is present but empty still yields a text, so callers can tell it from an
    // absent one.
    return child->Text;
}

// Only absence throws; an empty element passes as an empty text.
QString requiredText(const RequestElement& parent, QLatin1String name)
{
    if (auto text = textOf(parent, name))
        return *text;
    throw Error(tr("The element %1 is missing in %2.").arg(name, parent.Name));
}

// The C locale, with group separators refused ("1,000" is no number).
QLocale invariant()
{
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    return locale;
}

std::optional<qint32> parseInt(const QString& text)
{
    bool ok = false;
    // " 42 " gives 42; "4.5" and "2147483648", one above the qint32 range, give nothing.
    const qint32 value = invariant().toInt(text.trimmed(), &ok);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

// Takes just these two words: "1" or "yes" gives nothing, which build turns into false.
std::optional<bool> parseBool(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

// An optional integer of an item: absent gives nothing; present but not an
// integer fails the parse.
std::optional<qint32> itemInt(const RequestElement& item, QLatin1String name)
{
    const std::optional<QString> text = textOf(item, name);
    if (!text)
        return std::nullopt;
    if (auto value = parseInt(*text))
        return value;
    // Stricter than the root's Delay, where build turns an unreadable number into 0: here the
    // whole request is refused.
    throw Error(tr("The element %1 of a signing item is not an integer.").arg(name));
}

// A stamp scale: a decimal number with "." or "," as decimal separator, no
// group separators; nothing when the text is no finite number.
std::optional<double> parseScale(const QString& text)
{
    QString trimmed = text.trimmed();
    bool ok = false;
    double value = invariant().toDouble(trimmed, &ok);
    // The second try serves a decimal comma: "0,75" fails above, then reads as 0.75. "1,000"
    // becomes 1.0, not a thousand, and "1,234.5" stays refused because it holds both signs.
    if (!ok && trimmed.count(QLatin1Char(',')) == 1 && !trimmed.contains(QLatin1Char('.'))) {
        trimmed.replace(QLatin1Char(','), QLatin1Char('.'));
        value = invariant().toDouble(trimmed, &ok);
    }
    // A successful conversion alone does not rule out infinity or NaN, so finiteness is checked as
    // well.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Never refuses the request: a text that neither form can read becomes MinValue.
soap::DateTime parseDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (auto value = soap::DateTime::FromXmlText(trimmed))
        return *value;
    // Fallback for a bare date: "2024-03-05" becomes midnight of that day.
    const QDate date = QDate::fromString(trimmed, Qt::ISODate);
    if (date.isValid())
        return soap::DateTime::FromQDateTime(QDateTime(date, QTime(0, 0)));
    return soap::DateTime::MinValue();
}

QByteArray base64(const QString& text, QLatin1String name)
{
    QByteArray compact = text.toLatin1();
    // Base64 in XML is often wrapped or indented, and the strict decoding below would take that
    // white space for an error.
    compact.removeIf([](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
    auto decoded = QByteArray::fromBase64Encoding(std::move(compact), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw Error(tr("The element %1 is not Base64 text.").arg(name));
    // An empty element gives an empty array that is not null, which keeps it distinct from content
    // that was never set.
    return decoded.decoded.isNull() ? QByteArray("") : decoded.decoded;
}

std::shared_ptr<Service1Record03> readDocument(const RequestElement& element, Service1Record17& request)
{
    auto document = std::make_shared<Service1Record03>();
    // Attached before it is filled; if a later step throws, build's request is dropped together
    // with it.
    request.SetDocument(document);
    document->SetValue019(textOf(element, rt::Title).value_or(QString()));
    const QString description = textOf(element, rt::Description).value_or(QString());
    document->SetValue020(description);
    request.SetValue165(description);
    document->SetFileName(textOf(element, rt::FileName).value_or(QString()));
    // Content and digest are set just when their elements exist, so absence keeps the record's own
    // default. The text fields are set either way, to a null QString when absent.
    if (auto content = textOf(element, rt::Content))
        document->SetContent(base64(*content, rt::Content));
    if (auto digest = textOf(element, rt::Digest))
        document->SetDigest(base64(*digest, rt::Digest));
    document->SetDigestAlgorithm(textOf(element, rt::DigestAlgorithm).value_or(QString()));
    document->SetValue024(textOf(element, rt::Reference).value_or(QString()));
    document->SetValue025(textOf(element, rt::Source).value_or(QString()));
    return document;
}

// Identifier, Caption, Signer, Role and ItemReference must be present. One item that lacks any of
// them refuses the whole request, since nothing between here and the entry points catches the
// error.
std::shared_ptr<Service1Record06> readItem(const RequestElement& element)
{
    auto item = std::make_shared<Service1Record06>();
    item->SetId(requiredText(element, rt::Identifier));
    if (auto page = itemInt(element, rt::PageNumber))
        item->SetPageNumber(*page);
    if (auto x = itemInt(element, rt::StampX))
        item->SetStampX(*x);
    if (auto y = itemInt(element, rt::StampY))
        item->SetStampY(*y);
    // The default replaces an absent element only; an empty one yields zero bytes.
    item->SetValue045(textOf(element, rt::StampText).value_or(QString(rt::DefaultStampText)).toUtf8());
    if (auto order = itemInt(element, rt::Order))
        item->SetValue053(*order);
    item->SetValue034(requiredText(element, rt::Caption));
    item->SetValue039(requiredText(element, rt::Signer));
    item->SetValue035(requiredText(element, rt::Role));
    item->SetValue058(requiredText(element, rt::ItemReference));
    item->SetValue036(textOf(element, rt::Note).value_or(QString()));
    // Lenient, unlike the integers above: an absent, unreadable, zero or negative scale keeps the
    // record's default.
    if (auto scale = parseScale(textOf(element, rt::StampScale).value_or(QString(""))); scale && *scale > 0)
        item->SetStampScale(float(*scale));
    // From here on the values are fixed and the same for every item; the request cannot change
    // them.
    item->SetValue040(QString(rt::ItemMarkerText));
    item->SetValue041(QStringLiteral(""));
    item->SetValue037(true);
    item->SetValue042(2);
    item->SetValue043(true);
    return item;
}

// The element tree of a request text; only a request's root is taken.
RequestElement readRequest(const QString& requestText)
{
    RequestElement root = RequestTextReader::Read(requestText, {}, RequestHolder::LongestText);
    // Most elements are optional, so without this check a foreign XML text could pass as a nearly
    // empty request.
    if (root.Name != rt::RootElement)
        throw Error(tr("The request's root element is not %1.").arg(rt::RootElement));
    return root;
}

// A local-file request names the file that holds its definition: the bytes
// of that file (a plain UTF-8 XML text in the files folder, read only through
// the confined file service), or nothing for every other request.
std::optional<QByteArray> localRequestFile(const RequestElement& root)
{
    const RequestElement* document = root.Child(rt::DocumentElement);
    // The kind is trimmed for this comparison, though build stores it as written. A request of
    // this kind without a document element is read like any other.
    if (!document || textOf(root, rt::Kind).value_or(QString()).trimmed() != rt::LocalFileKind)
        return std::nullopt;
    const QString fileName = textOf(*document, rt::FileName).value_or(QString());
    const auto files = ui::DependencyService::Get<IFileService>();
    if (!files)
        throw Error(tr("No file service is registered to read the local request."));
    // Asked before the file is opened, so a refused name gets its own message instead of the one
    // for an unreadable file.
    if (!files->GetFullPath(fileName))
        throw Error(tr("The local request file name is not accepted."));
    const std::optional<QByteArray> bytes = files->OpenStream(fileName, 0);
    if (!bytes)
        throw Error(tr("The local request file cannot be read."));
    return bytes;
}

RequestElement readLocalRequest(const QByteArray& xml)
{
    // Takes the file's bytes through Parse, where readRequest gives its text to Read; the root
    // name rule is the same.
    RequestElement local = RequestTextReader::Parse(xml, {}, RequestHolder::LongestText);
    if (local.Name != rt::RootElement)
        throw Error(tr("The local request's root element is not %1.").arg(rt::RootElement));
    return local;
}

// Awaiting it runs `work` on a thread of the global pool; the awaiting
// coroutine (on a thread with an event loop) always resumes from that
// thread's event loop, with the result or the failure. A coroutine that is
// destroyed meanwhile is not resumed; the work runs to its end regardless.
class OnWorker
{
public:
    explicit OnWorker(std::function<RequestElement()> work)
        : m_work(std::move(work))
    {
    }

    // Suspends every time, so the parse cannot run on the awaiting thread.
    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        // Made on the waiting thread; another thread may only post to it.
        auto relay = std::shared_ptr<QObject>(new QObject, [](QObject* object) { object->deleteLater(); });
        // Only this awaiter, which lives in the waiting coroutine, holds the
        // token; both are destroyed and checked on the waiting thread.
        std::weak_ptr<const bool> waiter = m_waiting;
        // The job captures its own copies of the work and the outcome, never `this`: the
        // coroutine, and this awaiter with it, may be destroyed while the job runs.
        QThreadPool::globalInstance()->start([work = m_work, outcome = m_outcome, relay, waiter, waiting] {
            try {
                outcome->element.emplace(work());
            } catch (...) {
                // An exception must not leave a pool thread's function; it is kept here and thrown
                // again in await_resume.
                outcome->failure = std::current_exception();
            }
            // Posted after the outcome is stored, so the resumed coroutine finds it complete. The
            // job still holds the relay at this point, so the relay's deferred delete is queued
            // behind this call and cannot cancel it.
            QMetaObject::invokeMethod(relay.get(), [waiter, waiting] {
                if (!waiter.expired())
                    waiting.resume();
            }, Qt::QueuedConnection);
        });
    }

    // Moves the element out, so one OnWorker serves one co_await.
    RequestElement await_resume()
    {
        if (m_outcome->failure)
            std::rethrow_exception(m_outcome->failure);
        return std::move(*m_outcome->element);
    }

private:
    // Once the job has ended, one of the two is set: the element on success, the failure
    // otherwise. Shared with the job, so it outlives a destroyed awaiter.
    struct Outcome
    {
        std::optional<RequestElement> element;
        std::exception_ptr failure;
    };

    std::function<RequestElement()> m_work;
    std::shared_ptr<Outcome> m_outcome = std::make_shared<Outcome>();
    // Its value is never read; only its lifetime counts, observed through the weak pointer.
    std::shared_ptr<const bool> m_waiting = std::make_shared<const bool>(true);
};

} // namespace

RequestHolder::RequestHolder(const std::optional<QString>& requestText)
{
    // Having no text is no failure: the definition stays at its default and m_readFailure is not
    // set.
    if (!requestText || requestText->isEmpty())
        return;
    try {
        RequestElement root = readRequest(*requestText);
        // The file's tree replaces the first root whole, so no element of the outer request
        // survives. The new root is not passed to localRequestFile again, which keeps the
        // redirection one level deep.
        if (const auto local = localRequestFile(root))
            root = readLocalRequest(*local);
        build(root);
    } catch (const std::exception& error) {
        AppLog::Failure(tr("The request could not be read:"), error);
        m_readFailure = ErrorText(error);
    }
}

// Takes the text by value, because a reference could dangle once the coroutine suspends. Needs a
// running event loop on the calling thread, as OnWorker resumes through it.
QCoro::Task<RequestHolder> RequestHolder::ReadAsync(QString requestText)
{
    RequestHolder holder;
    if (requestText.isEmpty())
        co_return holder;
    try {
        // The awaited objects are named: GCC 12 may destroy a temporary of an
        // awaited expression twice.
        OnWorker reading([text = std::move(requestText)] { return readRequest(text); });
        RequestElement root = co_await reading;
        // Back on the awaiting thread: the service lookup, the file read and build run here, and
        // only the parsing goes to the pool.
        const std::optional<QByteArray> local = localRequestFile(root);
        if (local) {
            OnWorker readingLocal([xml = *local] { return readLocalRequest(xml); });
            root = co_await readingLocal;
        }
        holder.build(root);
    } catch (const std::exception& error) {
        // Also receives what the pool threads threw, since await_resume rethrows it inside this
        // try block.
        AppLog::Failure(tr("The request could not be read:"), error);
        holder.m_readFailure = ErrorText(error);
    }
    co_return holder;
}

// Fills local objects first and assigns m_definition near the end. The order matters: readDocument
// and readItem can throw, and must do so before the holder or the log tag changes.
void RequestHolder::build(const RequestElement& root)
{
    const RequestElement* document = root.Child(rt::DocumentElement);

    RequestDefinition definition;
    // An absent element gives a null QString here, whereas most of the texts set further down fall
    // back to an empty one that is not null.
    definition.SetText1(textOf(root, rt::Identifier).value_or(QString()));
    definition.SetKind(textOf(root, rt::Kind).value_or(QString()));
    definition.SetText3(textOf(root, rt::Data).value_or(QString()));
    definition.SetText4(textOf(root, rt::KeyPartA).value_or(QString()));
    definition.SetText5(textOf(root, rt::KeyPartB).value_or(QString()));
    definition.SetText6(textOf(root, rt::Service2Address).value_or(QString()));
    definition.SetRequestEndpoint(textOf(root, rt::RequestEndpoint).value_or(QString()));
    definition.SetServerConfigText(textOf(root, rt::ServerConfiguration).value_or(QString()));
    // An absent Delay becomes a null text, which parseInt refuses, so it ends as 0 just like
    // "abc".
    definition.SetNumber10(parseInt(textOf(root, rt::Delay).value_or(QString())).value_or(0));
    definition.SetFlag20(parseBool(textOf(root, rt::Flag).value_or(QString())).value_or(false));

    auto request = std::make_shared<Service1Record17>();
    auto addresses = std::make_shared<Service1Record05>();
    addresses->SetValue031(false);
    request->SetValue008(addresses);
    const std::optional<QString> addressA = textOf(root, rt::AddressA);
    const std::optional<QString> addressB = textOf(root, rt::AddressB);
    // The record's address is set only when the element exists; the definition's Text14 and Text15
    // get a fallback instead.
    if (addressA)
        addresses->SetValue028(*addressA);
    if (addressB)
        addresses->SetValue029(*addressB);
    if (auto date = textOf(root, rt::Date))
        request->SetValue009(parseDate(*date));
    if (document)
        readDocument(*document, *request);
    auto items = std::make_shared<soap::RecordList<Service1Record06>>();
    // Set even when the request has no item list, so readers of the request find an empty list,
    // not a null pointer.
    request->SetSigningItems(items);
    if (const RequestElement* list = root.Child(rt::ItemList)) {
        for (const RequestElement& child : list->Children) {
            // Children with other names are skipped, and the items keep their order in the text.
            if (child.Name == rt::Item)
                items->append(readItem(child));
        }
    }
    definition.SetText12(textOf(root, rt::TextA).value_or(QStringLiteral("")));
    definition.SetText13(textOf(root, rt::TextB).value_or(QStringLiteral("")));
    definition.SetText14(addressA.value_or(QStringLiteral("")));
    definition.SetText15(addressB.value_or(QString()));
    definition.SetText16(textOf(root, rt::TextC).value_or(QStringLiteral("")));
    definition.SetText19(textOf(root, rt::TextD).value_or(QStringLiteral("")));
    request->SetValue165(textOf(root, rt::JobText).value_or(QStringLiteral("")));
    definition.SetRequest(request);

    // Copies the pointer, not the request object, so the values set on `request` below still reach
    // the stored definition.
    m_definition = definition;
    // Reached only after all elements were read, so a refused request leaves the previous tag in
    // place.
    AppLog::SetTag(definition.Text1());
    request->SetValue001(definition.Text1());
    auto configuration = std::make_shared<Service1Record04>();
    configuration->SetValue027(definition.ServerConfigText());
    request->SetValue003(configuration);
    request->SetValue007(4);
}

// Writes the definition alone; a read failure is not part of the JSON, so a restored holder
// carries none.
QJsonObject RequestHolder::ToJson() const
{
    return QJsonObject{{QStringLiteral("Definition"), m_definition.ToJson()}};
}

RequestHolder RequestHolder::FromJson(const QJsonObject& object)
{
    RequestHolder holder;
    const QJsonValue definition = object.value(QLatin1String("Definition"));
    // A missing or null definition gives a default holder. Errors from a wrong type or a bad field
    // are not caught here, unlike in the constructor, and reach the caller.
    if (!definition.isNull() && !definition.isUndefined()) {
        if (!definition.isObject())
            json::ThrowWrongType(QStringLiteral("Definition"), "an object");
        holder.m_definition = RequestDefinition::FromJson(definition.toObject());
    }
    return holder;
}

} // namespace penmark
