// Reference for the time to the first painted window: a bare Qt Widgets
// window of the main window's size showing one label. It ends as soon as the
// label was painted, as penmark does with PENMARK_EXIT_AFTER_FIRST_PAINT.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

class ExitAfterPaint : public QObject
{
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, [] {
                std::fflush(nullptr);
                std::_Exit(0);
            });
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Penmark"));
    label.resize(800, 600);
    ExitAfterPaint probe;
    label.installEventFilter(&probe);
    label.show();
    return app.exec();
}
