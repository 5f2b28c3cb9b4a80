#include "app/pages/account/ItemGroupCell.h"

#include "app/pages/PageStyle.h"
#include "app/pages/Palette.h"
#include "app/viewmodels/ItemRecord.h"
#include "platform/ui/Command.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace penmark {

namespace {

constexpr int buttonHeight = 30;
constexpr int secondTextHeight = 40;

QLabel* cellLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

ItemGroupCell::ItemGroupCell(std::shared_ptr<ItemRecord> item, const QString& actionCaption, QWidget* parent)
    : QWidget(parent)
    , record(std::move(item))
{
    setObjectName(QStringLiteral("ItemGroupCell"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 0, 8, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(0, FirstColumnStretch);
    for (int column = 1; column < 4; ++column)
        grid->setColumnStretch(column, OtherColumnStretch);

    auto* separator = new QFrame(this);
    separator->setObjectName(QStringLiteral("ItemSeparator"));
    separator->setFixedHeight(1);
    // Palettes, not style sheets: a list holds many of these cells.
    QPalette line = separator->palette();
    line.setColor(QPalette::Window, Palette::NormalColor);
    separator->setPalette(line);
    separator->setAutoFillBackground(true);
    grid->addWidget(separator, 0, 0, 1, 4);

    // Under the page's column headers: the file, the status, the document.
    DisplayLabel = cellLabel(QStringLiteral("ItemDisplayText"), record->Detail(), this);
    PageStyle::SetBold(DisplayLabel);
    PageStyle::SetFontSize(DisplayLabel, PageStyle::FontSizeJ);
    grid->addWidget(DisplayLabel, 1, 0);

    SecondLabel = cellLabel(QStringLiteral("ItemSecondText"), record->StatusText(), this);
    SecondLabel->setMinimumHeight(secondTextHeight);
    PageStyle::SetFontSize(SecondLabel, PageStyle::FontSizeJ);
    QPalette caption = SecondLabel->palette();
    caption.setColor(QPalette::WindowText, Palette::CaptionColor);
    SecondLabel->setPalette(caption);
    grid->addWidget(SecondLabel, 1, 1);

    ShortLabel = cellLabel(QStringLiteral("ItemShortText"), record->Caption(), this);
    PageStyle::SetFontSize(ShortLabel, PageStyle::FontSizeJ);
    grid->addWidget(ShortLabel, 1, 2);

    if (record->IsRetryable()) {
        ActionButton = new QPushButton(actionCaption, this);
        ActionButton->setObjectName(QStringLiteral("ItemActionButton"));
        ActionButton->setFixedHeight(buttonHeight);
        PageStyle::SetFontSize(ActionButton, PageStyle::FontSizeJ);
        PageStyle::SetStyle(ActionButton, PageStyle::Background(Palette::HighlightColor) +
                                              PageStyle::TextColor(Palette::SurfaceColor) +
                                              QStringLiteral("border: none; border-radius: 3px; padding: 0 10px;"));
        if (ui::Command* command = record->DeleteCommand())
            ui::Command::BindButton(ActionButton, command);
        grid->addWidget(ActionButton, 1, 3, Qt::AlignVCenter);
    }
}

ItemGroupCell::~ItemGroupCell() = default;

} // namespace penmark
