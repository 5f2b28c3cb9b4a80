#pragma once

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace penmark {

namespace ui {
class ListView;
}

class DocumentItemSource;
class DocumentListViewModel;
class ListFailure;
class QueryParameter;

// The user's documents, embedded in the root page (its DocumentListPanel):
// three filter tabs, a search, the documents as rows (with a column header)
// or as tiles, and per document an action (its request goes to the root
// page) and an export (saved as a PDF and opened). A paging row, a title and
// a portal button exist but are not shown.
//
// The view's commands are awaited on the main thread. While one runs, the
// buttons that start commands are disabled, so answers never overlap.
//
// Documents that could not be loaded (the first load, a tab, the search, a
// page) are never shown as an empty list: the lists and EmptyLabel hide,
// and FailureLabel says that the documents could not be loaded, why, and
// what the person can do; the next query that succeeds takes the message
// away. A proxy that asks for credentials leads to the proxy log-in page,
// and a session the service no longer takes is ended, so that the root page
// offers the sign-in, with an alert saying why (ListFailure). A failed count
// is logged (and leads on the same way); the caller shows no number then.
// Failures of the portal are logged; the item action's and the export's are
// logged and shown, and a failed export opens nothing.
class DocumentListView : public QWidget
{
    Q_OBJECT

public:
    explicit DocumentListView(QWidget* parent = nullptr);
    ~DocumentListView() override;

    // The view model (a child of the view; null when set-up failed).
    DocumentListViewModel* ViewModel = nullptr;
    // The key of the selected tab, read by the paging handlers.
    QString FilterKey;

    // Named elements, in layout order (DocumentListViewLayout.cpp).
    QWidget* TabBar = nullptr;
    QPushButton* FirstTabButton = nullptr;
    QPushButton* SecondTabButton = nullptr;
    QPushButton* ThirdTabButton = nullptr;
    QPushButton* BrowserButton = nullptr;
    QLineEdit* PageSizeEntry = nullptr;
    QLabel* PageLabel = nullptr;
    QLabel* TitleLabel = nullptr;
    QLineEdit* SearchEntry = nullptr;
    QPushButton* SearchButton = nullptr;
    QLabel* EmptyLabel = nullptr;
    // Says why the documents could not be loaded (hidden otherwise).
    QLabel* FailureLabel = nullptr;
    ui::ListView* TileList = nullptr;
    ui::ListView* RowList = nullptr;
    // Unnamed parts the code reaches: the column header shown above the
    // rows, the paging row and its buttons.
    QWidget* ColumnHeader = nullptr;
    QWidget* PagingRow = nullptr;
    QPushButton* PreviousPageButton = nullptr;
    QPushButton* NextPageButton = nullptr;

    // The height of one tile (and the tile list's row height) and of one
    // document row.
    const double TileSize = 200.0;
    const double RowHeight = 80.0;
    int PageNumber = 1;

    // 1 rows, any other value tiles (the view model's mode).
    int LayoutMode() const;
    // Stores the mode; once documents were queried, shows the list of that
    // mode sized to cover its documents (rows: 80 each, at least 100;
    // tiles: 200 each) and turns the tab bar (rows: a row; tiles: a column).
    // While the last query failed, neither list shows.
    void SetLayout(int mode);

    // Queries the documents of the first tab (and the search text, when
    // one is entered) and shows them; recolours the tabs first when asked.
    // Answers false when the view then says that the documents could not be
    // loaded (FailureLabel says why; a proxy or an ended session has led the
    // person on). Never fails.
    virtual QCoro::Task<bool> LoadDocumentsAsync(QString sessionText, QString accountText, bool recolourTabs);
    // The number of documents as text, or the empty text when it could not
    // be counted. Never fails.
    virtual QCoro::Task<QString> CountDocumentsAsync(QString sessionText, QString accountText, bool flag);
    // Whether FailureLabel says that the last query failed.
    bool LoadFailed() const { return loadFailed; }

    // ---- Handlers (wired by the layout and the cells) ---------------------------------

    // `tab` 0, 1 or 2: clears the search, shows the tab's title, queries its
    // documents and highlights it.
    void OnFilterTabClicked(int tab);
    void OnSearchClicked();
    void OnNextPageClicked();
    void OnPreviousPageClicked();
    // Opens the web portal's document page in the browser (https only; the
    // address never carries the session).
    void OpenInBrowser();
    // `sender` is a button of a document cell.
    void OnItemActionClicked(QObject* sender);
    void OnExportClicked(QObject* sender);

    // Whether a command of the view is running (its buttons are disabled).
    bool IsCommandRunning() const { return commandRunning; }

    // The tabs: key, caption and title of each.
    struct Tab
    {
        QString Key;
        QString Caption;
        QString Title;
    };
    static const Tab Tabs[3];
    // The fixed texts the view shows.
    static const QString EmptyText;
    // The first line of FailureLabel and the title of its alerts.
    static const QString LoadFailedText;
    // Beneath a failure the person can retry.
    static const QString RetryAdvice;
    static const QString ItemActionFailedTitle;
    static const QString ExportFailedTitle;
    // The colour that marks the selected tab, and that of the others.
    static QColor TabColor(const QPushButton* button);

protected:
    // The view's own background (SectionColor), whatever its object name:
    // the page that embeds it names it as it likes.
    void paintEvent(QPaintEvent* event) override;

private:
    void InitializeComponent();
    QPushButton* tabButton(int tab) const;
    void highlightTab(int tab);
    void setTabColor(QPushButton* button, const QColor& color);
    void showEmptyLabel(bool empty);
    // A query answered: the message of an earlier failure goes.
    void clearFailure();
    // A query failed: says so in place of the lists and leads on.
    void showFailure(const QString& logText, const std::exception& error);
    void leadOn(const ListFailure& failure);
    void sizeLists();

    // A command starts only when none runs; its end enables the buttons again.
    bool beginCommand();
    void endCommand();
    void setCommandWidgetsEnabled(bool enabled);

    // Ends the command begun by beginCommand() when it goes out of scope,
    // unless the view is gone by then.
    class CommandEnd
    {
    public:
        explicit CommandEnd(QPointer<DocumentListView> view) : m_view(std::move(view)) {}
        ~CommandEnd()
        {
            if (m_view)
                m_view->endCommand();
        }
        CommandEnd(const CommandEnd&) = delete;
        CommandEnd& operator=(const CommandEnd&) = delete;

    private:
        QPointer<DocumentListView> m_view;
    };

    QCoro::Task<void> queryAsync(QString sessionText, QString accountText, std::optional<QList<QueryParameter>> filters,
                                 QString searchText, QString pageText);
    QCoro::Task<void> loadAsync(QString sessionText, QString accountText, bool recolourTabs);
    QCoro::Task<void> filterTabAsync(int tab);
    QCoro::Task<void> searchAsync();
    QCoro::Task<void> pageAsync(int step);
    QCoro::Task<void> itemActionAsync(qint32 itemId);
    QCoro::Task<void> exportAsync(qint32 documentId, QString fileName);
    void report(const QString& text, const std::exception& error, bool show);

    DocumentItemSource* source = nullptr;
    bool commandRunning = false;
    bool loadFailed = false;
};

} // namespace penmark
