#pragma once

#include <QString>

class QWidget;

namespace penmark::SigningStyle {

// The application theme's styles that the signing pages and the capture page
// take, by their role on these pages (the values are the theme's keys).
inline const QString CardStyle = QStringLiteral("PanelFrameStyle");
inline const QString TitleLabelStyle = QStringLiteral("TitleLabelStyle");
inline const QString SubtitleLabelStyle = QStringLiteral("TitleLabelPlainStyle");
inline const QString CaptionLabelStyle = QStringLiteral("AccentLabelStyle");
inline const QString ValueLabelStyle = QStringLiteral("BodyLabelStyle");
inline const QString AcceptLabelStyle = QStringLiteral("CaptionLabelStyle");
inline const QString OutlineButtonStyle = QStringLiteral("OutlineButtonStyle");
inline const QString OutlineButtonAltStyle = QStringLiteral("OutlineButtonAltStyle");
inline const QString CancelButtonStyle = QStringLiteral("NarrowOutlineButtonStyle");
inline const QString CertificateCancelButtonStyle = QStringLiteral("CaptureOutlineButtonStyle");
inline const QString ClearButtonStyle = QStringLiteral("TallOutlineButtonStyle");
inline const QString DoneButtonStyle = QStringLiteral("TallFilledButtonStyle");
inline const QString CertificateButtonStyle = QStringLiteral("FilledButtonStyle");
inline const QString SignButtonStyle = QStringLiteral("StateButtonStyle");

// Every key above.
QStringList Keys();

// Gives `widget` the theme's style `key` (through the running application's
// resources; nothing without an application or theme). Place the widget in
// its parent's layout first. A frame (ui::Frame) takes the theme's frame
// styles, and their width and height become requests, so a card shrinks on
// a page narrower than it. A label that wraps keeps the full width of its
// row (only the style's vertical placement applies).
void Apply(QWidget* widget, const QString& key);

// The dynamic property that names a widget's class in its page's own style
// sheet (selectors of the form *[class="SeparatorClass"]).
inline constexpr const char* ClassProperty = "class";
void SetClass(QWidget* widget, const QString& styleClass);

// A separator line of class SeparatorClass (its look is in the page's sheet).
QWidget* Separator();

} // namespace penmark::SigningStyle
