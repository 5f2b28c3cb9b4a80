#pragma once

#include <QString>

#include <optional>

namespace penmark::ui {

// Facts about the running device that pages read.
class Device
{
public:
    // The running platform's name: "Linux" here, unless a test set another.
    static QString RuntimePlatform();
    static void SetRuntimePlatformOverride(std::optional<QString> name);
};

} // namespace penmark::ui
