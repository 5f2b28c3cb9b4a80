/*
 * Builds the widget that shows one person in the list: a frame padded on the right, around a
 * column of fixed height with three labels and a button. The list item is first resolved to its
 * person record, and the texts are then read through SigningRequestBuilder's accessors, so that
 * the cell and the request agree on which member is the name. A click hands the button itself to
 * the callback.
 */
#include "app/pages/requests/PersonCell.h"

#include "app/pages/PageStyle.h"
#include "app/pages/Palette.h"
#include "app/pages/requests/PersonListSource.h"
#include "app/pages/requests/SigningRequestBuilder.h"
#include "platform/ui/Frame.h"
#include "platform/ui/StackLayout.h"

#include <QLabel>
#include <QPushButton>

namespace penmark {

const QString PersonCell::ChooseCaption = QStringLiteral("Choose");

namespace {

QLabel* cellLabel(QWidget* parent, const QString& name, const QString& text, const QMargins& margins)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Set before the text, so that a name with angle brackets in it appears as typed instead of
    // being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setContentsMargins(margins);
    PageStyle::SetFontSize(label, PageStyle::FontSizeC);
    PageStyle::SetBold(label);
    PageStyle::SetStyle(label, PageStyle::TextColor(Palette::CaptionColor));
    return label;
}

} // namespace

QWidget* PersonCell::Create(const std::shared_ptr<QObject>& item, QWidget* parent,
                            std::function<void(QObject* sender)> chosen)
{
    const SharedRecord16* person = PersonListSource::PersonOf(item);
    // Stands in when the item is no person, so the labels below read a default record instead of a
    // null pointer. It has to be a local that lives as long as the reference to it.
    const SharedRecord16 none;
    const SharedRecord16& shown = person ? *person : none;

    auto* frame = new ui::Frame(parent);
    frame->setObjectName(QStringLiteral("PersonCellFrame"));
    frame->SetPadding(QMargins(0, 0, 20, 0));

    auto* column = new QWidget(frame);
    column->setObjectName(QStringLiteral("PersonCellStack"));
    PageStyle::SetStyle(column, PageStyle::Background(Palette::SurfaceColor));
    column->setFixedHeight(CellHeight);
    auto* layout = new ui::StackLayout(Qt::Vertical, column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cellLabel(column, QStringLiteral("PersonNameLabel"), SigningRequestBuilder::PersonName(shown),
                                QMargins(10, 10, 0, 0)));
    layout->addWidget(cellLabel(column, QStringLiteral("PersonDetail1Label"),
                                SigningRequestBuilder::PersonDetail1(shown), QMargins(10, 0, 0, 0)));
    layout->addWidget(cellLabel(column, QStringLiteral("PersonDetail2Label"),
                                SigningRequestBuilder::PersonDetail2(shown), QMargins(10, 0, 0, 0)));

    auto* button = new QPushButton(ChooseCaption, column);
    button->setObjectName(QStringLiteral("PersonChooseButton"));
    PageStyle::SetStyle(button, PageStyle::Background(Palette::HighlightColor) +
                                    PageStyle::TextColor(Palette::SurfaceColor) +
                                    QStringLiteral("border: none; border-radius: 3px;") +
                                    PageStyle::Margin(QMargins(10, 10, 10, 10)));
    // 30 for the visible button and 20 for its margins of 10 above and below, which lie inside the
    // widget.
    button->setFixedHeight(30 + 20);
    layout->addWidget(button);
    // The button is also the connection's context, so the captured pointer is not used after the
    // button is gone. An empty callback leaves the click without effect.
    QObject::connect(button, &QPushButton::clicked, button, [button, chosen = std::move(chosen)] {
        if (chosen)
            chosen(button);
    });

    frame->SetContent(column);
    return frame;
}

} // namespace penmark
