#pragma once

#include <QFrame>
#include <QMargins>
#include <QPointer>

class QVBoxLayout;

namespace penmark::ui {

// A card around one content widget: the content fills the frame inside its
// padding (20 on each side unless set).
//
// Width and height requests are the size the frame asks its layout for, not
// fixed sizes: the frame takes them when there is room, shrinks below them
// (down to its content's minimum) on a smaller page, and grows beyond them
// only when its layout stretches it. -1 means the content's own size.
class Frame : public QFrame
{
    Q_OBJECT

public:
    static constexpr int DefaultPadding = 20;

    explicit Frame(QWidget* parent = nullptr);
    ~Frame() override;

    // Puts `content` into the frame (replaces earlier content).
    void SetContent(QWidget* content);
    QWidget* Content() const;

    QMargins Padding() const;
    void SetPadding(const QMargins& padding);

    int WidthRequest() const;
    void SetWidthRequest(int width);
    int HeightRequest() const;
    void SetHeightRequest(int height);

    QSize sizeHint() const override;

private:
    QVBoxLayout* box;
    QPointer<QWidget> content;
    int widthRequest = -1;
    int heightRequest = -1;
};

} // namespace penmark::ui
