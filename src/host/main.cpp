#include "app/shell/App.h"
#include "host/FileStore.h"
#include "host/PlatformServices.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("penmark"));

    penmark::host::RegisterPlatformServices();
    penmark::host::FileStore logger;
    penmark::App::SetLogger(&logger);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Penmark"));
    window.resize(800, 600);
    window.show();
    const int result = app.exec();
    penmark::App::SetLogger(nullptr);
    return result;
}
