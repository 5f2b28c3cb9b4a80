#pragma once

#include "platform/ui/GridLength.h"
#include "platform/ui/StackLayout.h"

#include <QColor>
#include <QMargins>
#include <QString>

class QWidget;

namespace penmark {

// The values the page layouts share by letter (a letter names one value on
// every page) and the small helpers that give widgets their look. Sizes are
// logical pixels. Colours come from Palette.
struct PageStyle
{
    // Font sizes.
    static constexpr double FontSizeA = 16; // message texts, first text of list cells
    static constexpr double FontSizeB = 13; // column captions, second text of entry cells
    static constexpr double FontSizeC = 12; // texts of document cells
    static constexpr double FontSizeD = 14; // buttons of entry cells, cell titles
    static constexpr double FontSizeG = 18; // list titles, the empty-list message, captions above a field, section titles of forms
    static constexpr double FontSizeH = 20; // the root page's header
    static constexpr double FontSizeI = 24; // the root page's information title
    static constexpr double FontSizeJ = 14; // ordinary texts
    static constexpr double FontSizeK = 14; // header and form buttons
    static constexpr double FontSizeS = 13; // the text of a message bar

    // Text alignments: T at the start, U centred (horizontal and vertical forms).
    static constexpr Qt::Alignment AlignTHorizontal = Qt::AlignLeft;
    static constexpr Qt::Alignment AlignTVertical = Qt::AlignTop;
    static constexpr Qt::Alignment AlignUHorizontal = Qt::AlignHCenter;
    static constexpr Qt::Alignment AlignUVertical = Qt::AlignVCenter;

    // Layout options.
    static constexpr ui::LayoutOptions OptionC{ui::LayoutOptions::Alignment::Center, false};
    static constexpr ui::LayoutOptions OptionE{ui::LayoutOptions::Alignment::Fill, true};
    static constexpr ui::LayoutOptions OptionL{ui::LayoutOptions::Alignment::Fill, true};
    static constexpr ui::LayoutOptions OptionN{ui::LayoutOptions::Alignment::Fill, false};
    static constexpr ui::LayoutOptions OptionP{ui::LayoutOptions::Alignment::Start, false};
    static constexpr ui::LayoutOptions OptionQ{ui::LayoutOptions::Alignment::Center, false};
    static constexpr ui::LayoutOptions OptionR{ui::LayoutOptions::Alignment::Start, false};
    static constexpr ui::LayoutOptions OptionV{ui::LayoutOptions::Alignment::Fill, false};

    // Grid lengths.
    static ui::GridLength LengthW1() { return ui::GridLength::Star(1.5); }
    static ui::GridLength LengthW2() { return ui::GridLength::Star(); }
    static ui::GridLength LengthW3() { return ui::GridLength::Star(); }
    static ui::GridLength LengthW4() { return ui::GridLength::Star(); }
    static ui::GridLength LengthW5() { return ui::GridLength::Auto(); }

    // Font size (pixels) and font attributes F (bold) of a widget.
    static void SetFontSize(QWidget* widget, double size);
    static double FontSize(const QWidget* widget);
    static void SetBold(QWidget* widget);

    // Gives `widget` (which must have an object name) style-sheet
    // declarations of its own, not passed on to its children, and lets it
    // paint its background.
    static void SetStyle(QWidget* widget, const QString& declarations);
    static QString Background(const QColor& color);
    static QString TextColor(const QColor& color);
    // Style-sheet box values (left, top, right, bottom).
    static QString Margin(const QMargins& margins);
    static QString Padding(const QMargins& margins);
};

} // namespace penmark
