#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <string>

namespace penmark::test {

// Page `index` of `pdf` rendered by QtPdf at `scale` pixels per point: pixel
// (x, y) shows the displayed point (x / scale, y / scale), origin top-left.
// A null image when the document cannot be loaded or the page rendered.
QImage RenderPage(const QByteArray& pdf, int index, double scale = 2.0);

// The colour family of a pixel: "red", "blue", "white" or "other".
std::string ColourName(QColor colour);

// Runs `program` with `arguments` and a temporary file holding `pdf` as the
// last argument; its exit code (-1 when it did not run) and its output.
struct CommandResult
{
    int ExitCode = -1;
    QString Output;
};
CommandResult RunTool(const QString& program, const QStringList& arguments, const QByteArray& pdf);

} // namespace penmark::test
