#pragma once

#include <QLabel>

namespace penmark::ui {

// A label of one line for values that may be longer than their place: the
// text is shown as plain text on one line (line breaks shown as blanks) and,
// when the label is narrower than the text, cut at the end with an
// ellipsis. The whole text is then shown as a tip on hover and on a long
// press.
//
// Its size hint is the whole line (or the hint width when one is set), its
// minimum width only the ellipsis, so a long text never widens the layout
// (or the window) that holds it; its height is always one line. text()
// answers the whole text.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);
    ~ElidedLabel() override;

    // The text as it is drawn now (elided or whole).
    QString ShownText() const;
    bool IsElided() const;
    // The tip shown on hover or a long press: the whole text while the label
    // is elided, otherwise empty (no tip).
    QString FullTextTip() const;

    // The width the label asks its layout for whatever its text (-1, the
    // default: its text's width). A flowing row of values set so breaks
    // into the same lines for short and for long texts.
    int HintWidth() const { return hintWidth; }
    void SetHintWidth(int width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString line() const;
    void showTip(const QPoint& globalPosition);

    int hintWidth = -1;
};

} // namespace penmark::ui
