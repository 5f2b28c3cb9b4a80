/*
 * Turns configuration text into a list of server entries with keyed options and answers lookups on
 * it. The constructor does the whole parse in one forward pass: prolog, root, one readServer call
 * per entry, then the rest of the text. A failure on the way throws out of the constructor, so no
 * half-read configuration comes into being. Later lookups use the stored entries alone, and NameOf
 * runs the same parse just to get a name.
 */
#include "app/foundation/ServerConfiguration.h"

#include "deployment/ServerConfigTexts.h"
#include "platform/core/Error.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace penmark {

namespace sc = deployment::serverconfig;

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ServerConfiguration", text);
}

[[noreturn]] void fail(const QXmlStreamReader& reader, const QString& what)
{
    throw Error(tr("The server configuration is not valid (line %1): %2")
                    .arg(reader.lineNumber())
                    .arg(what));
}

ServiceEntry readServer(QXmlStreamReader& reader)
{
    const QString name = reader.attributes().value(sc::NameAttribute).toString();
    ServiceEntry::OptionList options;
    // Entered on the server's start tag. The call returns false at the matching end tag but also
    // on a parser error, so a partly filled entry can be returned; the constructor's hasError
    // check then throws.
    while (reader.readNextStartElement()) {
        if (reader.name() != sc::OptionElement)
            fail(reader, tr("unexpected element %1").arg(reader.name().toString()));
        if (!reader.attributes().hasAttribute(sc::KeyAttribute))
            fail(reader, tr("an option without a key"));
        // Copied before readElementText moves the reader on, because the attributes belong to the
        // current start tag.
        const QString key = reader.attributes().value(sc::KeyAttribute).toString();
        // Keys are compared with case, and since duplicates throw here, the first match in
        // FindOption is the only one.
        for (const auto& option : options) {
            if (option.first == key)
                fail(reader, tr("the option %1 appears twice").arg(key));
        }
        // Leaves the reader on the option's end tag, ready for the next sibling. An empty option
        // gives an empty value; a nested element is an error.
        const QString value = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (reader.hasError())
            fail(reader, reader.errorString());
        options.append({key, value});
    }
    return ServiceEntry(name, std::move(options));
}

} // namespace

ServiceEntry::ServiceEntry(QString name, OptionList options)
    : m_name(std::move(name)), m_options(std::move(options))
{
}

QString ServiceEntry::Option(const QString& key) const
{
    // An option that is present but empty is returned as an empty string; only a missing key
    // throws.
    if (auto value = FindOption(key))
        return *value;
    throw Error(tr("The server configuration has no option %1.").arg(key));
}

std::optional<QString> ServiceEntry::FindOption(const QString& key) const
{
    for (const auto& option : m_options) {
        if (option.first == key)
            return option.second;
    }
    return std::nullopt;
}

// A missing text selects the default configuration, whereas an empty or blank one gives a
// configuration without entries.
ServerConfiguration::ServerConfiguration(const std::optional<QString>& text)
    : m_text(text ? *text : QString(sc::DefaultConfigurationText))
{
    if (m_text.trimmed().isEmpty())
        return;
    QXmlStreamReader reader(m_text);
    // A document type declaration is refused outright, so nothing can declare
    // an entity: a reference other than the predefined ones and character
    // references is an error of the reader.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.tokenType() == QXmlStreamReader::DTD)
            fail(reader, tr("document type declarations are not accepted"));
        // Stops on the first start tag without going further, because the entry loop has to begin
        // from inside the root.
        if (reader.isStartElement())
            break;
    }
    if (reader.hasError())
        fail(reader, reader.errorString());
    if (!reader.isStartElement() || reader.name() != sc::RootElement)
        fail(reader, tr("the root element is not %1").arg(sc::RootElement));
    while (reader.readNextStartElement()) {
        if (reader.name() != sc::ServerElement)
            fail(reader, tr("unexpected element %1").arg(reader.name().toString()));
        m_entries.append(readServer(reader));
    }
    if (reader.hasError())
        fail(reader, reader.errorString());
    // The entry loop stops at the root's end tag, so what follows it, such as a trailing comment,
    // has not been read until here.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement())
            fail(reader, tr("content after the root element"));
    }
    if (reader.hasError() && reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        fail(reader, reader.errorString());
}

const ServiceEntry& ServerConfiguration::At(int index) const
{
    if (index < 0 || index >= m_entries.size())
        throw Error(tr("The server configuration has no server entry %1.").arg(index));
    return m_entries.at(index);
}

Certificate ServerConfiguration::ServerCertificate() const
{
    QString value = At(0).Option(sc::ServerCertificate);
    // The strict decoding below fails on white space, so line breaks and indentation in the
    // option's text have to go first.
    value.remove(QRegularExpression(QStringLiteral("\\s")));
    const auto decoded =
        QByteArray::fromBase64Encoding(value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        throw Error(tr("The server certificate of the configuration is not Base64 text."));
    return Certificate::FromDer(decoded.decoded);
}

QString ServerConfiguration::NameOf(const QString& text)
{
    // Trimming serves only this test: a plain name comes back unchanged, with its surrounding
    // spaces.
    if (!text.trimmed().startsWith(QLatin1Char('<')))
        return text;
    try {
        const ServerConfiguration configuration(text);
        return configuration.IsEmpty() ? QString() : configuration.At(0).Name();
    } catch (const Error&) {
        // A text that looks like XML but cannot be read gives an empty name, so the caller gets no
        // exception for it.
        return {};
    }
}

} // namespace penmark
