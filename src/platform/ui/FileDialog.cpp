/*
 * Both entry points build a QFileDialog on the stack, set its mode and hand it to run(), which
 * forces Qt's own widgets, ties the narrow and wide forms to the screen fitting, and blocks in
 * exec(). A cancelled dialog and an empty selection both give the empty text.
 */
#include "platform/ui/FileDialog.h"

#include "platform/ui/ScreenFit.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

#include <memory>
#include <optional>

namespace penmark::ui {

namespace {

// The narrow form of a file dialog: only the list of files beside the fields
// and buttons. The parts are found by the names Qt's file dialog gives them;
// a part not found stays as it is.
class FileDialogForm
{
public:
    // The wide width is read once, before anything is hidden; read later, it could follow the
    // narrow form and move the threshold.
    explicit FileDialogForm(QFileDialog* dialog)
        : m_sidebar(dialog->findChild<QWidget*>(QStringLiteral("sidebar")))
        , m_details(dialog->findChild<QTreeView*>(QStringLiteral("treeView")))
        , m_wideWidth(dialog->sizeHint().width())
    {
    }

    void Arrange(const QSize& room)
    {
        const bool narrow = room.width() < m_wideWidth;
        // An unset m_narrow equals neither value, so the first call arranges; later calls act only
        // when the threshold is crossed.
        if (narrow == m_narrow)
            return;
        m_narrow = narrow;
        if (m_sidebar)
            m_sidebar->setVisible(!narrow);
        if (QHeaderView* header = m_details ? m_details->header() : nullptr) {
            for (int column = 1; column < header->count(); ++column)
                header->setSectionHidden(column, narrow);
            header->setSectionResizeMode(0, narrow ? QHeaderView::Stretch : QHeaderView::Interactive);
        }
    }

private:
    QWidget* m_sidebar;
    QTreeView* m_details;
    int m_wideWidth;
    std::optional<bool> m_narrow;
};

QString run(QFileDialog& dialog)
{
    // Set before the form is built, because its findChild calls need the widgets of Qt's own
    // dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Shared with the callback, so the form lives as long as any copy of it is kept.
    auto form = std::make_shared<FileDialogForm>(&dialog);
    ScreenFit::Apply(&dialog, [form](const QSize& room) { form->Arrange(room); });
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

} // namespace

QString FileDialog::GetOpenFileName(QWidget* parent, const QString& title, const QStringList& nameFilters)
{
    QFileDialog dialog(parent, title);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!nameFilters.isEmpty())
        dialog.setNameFilters(nameFilters);
    return run(dialog);
}

QString FileDialog::GetSaveFileName(QWidget* parent, const QString& title)
{
    QFileDialog dialog(parent, title);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    return run(dialog);
}

} // namespace penmark::ui
