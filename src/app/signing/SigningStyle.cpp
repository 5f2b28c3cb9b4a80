#include "app/signing/SigningStyle.h"

#include "platform/ui/Application.h"
#include "platform/ui/Frame.h"

#include <QStringList>
#include <QWidget>

namespace penmark::SigningStyle {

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
    app->Resources().Apply(widget, key);
    if (auto* frame = qobject_cast<ui::Frame*>(widget)) {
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

} // namespace penmark::SigningStyle
