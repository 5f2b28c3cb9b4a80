#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

namespace penmark::ui {

// A spinner that shows that work is going on: while IsRunning it draws a
// turning arc, otherwise nothing (it keeps its room in the layout). Busy
// overlays bind IsRunning to a page's busy state.
class ActivityIndicator : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool IsRunning READ IsRunning WRITE SetIsRunning NOTIFY IsRunningChanged)

public:
    explicit ActivityIndicator(QWidget* parent = nullptr);
    ~ActivityIndicator() override;

    bool IsRunning() const;
    void SetIsRunning(bool running);

    // The arc's colour (the palette's text colour when not set).
    QColor Color() const;
    void SetColor(const QColor& color);

    QSize sizeHint() const override;

Q_SIGNALS:
    void IsRunningChanged(bool running);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* timer;
    QColor color;
    bool running = false;
    int angle = 0;
};

} // namespace penmark::ui
