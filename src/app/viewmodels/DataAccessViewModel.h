#pragma once

#include "app/foundation/ObservableBase.h"

#include <QString>

#include <memory>

namespace penmark {

class IItemStore;

// The base of the view models of lists and forms: a title and a busy flag
// that notify only when their value changes, and the application's item
// store.
class DataAccessViewModel : public ObservableBase
{
    Q_OBJECT

public:
    explicit DataAccessViewModel(QObject* parent = nullptr);
    ~DataAccessViewModel() override;

    // The item store registered with the service lookup, looked up on every
    // read (null when none is registered).
    std::shared_ptr<IItemStore> DataStore() const;

    bool IsBusy() const { return m_isBusy; }
    void SetIsBusy(bool busy);
    const QString& Title() const { return m_title; }
    void SetTitle(const QString& title);

private:
    bool m_isBusy = false;
    QString m_title;
};

} // namespace penmark
