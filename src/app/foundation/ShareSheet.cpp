/*
 * Hands a text to the clipboard or a file, as a chooser decides. ShareText gets a ShareChoice from
 * the caller's chooser, or from AskUser's dialogs when none is given, and acts on it. A cancel at
 * either dialog comes back as false, while a failed file write throws.
 */
#include "app/foundation/ShareSheet.h"

#include "platform/core/Error.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/FileDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QSaveFile>

namespace penmark {

namespace {
const QString AskText = QStringLiteral("Save the text to a file or copy it to the clipboard?");
const QString SaveButton = QStringLiteral("Save to File...");
const QString CopyButton = QStringLiteral("Copy to Clipboard");
const QString CancelButton = QStringLiteral("Cancel");
const QString SaveFailed = QStringLiteral("The file %1 could not be written: %2");
} // namespace

ShareChoice ShareSheet::AskUser(const QString& title)
{
    // Over the window the user works in, on its screen.
    QWidget* window = QApplication::activeWindow();
    ui::AlertDialog box(window, title, AskText);
    QPushButton* save = box.AddButton(SaveButton, QDialogButtonBox::AcceptRole);
    QPushButton* copy = box.AddButton(CopyButton, QDialogButtonBox::AcceptRole);
    box.AddButton(CancelButton, QDialogButtonBox::RejectRole);
    box.exec();
    if (box.ClickedButton() == copy)
        return {ShareChoice::Kind::Clipboard, {}};
    // Cancel, or closing the box without choosing Save or Copy, gives the default choice, whose
    // kind is Cancel.
    if (box.ClickedButton() != save)
        return {};
    const QString path = ui::FileDialog::GetSaveFileName(window, title);
    if (path.isEmpty())
        return {};
    return {ShareChoice::Kind::File, path};
}

bool ShareSheet::ShareText(const QString& title, const QString& text, const ShareChooser& chooser)
{
    const ShareChoice choice = chooser ? chooser(title) : AskUser(title);
    switch (choice.kind) {
    case ShareChoice::Kind::Cancel:
        return false;
    case ShareChoice::Kind::Clipboard:
        QGuiApplication::clipboard()->setText(text);
        return true;
    case ShareChoice::Kind::File: {
        QSaveFile file(choice.path);
        const QByteArray bytes = text.toUtf8();
        // QSaveFile writes to a temporary file and replaces the target only in commit, so a
        // failure before that leaves an existing file as it was. The count compared is UTF-8
        // bytes, not characters.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw Error(SaveFailed.arg(choice.path, file.errorString()));
        return true;
    }
    }
    return false;
}

} // namespace penmark
