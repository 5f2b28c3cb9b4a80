#include "app/foundation/ShareSheet.h"

#include "platform/core/Error.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>

namespace penmark {

namespace {
const QString AskText = QStringLiteral("Save the text to a file or copy it to the clipboard?");
const QString SaveButton = QStringLiteral("Save to File...");
const QString CopyButton = QStringLiteral("Copy to Clipboard");
const QString SaveFailed = QStringLiteral("The file %1 could not be written: %2");
} // namespace

ShareChoice ShareSheet::AskUser(const QString& title)
{
    QMessageBox box(QMessageBox::Question, title, AskText, QMessageBox::Cancel);
    box.setTextFormat(Qt::PlainText);
    QPushButton* save = box.addButton(SaveButton, QMessageBox::AcceptRole);
    QPushButton* copy = box.addButton(CopyButton, QMessageBox::AcceptRole);
    box.exec();
    if (box.clickedButton() == copy)
        return {ShareChoice::Kind::Clipboard, {}};
    if (box.clickedButton() != save)
        return {};
    const QString path = QFileDialog::getSaveFileName(nullptr, title);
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
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw Error(SaveFailed.arg(choice.path, file.errorString()));
        return true;
    }
    }
    return false;
}

} // namespace penmark
