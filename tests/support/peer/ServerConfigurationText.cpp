/*
 * Writes the configuration with an XML stream writer, taking element and attribute names from the
 * deployment code's constants instead of spelling them again.
 */
#include "peer/ServerConfigurationText.h"

#include "deployment/ServerConfigTexts.h"

#include <QXmlStreamWriter>

namespace penmark::peer {

namespace sc = deployment::serverconfig;

QString ServerConfigurationText(const QString& serverName, const QList<std::pair<QString, QString>>& options)
{
    QString text;
    QXmlStreamWriter xml(&text);
    xml.writeStartElement(QString(sc::RootElement));
    xml.writeStartElement(QString(sc::ServerElement));
    xml.writeAttribute(QString(sc::NameAttribute), serverName);
    for (const auto& [key, value] : options) {
        xml.writeStartElement(QString(sc::OptionElement));
        xml.writeAttribute(QString(sc::KeyAttribute), key);
        // The writer escapes special characters, so the value a&b is written as a&amp;b.
        xml.writeCharacters(value);
        xml.writeEndElement();
    }
    // Closes the server entry, then the root. The text has no XML declaration, since
    // writeStartDocument is not called.
    xml.writeEndElement();
    xml.writeEndElement();
    return text;
}

} // namespace penmark::peer
