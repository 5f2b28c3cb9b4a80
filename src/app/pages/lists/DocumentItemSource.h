#pragma once

#include "app/viewmodels/DocumentListViewModel.h"
#include "platform/ui/ICollectionSource.h"

#include <QList>
#include <QObject>

#include <memory>

namespace penmark {

// One document as the document list's cells see it: the row the view model
// made, carried as a record object (a cell's binding context).
//   title        FileName (the row's Text1)    second value  Text2
//   third value  Text3                          fourth value  the state's label
//   fifth value  the date                       ItemId        Number1
//   DocumentId   Number3                        action flags  Flag1, Flag2
class DocumentItem : public QObject
{
    Q_OBJECT

public:
    explicit DocumentItem(DocumentListItem row, QObject* parent = nullptr);

    const DocumentListItem& Row() const { return row; }

    qint32 ItemId() const { return row.Number1(); }
    qint32 DocumentId() const { return row.Number3(); }
    QString FileName() const { return row.Text1(); }

    QString Title() const { return row.Text1(); }
    QString SecondValue() const { return row.Text2(); }
    QString ThirdValue() const { return row.Text3(); }
    QString FourthValue() const;
    QString FifthValue() const;
    // The item action (its request) and the export.
    bool FirstActionFlag() const { return row.Flag1(); }
    bool SecondActionFlag() const { return row.Flag2(); }

private:
    DocumentListItem row;
};

// Shows the view model's collection of rows (a value collection) to a list
// view: one DocumentItem per row, made when the collection changes. The
// collection is held, not owned; a new collection is given with Reset.
class DocumentItemSource : public ui::ICollectionSource
{
    Q_OBJECT

public:
    explicit DocumentItemSource(QObject* parent = nullptr);

    // Shows `rows` (null: nothing) and announces a reset.
    void Reset(std::shared_ptr<DocumentListItems> rows);
    const std::shared_ptr<DocumentListItems>& Rows() const { return rows; }

    int Count() const override;
    std::shared_ptr<QObject> ItemAt(int index) const override;

private:
    void refresh();

    std::shared_ptr<DocumentListItems> rows;
    QList<std::shared_ptr<QObject>> items;
};

} // namespace penmark
