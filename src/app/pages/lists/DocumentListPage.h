#pragma once

#include "platform/ui/ContentPage.h"

#include <QCoroTask>
#include <QString>

class QLabel;
class QPushButton;

namespace penmark {

namespace ui {
class ListView;
}

class ViewModelB;

// The full-page list of document entries, the root of a navigation page
// that becomes the main page: opened by the root page's documents button
// or by a request from another application. Its own back button replaces
// the navigation bar. The entries show as rows in a page wider than 610 and
// as tiles in a narrower one (or as the root page's orientation says); each
// entry's button sends the entry command. Entries that could not be loaded
// are never shown as an empty list: FailureLabel says why in their place.
// A failed entry command says why in its alert; a proxy that asks for
// credentials leads to the proxy log-in page and an ended session to the
// sign-in, as on the root page's list (ListFailure).
class DocumentListPage : public ui::ContentPage
{
    Q_OBJECT

public:
    // `rows` selects the first layout (true: rows, false: tiles). A failure
    // while the entries load is logged; the page keeps what it built.
    DocumentListPage(bool openedFromOutside, bool rows, QWidget* parent = nullptr);
    ~DocumentListPage() override;

    // The view model (a child of the page; null when set-up failed early).
    ViewModelB* ViewModel = nullptr;

    // Named elements (DocumentListPageLayout.cpp).
    QPushButton* BackButton = nullptr;
    ui::ListView* RowList = nullptr;
    ui::ListView* TileList = nullptr;
    // Says why the entries could not be loaded (hidden otherwise).
    QLabel* FailureLabel = nullptr;

    // True when a request opened the page (its back button then returns to
    // the calling application).
    const bool OpenedFromOutside;
    // The height of one tile (and the tile list's row height) and of one row.
    const double TileSize = 250.0;
    const double RowHeight = 95.0;
    // True while SetLayout runs: size changes it causes are not acted on.
    bool IsLayoutUpdating = false;

    // 1 shows the entries as rows, any other value as tiles (the view
    // model's mode).
    int LayoutMode() const;
    // Stores the mode and shows the list of that mode sized to cover its
    // entries (rows: 95 each, at least 115; tiles: 250 each); while the
    // entries could not be loaded, FailureLabel shows instead.
    void SetLayout(int mode);

    // ---- Handlers (wired by the layout and the cells) ---------------------------------

    // Rows above a width of 610, tiles below; 610 itself keeps the mode.
    void OnSizeChanged();
    // `sender` is the button of an entry's cell: sends the entry command;
    // the answer is shown in an alert. The buttons are disabled meanwhile.
    void OnItemTapped(QObject* sender);
    // Back to the root page, or, for a page a request opened, to the
    // calling application (the root page when that application cannot be
    // returned to).
    void OnBackButtonPressed();

    // The widths at which the layout switches.
    static constexpr double WideWidth = 610.0;

    // Fixed texts. The confirmation's title is the caption of the root
    // page's NewRequestButton.
    static const QString& SentTitle();
    static const QString SentMessage;
    static const QString FailedTitle;
    static const QString FailedMessage;
    // The first line of a failed command's alert and of FailureLabel.
    static const QString NotSentText;
    static const QString NotLoadedText;
    // The failure alert's message when nobody is signed in.
    static const QString SignedOutMessage;

private:
    void InitializeComponent();
    // Both lists select the view model's SelectedEntry, and it follows them.
    void bindSelection();
    QCoro::Task<void> sendEntryAsync(std::shared_ptr<QObject> entry);
    void setEntryButtonsEnabled(bool enabled);

    bool sending = false;
};

} // namespace penmark
