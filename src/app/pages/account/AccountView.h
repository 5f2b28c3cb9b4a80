#pragma once

#include <QWidget>

namespace penmark {

// The sign-in area that the root page embeds (its AccountPanel).
//
// First form: the root page only shows, hides and places it; the sign-in
// itself comes with the account view's own work. Until then it shows a note.
class AccountView : public QWidget
{
    Q_OBJECT

public:
    explicit AccountView(QWidget* parent = nullptr);
    ~AccountView() override;
};

} // namespace penmark
