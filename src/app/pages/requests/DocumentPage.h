#pragma once

#include "platform/ui/ContentPage.h"

#include <QCoroTask>
#include <QString>

class QLabel;

namespace penmark {

// The root page: it takes request texts from the application object,
// processes them, and between requests shows the header, the account area
// and the document list.
//
// This is the page's first form: it keeps the request text, shows the
// header, and offers every member the application object calls, with
// simple views behind them (see each member).
class DocumentPage : public ui::ContentPage
{
    Q_OBJECT

public:
    // A page for `requestText` (null: none). A text that is neither empty
    // nor the open-only marker is processed as soon as the page exists.
    explicit DocumentPage(const QString& requestText = QString(), QWidget* parent = nullptr);
    ~DocumentPage() override;

    // The stored request text (what ProcessRequestAsync works on).
    QString RequestText() const;
    void SetRequestText(const QString& text);

    // Processes the stored request text. For now it reads the request and
    // logs its kind and identifier (never the text itself).
    virtual QCoro::Task<void> ProcessRequestAsync();

    // Shows the document area for the signed-in user: hides the account and
    // information elements when `signInText` is set and shows the document
    // count (hidden below 1).
    virtual void ShowDocuments(const QString& signInText, const QString& accountText, bool flag);
    // The header: a fixed text followed by `text`.
    virtual void SetHeaderText(const QString& text);
    // Session view shown or hidden.
    virtual void UpdateSessionView(bool visible);
    // Shows the view for nobody signed in.
    virtual void ShowSignedOutView();
    // Account view shown or hidden.
    virtual void UpdateAccountView(bool visible);
    // Brings the shown values up to date.
    virtual void Refresh();

    // Named elements (read by tests and the later views).
    QLabel* HeaderLabel() const { return headerLabel; }
    QLabel* AccountLabel() const { return accountLabel; }
    QLabel* InfoLabel() const { return infoLabel; }
    QLabel* DocumentsLabel() const { return documentsLabel; }
    QLabel* DocumentCountLabel() const { return documentCountLabel; }
    QWidget* SessionView() const { return sessionView; }

    // Number of documents shown; 0 until the document list is loaded.
    int DocumentCount() const { return documentCount; }

    // The fixed text before the header value.
    static const QString HeaderPrefix;

private:
    void InitializeComponent();

    QString requestText;
    int documentCount = 0;
    QLabel* headerLabel = nullptr;
    QLabel* accountLabel = nullptr;
    QLabel* infoLabel = nullptr;
    QLabel* documentsLabel = nullptr;
    QLabel* documentCountLabel = nullptr;
    QWidget* sessionView = nullptr;
};

} // namespace penmark
