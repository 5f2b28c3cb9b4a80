#pragma once

#include "app/signing/SignaturePoint.h"
#include "host/widget/InputCompressionGuard.h"
#include "host/widget/MonotonicClock.h"
#include "host/widget/MotionSensor.h"
#include "host/widget/PenInput.h"
#include "host/widget/StrokeRecorder.h"

#include <QWidget>

class QTouchEvent;

#include <memory>
#include <optional>

namespace penmark::host {

// The native signature pad. Tablet, touch and mouse events are turned into
// PenInput samples here, at the edge; StrokeRecorder keeps the points and
// StrokePainter draws them. The pad paints no background of its own (the
// strokes appear over whatever lies behind it). While it exists Qt's
// compression of tablet and high-frequency events is off (see
// InputCompressionGuard).
//
// Only one contact writes at a time: the first touch point of a touch
// sequence, a pressed tablet pen, or the left mouse button. Mouse events that
// Qt made up from touch or tablet input are ignored, since those arrive
// themselves.
class InkPresenter : public QWidget
{
    Q_OBJECT

public:
    explicit InkPresenter(QWidget* parent = nullptr, std::shared_ptr<const MonotonicClock> clock = nullptr,
                          std::unique_ptr<MotionSensor> sensor = nullptr);
    ~InkPresenter() override;

    // Empties the pad for a new signature.
    void ClearInk();
    // The finger or stylus input-type text of the signature, else empty.
    QString InputTypeText() const;
    // PNG of the strokes: the pad's size at the screen scale, black strokes
    // on white, without the caption. Error when the pad has no area.
    QByteArray RenderSignatureImage() const;

    // The recorded points of the current signature.
    const SignaturePoints& Points() const { return m_recorder.Points(); }
    // True once a pause of more than 10 seconds before a stroke ended the input.
    bool IsEnded() const { return m_recorder.Ended(); }
    StrokeRecorder& Recorder() { return m_recorder; }

    // The notice drawn over the pad once the input has ended.
    static QString CaptionText();

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void redrawOnMainThread();
    void handleTouch(QTouchEvent* event);
    void penDown(const PenInput& input);
    void penMove(const PenInput& input);
    void penUp(const PenInput& input);
    QColor strokeColor() const;
    static bool fromTouchOrTablet(const QMouseEvent* event);

    InputCompressionGuard m_compressionGuard;
    StrokeRecorder m_recorder;
    qreal m_screenScale = 1.0;
    std::optional<int> m_touchId;
    PenInput m_lastTouch;
    bool m_tabletDown = false;
    bool m_mouseDown = false;
};

} // namespace penmark::host
