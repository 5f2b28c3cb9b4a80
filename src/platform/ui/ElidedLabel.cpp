/*
 * Draws a QLabel's text as one line cut to the current contents width, while text() keeps the full
 * value. The cleaned line feeds the measuring, the size hint and the painting, so they agree on
 * what is shown. Elision is worked out afresh from the current text, font and width on each call
 * and nothing is cached, so the tip and the painted text follow a resize by themselves.
 */
#include "platform/ui/ElidedLabel.h"

#include <QGesture>
#include <QGestureEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace penmark::ui {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Without this grab no Gesture event for a long press would reach event().
    grabGesture(Qt::TapAndHoldGesture);
    setText(text);
}

ElidedLabel::~ElidedLabel() = default;

namespace {

// No screen shows more of one line than this; longer texts are measured and
// drawn only up to it.
constexpr qsizetype MeasuredLength = 4096;

} // namespace

QString ElidedLabel::line() const
{
    // Each break character becomes one blank, so the length stays the same: "a\r\nb" shows two
    // blanks between a and b.
    QString shown = text().left(MeasuredLength);
    for (QChar& c : shown) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return shown;
}

QString ElidedLabel::ShownText() const
{
    const QString whole = line();
    const QFontMetrics metrics = fontMetrics();
    // Margins wider than the label would give a negative width; it counts as 0.
    const int width = std::max(0, contentsRect().width());
    // Measured as the size hint measures it: a label given its hint shows
    // the whole text.
    if (metrics.horizontalAdvance(whole) <= width)
        return whole;
    return metrics.elidedText(whole, Qt::ElideRight, width);
}

bool ElidedLabel::IsElided() const
{
    // The length test is needed because the cut in line() is invisible to ShownText(): a text of
    // 5000 characters whose first 4096 fit would otherwise count as whole.
    return text().size() > MeasuredLength || ShownText() != line();
}

namespace {

// What lies around the text: the frame and the contents margins.
QSize around(const ElidedLabel& label)
{
    const QMargins m = label.contentsMargins();
    const int frame = 2 * label.frameWidth();
    return QSize(m.left() + m.right() + frame, m.top() + m.bottom() + frame);
}

} // namespace

void ElidedLabel::SetHintWidth(int width)
{
    hintWidth = width;
    updateGeometry();
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const QSize text(hintWidth >= 0 ? 0 : metrics.horizontalAdvance(line()), metrics.height());
    const QSize hint = text + around(*this);
    // The hint width includes the frame and margins and never goes below the minimum:
    // SetHintWidth(0) asks for the ellipsis alone.
    return hintWidth >= 0 ? QSize(std::max(hintWidth, minimumSizeHint().width()), hint.height()) : hint;
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return QSize(metrics.horizontalAdvance(QStringLiteral("…")), metrics.height()) + around(*this);
}

QString ElidedLabel::FullTextTip() const
{
    // Escaped, so that text from outside never turns into markup.
    return IsElided() ? QStringLiteral("<p style='white-space:pre-wrap'>%1</p>").arg(text().toHtmlEscaped())
                      : QString();
}

void ElidedLabel::showTip(const QPoint& globalPosition)
{
    const QString tip = FullTextTip();
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(globalPosition, tip, this);
}

bool ElidedLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // Answered here even when there is no tip to show, so the base class never handles the
        // event.
        showTip(static_cast<QHelpEvent*>(event)->globalPos());
        return true;
    }
    if (event->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(event);
        if (auto* hold = static_cast<QTapAndHoldGesture*>(gestures->gesture(Qt::TapAndHoldGesture))) {
            // The tip waits for the finished hold, but the gesture is accepted in its earlier
            // states too, which keeps it from going on to the parent widget.
            if (hold->state() == Qt::GestureFinished)
                showTip(mapToGlobal(rect().center()));
            gestures->accept(hold);
            return true;
        }
    }
    return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    style()->drawItemText(&painter, contentsRect(), int(align | Qt::TextSingleLine), palette(), isEnabled(),
                          ShownText(), foregroundRole());
}

} // namespace penmark::ui
