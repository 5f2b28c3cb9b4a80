#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("penmark"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Penmark"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
