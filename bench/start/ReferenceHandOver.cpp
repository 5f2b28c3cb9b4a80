// Reference for a hand-over: a bare QCoreApplication process that connects to
// the local socket named by its first argument, sends the framed message
// whose JSON body is its second argument, waits for the one-byte answer and
// ends. Exit code 0 when the answer came.
#include <QCoreApplication>
#include <QLocalSocket>
#include <QtEndian>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QByteArray body(argv[2]);
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian(quint32(body.size()), frame.data());
    frame += body;

    QLocalSocket socket;
    socket.connectToServer(QString::fromLocal8Bit(argv[1]));
    if (!socket.waitForConnected(3000))
        return 1;
    socket.write(frame);
    if (!socket.waitForBytesWritten(3000))
        return 1;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(3000))
            return 1;
    }
    return 0;
}
