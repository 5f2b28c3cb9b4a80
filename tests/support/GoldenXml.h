#pragma once

#include "platform/soap/DataContract.h"
#include "platform/soap/DataContractXml.h"

#include <QRegularExpression>
#include <QString>

#include <string>

namespace penmark::test {

// Golden texts are indented for reading; the writer writes no whitespace
// between elements.
inline std::string CompactXml(const char* xml)
{
    static const QRegularExpression between(QStringLiteral(">\\s+<"));
    return QString::fromUtf8(xml).trimmed().replace(between, QStringLiteral("><")).toStdString();
}

inline std::string ToXmlText(const soap::DataContract& record)
{
    return soap::DataContractXml::ToXml(record).toStdString();
}

} // namespace penmark::test
