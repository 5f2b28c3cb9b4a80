#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

namespace penmark {

// The user's documents, embedded in the root page (its DocumentListPanel).
//
// First form: it keeps its layout mode and answers the members the root page
// calls; loading and counting documents come with the list's own work (until
// then nothing is loaded and the count is the empty text). The two
// operations are virtual so that tests of the root page can answer them.
class DocumentListView : public QWidget
{
    Q_OBJECT

public:
    explicit DocumentListView(QWidget* parent = nullptr);
    ~DocumentListView() override;

    // 1 shows the documents as rows, any other value as tiles.
    void SetLayout(int mode);
    int LayoutMode() const;

    // Loads the documents of the session; completes when they are shown.
    virtual QCoro::Task<void> LoadDocumentsAsync(QString sessionText, QString accountText, bool recolourTabs);
    // The number of documents as text, or the empty text when it could not
    // be counted.
    virtual QCoro::Task<QString> CountDocumentsAsync(QString sessionText, QString accountText, bool flag);

private:
    int layoutMode = 0;
};

} // namespace penmark
