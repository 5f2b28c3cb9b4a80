#pragma once

#include "app/state/AppConfig.h"

#include <QString>

namespace penmark {

// Reads the configuration record from its stored text: Base64 of UTF-8 XML
// whose root is the request definition's root element, with the first eight
// text elements of a request definition as children.
class AppConfigReader
{
public:
    // Throws penmark::Error for bad Base64, bad XML, another root element or a
    // missing element. The message never carries the text.
    static AppConfig Read(const QString& base64Text);
};

} // namespace penmark
