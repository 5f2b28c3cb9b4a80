#pragma once

#include "app/foundation/Certificate.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace penmark {

// One server of a server configuration: its name and its options (key to
// text value, in the order the configuration text lists them).
class ServiceEntry
{
public:
    using OptionList = QList<std::pair<QString, QString>>;

    ServiceEntry() = default;
    ServiceEntry(QString name, OptionList options);

    const QString& Name() const { return m_name; }
    const OptionList& Options() const { return m_options; }

    // The value under the key; throws penmark::Error naming the key when the
    // server has no such option.
    QString Option(const QString& key) const;
    // The value under the key, or nothing.
    std::optional<QString> FindOption(const QString& key) const;
    bool HasOption(const QString& key) const { return FindOption(key).has_value(); }

private:
    QString m_name;
    OptionList m_options;
};

// A server configuration text parsed into its server entries (see
// deployment/ServerConfigTexts.h for the form). Only the first entry is used
// for service calls.
class ServerConfiguration
{
public:
    // No text (nullopt) gives the built-in default configuration. An empty or
    // blank text gives a configuration without entries. A text that is not a
    // well-formed configuration throws penmark::Error (the message never
    // carries the text itself).
    explicit ServerConfiguration(const std::optional<QString>& text = std::nullopt);

    int Count() const { return int(m_entries.size()); }
    bool IsEmpty() const { return m_entries.isEmpty(); }
    const QList<ServiceEntry>& Entries() const { return m_entries; }
    // The entry at the index; throws penmark::Error when there is none.
    const ServiceEntry& At(int index) const;
    const ServiceEntry& operator[](int index) const { return At(index); }

    // The server certificate: the Base64 (DER) value of the first entry's
    // server-certificate option. Throws penmark::Error when there is no
    // entry, no such option, or the value is not a certificate.
    Certificate ServerCertificate() const;

    // The text the configuration was made from (the default text for none).
    const QString& Text() const { return m_text; }

    // What a person sees for a text that names a server: the first server's
    // name when the text is a configuration; a text that is not markup (a
    // plain title) as it stands; otherwise, and for a configuration without
    // servers, nothing. Never the markup itself.
    static QString NameOf(const QString& text);

private:
    QString m_text;
    QList<ServiceEntry> m_entries;
};

} // namespace penmark
