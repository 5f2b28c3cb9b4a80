#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace penmark::ui {

// Qt's own file dialogs (never the desktop's, which cannot be fitted),
// fitted to the screen (ScreenFit). Where the screen is narrower than the
// dialog asks for, the places panel and the size, type and date columns give
// way to the file names; on a wider screen they are back.
class FileDialog
{
public:
    // The full path of an existing file the user chose, or the empty text when
    // the user cancelled. `nameFilters` in the dialog's form
    // ("PDF documents (*.pdf)"); the first is chosen at the start.
    static QString GetOpenFileName(QWidget* parent, const QString& title, const QStringList& nameFilters = {});
    // The full path of a file to write that the user named, or the empty text
    // when the user cancelled.
    static QString GetSaveFileName(QWidget* parent, const QString& title);
};

} // namespace penmark::ui
