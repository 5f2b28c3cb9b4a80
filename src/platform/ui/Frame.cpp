/*
 * Holds one content widget in a QVBoxLayout whose contents margins are the padding, so the layout
 * does the placing. The requests only replace the width or height that sizeHint() reports, and
 * changing one makes the parent layout ask again.
 */
#include "platform/ui/Frame.h"

#include <QVBoxLayout>

namespace penmark::ui {

Frame::Frame(QWidget* parent)
    : QFrame(parent)
    , box(new QVBoxLayout(this))
{
    box->setSpacing(0);
    SetPadding(QMargins(DefaultPadding, DefaultPadding, DefaultPadding, DefaultPadding));
}

Frame::~Frame() = default;

void Frame::SetContent(QWidget* widget)
{
    if (content) {
        box->removeWidget(content);
        // Deleted from the event loop, not at once, so content can have itself replaced from one
        // of its own handlers.
        content->deleteLater();
    }
    content = widget;
    if (widget)
        box->addWidget(widget);
}

QWidget* Frame::Content() const
{
    return content;
}

QMargins Frame::Padding() const
{
    return box->contentsMargins();
}

void Frame::SetPadding(const QMargins& padding)
{
    box->setContentsMargins(padding);
}

int Frame::WidthRequest() const
{
    return widthRequest;
}

void Frame::SetWidthRequest(int width)
{
    widthRequest = width;
    updateGeometry();
}

int Frame::HeightRequest() const
{
    return heightRequest;
}

void Frame::SetHeightRequest(int height)
{
    heightRequest = height;
    updateGeometry();
}

QSize Frame::sizeHint() const
{
    QSize hint = QFrame::sizeHint();
    if (widthRequest >= 0)
        hint.setWidth(widthRequest);
    if (heightRequest >= 0)
        hint.setHeight(heightRequest);
    return hint;
}

} // namespace penmark::ui
