#pragma once

#include <QColor>

#include <algorithm>
#include <cmath>

namespace penmark {

// The colours the pages name by role: one fixed colour per role for the
// whole application. Text on PanelColor, HighlightColor, SecondaryColor,
// AccentColor and EntryActionColor backgrounds is SurfaceColor; text on
// SurfaceColor, SectionColor, EntryColor, HeaderColor and NormalColor
// backgrounds is InkColor (TextOn). Every such pair has a contrast of at
// least MinimumContrast.
struct Palette
{
    // The least contrast ratio between a text and its background.
    static constexpr double MinimumContrast = 4.5;

    // Titles and accents on light backgrounds; also a section background.
    static inline const QColor AccentColor{0x07, 0x5E, 0x68};
    // Secondary texts in list cells.
    static inline const QColor CaptionColor{0x5F, 0x6B, 0x70};
    // The action of an entry field (its button).
    static inline const QColor EntryActionColor{0x08, 0x7E, 0x8B};
    // The background of entry fields.
    static inline const QColor EntryColor{0xF4, 0xF6, 0xF7};
    // Column headers of lists.
    static inline const QColor HeaderColor{0xDD, 0xE6, 0xE8};
    // Action buttons and the selected tab.
    static inline const QColor HighlightColor{0x08, 0x72, 0x7E};
    // Ordinary label text.
    static inline const QColor InkColor{0x21, 0x21, 0x21};
    // The frame around the sign-in fields.
    static inline const QColor LoginBorderColor{0x9E, 0xAE, 0xB2};
    // Tabs that are not selected.
    static inline const QColor NormalColor{0xB8, 0xC6, 0xCA};
    // The background of the root page's content.
    static inline const QColor PanelColor{0x1B, 0x4B, 0x52};
    // Cancelling and closing buttons.
    static inline const QColor SecondaryColor{0x8A, 0x3B, 0x3B};
    // The background of form sections.
    static inline const QColor SectionColor{0xEE, 0xF2, 0xF3};
    // Cell backgrounds and the text of filled buttons.
    static inline const QColor SurfaceColor{0xFF, 0xFF, 0xFF};

    // The text colour for `background`: SurfaceColor or InkColor, whichever
    // stands out more.
    static QColor TextOn(const QColor& background)
    {
        return Contrast(background, SurfaceColor) >= Contrast(background, InkColor) ? SurfaceColor : InkColor;
    }

    // The contrast ratio of two opaque colours, from 1 (the same) to 21
    // (black and white), by their relative luminance in sRGB.
    static double Contrast(const QColor& a, const QColor& b)
    {
        const double la = Luminance(a);
        const double lb = Luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }

    static double Luminance(const QColor& color)
    {
        const auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
    }
};

} // namespace penmark
