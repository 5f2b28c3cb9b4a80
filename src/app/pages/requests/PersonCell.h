#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QWidget;

namespace penmark {

// The cell of one person in the signing-request form's person list: the
// person's name and two details, and a button that chooses the person.
// The button reaches the list's owner through `chosen`, with itself as the
// sender; ui::ListView::ItemOf(sender) is then the cell's record.
class PersonCell
{
public:
    static constexpr int CellHeight = 140;
    static const QString ChooseCaption;

    // A cell for `item` (a PersonListSource item; any other record gives a
    // cell without texts).
    static QWidget* Create(const std::shared_ptr<QObject>& item, QWidget* parent,
                           std::function<void(QObject* sender)> chosen);
};

} // namespace penmark
