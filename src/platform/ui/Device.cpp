#include "platform/ui/Device.h"

namespace penmark::ui {

namespace {
std::optional<Idiom>& idiomOverride()
{
    static std::optional<Idiom> value;
    return value;
}

std::optional<QString>& platformOverride()
{
    static std::optional<QString> value;
    return value;
}
} // namespace

penmark::ui::Idiom Device::Idiom()
{
    return idiomOverride().value_or(penmark::ui::Idiom::Desktop);
}

void Device::SetIdiomOverride(std::optional<penmark::ui::Idiom> idiom)
{
    idiomOverride() = idiom;
}

QString Device::RuntimePlatform()
{
    return platformOverride().value_or(QStringLiteral("Linux"));
}

void Device::SetRuntimePlatformOverride(std::optional<QString> name)
{
    platformOverride() = std::move(name);
}

Orientation Device::OrientationFromSize(double width, double height)
{
    if (width <= 0 || height <= 0 || width == height)
        return Orientation::Undetermined;
    return width > height ? Orientation::Landscape : Orientation::Portrait;
}

} // namespace penmark::ui
