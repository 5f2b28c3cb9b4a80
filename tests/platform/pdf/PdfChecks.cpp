/*
 * Looks at finished PDF bytes from outside the library under test, by rendering a page with QtPdf
 * or by handing the document to a command-line tool. Neither way throws: trouble shows as a null
 * image or as exit code -1 with a message, so callers must check the result before relying on it.
 */
#include "PdfChecks.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPdfDocument>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace penmark::test {

QImage RenderPage(const QByteArray& pdf, int index, double scale)
{
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    // Loading from a device may still be under way when load() returns, so events are processed
    // until the status changes, for at most ten seconds.
    QDeadlineTimer deadline(10000);
    while (document.status() == QPdfDocument::Status::Loading && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (document.status() != QPdfDocument::Status::Ready || index >= document.pageCount())
        return {};
    const QSizeF points = document.pagePointSize(index);
    // At scale 2 a page of 200 x 100 points gives 400 x 200 pixels; fractions are rounded.
    const QImage rendered = document.render(index, (points * scale).toSize());
    // The page is rendered on a transparent ground; show it on paper.
    QImage page(rendered.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawImage(0, 0, rendered);
    return page;
}

// The limits leave room for small rendering differences. Blended edge pixels mostly end up as
// "other", so sample points should keep away from edges.
std::string ColourName(QColor colour)
{
    const int r = colour.red(), g = colour.green(), b = colour.blue();
    if (r > 200 && g < 80 && b < 80)
        return "red";
    if (b > 200 && r < 80 && g < 80)
        return "blue";
    if (r > 230 && g > 230 && b > 230)
        return "white";
    return "other";
}

CommandResult RunTool(const QString& program, const QStringList& arguments, const QByteArray& pdf)
{
    CommandResult result;
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        result.Output = program + QStringLiteral(" is not installed (scripts/install-deps installs it)");
        return result;
    }
    // Lives until the function returns, so the file is still there while the tool reads it and is
    // removed afterwards. The flush matters because another process reads it.
    QTemporaryFile file;
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush()) {
        result.Output = QStringLiteral("cannot write the document to a temporary file");
        return result;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path, QStringList(arguments) << file.fileName());
    // Also false when the program could not be started. The exit code then keeps its initial -1.
    if (!process.waitForFinished(60000)) {
        result.Output = program + QStringLiteral(" did not finish");
        return result;
    }
    // After a crash the exit code means nothing, so it is replaced by -1.
    result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.Output = QString::fromUtf8(process.readAll());
    return result;
}

} // namespace penmark::test
