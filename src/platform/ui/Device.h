#pragma once

#include <QString>

#include <optional>

namespace penmark::ui {

// The kind of device the application runs on.
enum class Idiom
{
    Unsupported = 0,
    Phone = 1,
    Tablet = 2,
    Desktop = 3,
};

enum class Orientation
{
    // Equal sides, or not measured yet.
    Undetermined,
    Portrait,
    Landscape,
};

// Facts about the running device that pages read.
class Device
{
public:
    // Desktop on this platform, unless a test has set another.
    static penmark::ui::Idiom Idiom();
    // Overrides the idiom (tests); nullopt restores the real one.
    static void SetIdiomOverride(std::optional<penmark::ui::Idiom> idiom);

    // The running platform's name: "Linux" here, unless a test set another.
    static QString RuntimePlatform();
    static void SetRuntimePlatformOverride(std::optional<QString> name);

    // Wider than high is landscape, higher than wide portrait; equal sides
    // and unmeasured sizes (zero or negative) are undetermined.
    static Orientation OrientationFromSize(double width, double height);
};

} // namespace penmark::ui
