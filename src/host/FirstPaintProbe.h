#pragma once

#include <QObject>

class QWidget;

namespace penmark::host {

// For tests and benchmarks of the start only, switched on from the
// environment: notes when the main window was painted for the first time.
// With the host trace on (HostTrace) it writes the event "painted"; with
// PENMARK_EXIT_AFTER_FIRST_PAINT set the process then ends at once (exit
// code 0, nothing torn down), so that a whole process measures the time to
// the first painted window. Neither is meant for users.
class FirstPaintProbe : public QObject
{
public:
    static constexpr char ExitVariable[] = "PENMARK_EXIT_AFTER_FIRST_PAINT";

    // Watches `window` when the trace or the exit switch is on; otherwise does nothing.
    static void Watch(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FirstPaintProbe(QWidget& window);

    QWidget* m_window;
};

} // namespace penmark::host
