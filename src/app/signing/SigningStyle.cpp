/*
 * Styles the widgets of the signing pages from the running application's theme, then settles what
 * the style alone leaves open: how a wrapping label is aligned and how a frame is sized. Apply
 * does both for one key. SetClass and Separator serve the other route, where a page's own sheet
 * finds widgets by a property.
 */
#include "app/signing/SigningStyle.h"

#include "platform/ui/Application.h"
#include "platform/ui/Frame.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QStringList>
#include <QWidget>

namespace penmark::SigningStyle {

// The list is kept by hand, so a key added to the header has to be added here too.
QStringList Keys()
{
    return {CardStyle,          TitleLabelStyle,       SubtitleLabelStyle, CaptionLabelStyle,
            ValueLabelStyle,    AcceptLabelStyle,      OutlineButtonStyle, OutlineButtonAltStyle,
            CancelButtonStyle,  CertificateCancelButtonStyle, ClearButtonStyle, DoneButtonStyle,
            CertificateButtonStyle, SignButtonStyle};
}

void Apply(QWidget* widget, const QString& key)
{
    ui::Application* app = ui::Application::Current();
    if (!widget || !app)
        return;
    const ui::ResourceDictionary& resources = app->Resources();
    resources.Apply(widget, key);
    // A label that wraps takes the row's width: placed at its own width it
    // would wrap narrower than the row measured it and lose its last lines.
    auto* label = qobject_cast<QLabel*>(widget);
    QLayout* parentLayout = widget->parentWidget() ? widget->parentWidget()->layout() : nullptr;
    if (label && label->wordWrap() && parentLayout) {
        for (int index = 0; index < parentLayout->count(); ++index) {
            QLayoutItem* item = parentLayout->itemAt(index);
            // Dropping the horizontal bits lets the label fill its cell: AlignLeft with AlignTop
            // becomes AlignTop.
            if (item->widget() == widget)
                parentLayout->setAlignment(widget, item->alignment() & Qt::AlignVertical_Mask);
        }
    }
    if (auto* frame = qobject_cast<ui::Frame*>(widget)) {
        // The theme's frame styles name the plain frame class; a card is a
        // frame too.
        const QString selector = QStringLiteral(".%1[").arg(QString::fromLatin1(frame->metaObject()->className())
                                                               .replace(QLatin1String("::"), QLatin1String("--")));
        QString rule = resources.Style(key);
        // A leading dot in a Qt style sheet matches the exact class, so the rule is rewritten for
        // the frame's own class: ns::Box gives ".ns--Box[". Appending keeps the sheet the frame
        // already has.
        frame->setStyleSheet(frame->styleSheet() + QLatin1Char('\n') +
                             rule.replace(QLatin1String(".QFrame["), selector));
        // Equal bounds mean a fixed width. A width fixed at 320 becomes a request for 320 with
        // bounds 0 and QWIDGETSIZE_MAX; the minimum must be read before it is cleared.
        if (frame->minimumWidth() == frame->maximumWidth()) {
            frame->SetWidthRequest(frame->minimumWidth());
            frame->setMinimumWidth(0);
            frame->setMaximumWidth(QWIDGETSIZE_MAX);
        }
        if (frame->minimumHeight() == frame->maximumHeight()) {
            frame->SetHeightRequest(frame->minimumHeight());
            frame->setMinimumHeight(0);
            frame->setMaximumHeight(QWIDGETSIZE_MAX);
        }
    }
}

void SetClass(QWidget* widget, const QString& styleClass)
{
    if (widget)
        widget->setProperty(ClassProperty, styleClass);
}

// The line has no parent yet, so the caller owns it until it is placed in one.
QWidget* Separator()
{
    auto* line = new QFrame;
    SetClass(line, QStringLiteral("SeparatorClass"));
    line->setFixedHeight(1);
    return line;
}

} // namespace penmark::SigningStyle
