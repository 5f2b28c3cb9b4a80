#pragma once

#include "app/foundation/ObservableBase.h"

namespace penmark {

// The view model of the items page.
//
// First form: made without a request; the items, their loading and their
// commands come with the view model's own work.
class ItemsViewModel : public ObservableBase
{
    Q_OBJECT

public:
    explicit ItemsViewModel(QObject* parent = nullptr);
    ~ItemsViewModel() override;
};

} // namespace penmark
