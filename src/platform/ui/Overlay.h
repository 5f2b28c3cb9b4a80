#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace penmark::ui {

// A widget that covers its parent completely and, while it is shown, swallows
// every input event (mouse, wheel, touch, tablet, keys, shortcuts) meant for
// the parent or any other widget inside the parent, and keeps the keyboard
// focus away from them: Tab and Shift+Tab go round the overlay's own
// content, and focus given to a widget below comes back to the overlay.
// Widgets inside the overlay itself, inside a shown overlay stacked above it
// in the same parent, and other windows (dialogs), receive input and focus
// as usual. Used for busy overlays, confirmation panels and popup pages.
//
// An overlay starts hidden; show() raises it over its siblings and moves the
// keyboard focus into it; hide() gives the focus back to the widget below
// that had it. Give it a layout to place content over the page.
class Overlay : public QWidget
{
    Q_OBJECT

public:
    explicit Overlay(QWidget* parent);
    ~Overlay() override;

    // The colour painted over the parent (transparent by default).
    QColor Background() const;
    void SetBackground(const QColor& color);

    // Whether `event` for `receiver` is input that this overlay keeps away
    // from the content below it.
    bool Blocks(QObject* receiver, const QEvent* event) const;
    // Whether `widget` lies below this shown overlay: inside its parent (or
    // the parent itself), neither inside the overlay nor inside a shown
    // overlay stacked above it.
    bool Covers(QWidget* widget) const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void cover();
    void setFiltering(bool on);
    void keepFocus(QWidget* old, QWidget* now);

    QColor background = Qt::transparent;
    QPointer<QWidget> focusBefore;
    bool filtering = false;
};

} // namespace penmark::ui
