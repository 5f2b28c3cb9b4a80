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
class QueryParameter;

// The user's documents, embedded in the root page (its DocumentListPanel):
// three filter tabs, a search, the documents as rows (with a column header)
// or as tiles, and per document an action (its request goes to the root
// page) and an export (saved as a PDF and opened). A paging row, a title and
// a portal button exist but are not shown.
//
// The view's commands are awaited on the main thread. While one runs, the
// buttons that start commands are disabled, so answers never overlap.
// Failures of loading, counting, the tabs and the portal are left as they
// are (the view keeps what it showed); those of the search, the paging and
// the item action are logged, the item action's also shown; a failed
// export is logged and shown and opens nothing.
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
    void SetLayout(int mode);

    // Queries the documents of the first tab (and the search text, when
    // one is entered) and shows them; recolours the tabs first when asked.
    // Never fails.
    virtual QCoro::Task<void> LoadDocumentsAsync(QString sessionText, QString accountText, bool recolourTabs);
    // The number of documents as text, or the empty text when it could not
    // be counted. Never fails.
    virtual QCoro::Task<QString> CountDocumentsAsync(QString sessionText, QString accountText, bool flag);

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
    static const QString ItemActionFailedTitle;
    static const QString ExportFailedTitle;
    // The colour that marks the selected tab, and that of the others.
    static QColor TabColor(const QPushButton* button);

private:
    void InitializeComponent();
    QPushButton* tabButton(int tab) const;
    void highlightTab(int tab);
    void setTabColor(QPushButton* button, const QColor& color);
    void showEmptyLabel(bool empty);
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
};

} // namespace penmark
