/*
 * Answers the platform name from an optional override that both methods share; setting nullopt
 * brings back the built-in "Linux".
 */
#include "platform/ui/Device.h"

namespace penmark::ui {

namespace {
std::optional<QString>& platformOverride()
{
    static std::optional<QString> value;
    return value;
}
} // namespace

QString Device::RuntimePlatform()
{
    return platformOverride().value_or(QStringLiteral("Linux"));
}

void Device::SetRuntimePlatformOverride(std::optional<QString> name)
{
    platformOverride() = std::move(name);
}

} // namespace penmark::ui
