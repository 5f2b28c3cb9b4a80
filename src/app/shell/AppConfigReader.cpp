/*
 * Turns the stored Base64 text into a configuration record in three steps: decode, collect the
 * text of each child of the root, then copy the eight required ones into the record. Nothing is
 * returned until all steps succeed, so a caller never gets a half-filled record. Children that are
 * not required are read and ignored.
 */
#include "app/shell/AppConfigReader.h"

#include "app/foundation/SafeXmlReader.h"
#include "deployment/RequestTexts.h"
#include "platform/core/Error.h"

#include <QByteArray>
#include <QHash>

#include <array>

namespace penmark {

namespace {

namespace names = deployment::request;

// The children that give Value1 to Value8, in this order.
const std::array<QLatin1String, 8> valueElements{
    names::Identifier, names::Kind, names::Data, names::KeyPartA,
    names::KeyPartB, names::Service2Address, names::RequestEndpoint, names::ServerConfiguration,
};

} // namespace

AppConfig AppConfigReader::Read(const QString& base64Text)
{
    // Without the abort option Qt skips characters outside the Base64 alphabet, and damaged text
    // would decode to other bytes unnoticed.
    const auto decoded = QByteArray::fromBase64Encoding(base64Text.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw Error(QStringLiteral("The configuration is not valid Base64 text."));

    // The reader refuses anything but one well-formed document with a root.
    QHash<QString, QString> texts;
    SafeXmlReader reader(*decoded, SafeXmlReader::Limits{});
    for (auto type = reader.ReadNext(); type != QXmlStreamReader::EndDocument; type = reader.ReadNext()) {
        if (type != QXmlStreamReader::StartElement)
            continue;
        if (reader.Depth() == 1) {
            if (reader.Reader().name() != names::RootElement)
                throw Error(QStringLiteral("The configuration's root element is not %1.").arg(names::RootElement));
        } else if (reader.Depth() == 2) {
            // The element's text, that of its children included.
            const QString name = reader.Reader().name().toString();
            QString text;
            // Depth is already lowered when an end element is reported. In
            // <root><a><b/></a></root> the end of b leaves 2 and the loop goes on; the end of a
            // leaves 1 and stops it.
            for (type = reader.ReadNext(); type != QXmlStreamReader::EndElement || reader.Depth() > 1;
                 type = reader.ReadNext()) {
                if (type == QXmlStreamReader::Characters)
                    text += reader.Reader().text();
            }
            // The first of several elements with the same name wins.
            if (!texts.contains(name))
                texts.insert(name, text);
        }
    }

    AppConfig config;
    // Paired with valueElements by index, so the two lists must keep the same order and length.
    QString* values[] = {&config.Value1, &config.Value2, &config.Value3, &config.Value4,
                         &config.Value5, &config.Value6, &config.Value7, &config.Value8};
    for (std::size_t i = 0; i < valueElements.size(); ++i) {
        const auto found = texts.constFind(valueElements.at(i));
        if (found == texts.constEnd())
            throw Error(QStringLiteral("The configuration lacks the element %1.").arg(valueElements.at(i)));
        *values[i] = *found;
    }
    return config;
}

} // namespace penmark
