#include "app/shell/AppConfigReader.h"

#include "deployment/RequestTexts.h"
#include "platform/core/Error.h"

#include <QByteArray>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>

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
    const auto decoded = QByteArray::fromBase64Encoding(base64Text.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw Error(QStringLiteral("The configuration is not valid Base64 text."));

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString xml = utf8.decode(*decoded);
    if (utf8.hasError())
        throw Error(QStringLiteral("The configuration is not UTF-8 text."));

    QXmlStreamReader reader(xml);
    QHash<QString, QString> texts;
    bool rootSeen = false;
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            if (depth == 1) {
                if (reader.name() != names::RootElement)
                    throw Error(QStringLiteral("The configuration's root element is not %1.").arg(names::RootElement));
                rootSeen = true;
            } else if (depth == 2) {
                const QString name = reader.name().toString();
                const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;
                if (!texts.contains(name))
                    texts.insert(name, text);
            }
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    if (reader.hasError())
        throw Error(QStringLiteral("The configuration is not well-formed XML: %1").arg(reader.errorString()));
    if (!rootSeen)
        throw Error(QStringLiteral("The configuration has no root element."));

    AppConfig config;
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
