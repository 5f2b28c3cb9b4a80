#pragma once

#include <QString>

namespace penmark {

// The configuration record kept in the application's persisted properties:
// the first eight texts of a request definition, by the same element names.
// Null texts until loaded.
struct AppConfig
{
    QString Value1;
    QString Value2;
    QString Value3;
    QString Value4;
    QString Value5;
    QString Value6;
    QString Value7;
    QString Value8;

    bool operator==(const AppConfig&) const = default;
};

} // namespace penmark
