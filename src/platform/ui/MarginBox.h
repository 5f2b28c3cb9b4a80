#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>

namespace penmark::ui {

// Space around one widget inside a layout (the widget's margin): the box
// holds the widget with the margin around it and is shown only while the
// widget is not hidden, so hiding the widget gives its margin back too.
// The widget keeps its size policy and its alignment inside the box.
class MarginBox : public QWidget
{
    Q_OBJECT

public:
    // Takes `child` into the box (the box becomes its parent).
    MarginBox(QWidget* child, const QMargins& margin, QWidget* parent = nullptr, Qt::Alignment alignment = {});
    ~MarginBox() override;

    QWidget* Child() const;
    QMargins Margin() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> child;
};

} // namespace penmark::ui
