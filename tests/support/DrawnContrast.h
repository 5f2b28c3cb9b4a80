#pragma once

#include "app/pages/Palette.h"

#include <QAbstractButton>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <algorithm>

namespace penmark::test {

// How far the text of `widget` stands out from its background as the
// window draws it: the colour that covers most of the widget is its
// background, the one that differs most from that is its text.
inline double DrawnTextContrast(QWidget* widget)
{
    QWidget* window = widget->window();
    const QImage image = window->grab(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()))
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, Palette::Contrast(QColor(background), QColor(it.key())));
    return best;
}

// The labels and buttons inside `root` that show a text to a person now:
// visible, enabled, with a text, and wholly in view.
inline QList<QWidget*> ShownTexts(QWidget* root)
{
    QList<QWidget*> shown;
    for (QWidget* each : root->findChildren<QWidget*>()) {
        const auto* button = qobject_cast<QAbstractButton*>(each);
        const auto* label = qobject_cast<QLabel*>(each);
        const QString text = button ? button->text() : label ? label->text() : QString();
        if (text.trimmed().isEmpty() || !each->isVisible() || !each->isEnabled() || each->width() < 4 ||
            each->height() < 4 || !each->visibleRegion().boundingRect().contains(each->rect()))
            continue;
        shown.append(each);
    }
    return shown;
}

// A widget's text, for a failure message.
inline std::string TextOf(const QWidget* widget)
{
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    const auto* label = qobject_cast<const QLabel*>(widget);
    return (widget->objectName() + QStringLiteral(" \"") + (button ? button->text() : label ? label->text() : QString()) +
            QLatin1Char('"'))
        .toStdString();
}

} // namespace penmark::test
