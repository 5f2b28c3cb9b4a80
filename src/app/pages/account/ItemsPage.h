#pragma once

#include "app/viewmodels/IItemsPage.h"
#include "platform/ui/ContentPage.h"

class QLabel;
class QPushButton;

namespace penmark {

namespace ui {
class ActivityIndicator;
class ListView;
} // namespace ui

class ItemsViewModel;
class RecordListSource;

// The stored signing requests of an ItemsViewModel as a grouped list: one
// group per ItemRecord, whose header cell (ItemGroupCell) shows the record's
// caption, file name and status and, for a record that may be acted on, its
// action button; the record's documents are the group's (empty) rows. Above
// the list a title, an activity indicator and either a message or the column
// headers with the list; below it BottomBar, whose button runs the view
// model's ActionCommand, shown only when the device was online when the page
// was made. The button is on only while the list holds a request, or while
// the stored requests cannot be read because another program holds their
// file (it tries again), and no run is going. When they cannot be read the
// message says so in place of the list. The header's back button leads to
// the root page (off while a run is going), so that the page is never a
// dead end.
//
// The page is always the root of a navigation page that becomes the main
// page. It owns its view model, binds to it, starts its run
// (RestartProcessing: the list, then the pending requests sent) once it is
// constructed, and shows whatever list the view model hands to RebindItems.
// Main thread only.
class ItemsPage : public ui::ContentPage, public IItemsPage
{
    Q_OBJECT

public:
    // Takes ownership of `viewModel` (null: a page that shows nothing).
    explicit ItemsPage(ItemsViewModel* viewModel, QWidget* parent = nullptr);
    ~ItemsPage() override;

    ItemsViewModel* ViewModel() const;

    // Named elements.
    ui::ListView* ItemsList = nullptr;
    QWidget* BottomBar = nullptr;

    // The other elements the bindings drive (exposed for tests).
    ui::ActivityIndicator* BusyIndicator = nullptr;
    QLabel* MessageLabel = nullptr;
    QWidget* ListArea = nullptr;
    QPushButton* ActionButton = nullptr;
    QPushButton* BackButton = nullptr;

    // The back button's handler: the root page becomes the main page again
    // (a new one when there is none). Failures are logged.
    void OnBackClicked();

    // Shows `items` (null: the list stays as it is), rebuilding the list
    // even when it is the collection already shown. Failures are ignored.
    void RebindItems(std::shared_ptr<const ItemList> items) override;
    QCoro::Task<void> DisplayAlertAsync(QString title, QString message, QString cancel) override;
    QCoro::Task<bool> DisplayConfirmAsync(QString title, QString message, QString accept, QString cancel) override;

    // The page's fixed texts. MessageText shows when nothing is stored; when
    // the stored requests cannot be read, the view model's ReadFailure shows
    // instead.
    static const QString TitleText;
    static const QString MessageText;
    // The column headers: the file, the status and the document; the last
    // two are the document list's captions of its status and document
    // columns.
    static const QString FirstColumnCaption;
    static const QString& SecondColumnCaption();
    static const QString& ThirdColumnCaption();
    static const QString ActionCaption;
    static const QString ItemActionCaption;

private:
    void InitializeComponent();
    QWidget* buildHeader();
    QWidget* buildContent();
    QWidget* buildBottomBar();
    void bindViewModel();
    void updateButtons();
    void updateMessage();

    QPointer<ItemsViewModel> viewModel;
    RecordListSource* rows = nullptr;
};

} // namespace penmark
