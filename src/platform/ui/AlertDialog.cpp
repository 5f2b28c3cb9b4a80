#include "platform/ui/AlertDialog.h"

#include "platform/ui/ScreenFit.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace penmark::ui {

namespace {

// The width a message wraps at where the screen allows it.
constexpr int MessageWidth = 360;
// The narrowest a message or detail area gets before its dialog stops shrinking.
constexpr int NarrowestText = 120;
// The size a detail text asks for: a few dozen lines of a log at a time.
constexpr QSize DetailsSize(560, 360);

// A wrapped message that scrolls when its dialog cannot be as high as the
// message needs. It asks for the height the message needs at the width it
// is given, and needs no more than a few lines.
class MessageArea : public QScrollArea
{
public:
    MessageArea(const QString& text, QWidget* parent)
        : QScrollArea(parent)
        , m_label(new QLabel)
    {
        m_label->setObjectName(QStringLiteral("AlertMessage"));
        m_label->setTextFormat(Qt::PlainText);
        m_label->setWordWrap(true);
        m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_label->setText(text);
        setWidget(m_label);
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Reached with Tab only when there is something to scroll.
        setFocusPolicy(Qt::NoFocus);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        viewport()->setAutoFillBackground(false);
        m_label->setAutoFillBackground(false);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return m_label->heightForWidth(width); }

    QSize sizeHint() const override
    {
        const QRect used = m_label->fontMetrics().boundingRect(QRect(0, 0, MessageWidth, QWIDGETSIZE_MAX),
                                                               Qt::TextWordWrap, m_label->text());
        const int width = used.width() + 1;
        return QSize(width, heightForWidth(width));
    }

    QSize minimumSizeHint() const override
    {
        // A short message in full; a longer one three lines at least.
        const QSize hint = sizeHint();
        const int lines = m_label->fontMetrics().lineSpacing() * 3;
        return QSize(std::min(hint.width(), NarrowestText), std::min(hint.height(), lines));
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        setFocusPolicy(m_label->height() > viewport()->height() ? Qt::StrongFocus : Qt::NoFocus);
    }

private:
    QLabel* m_label;
};

// A long read-only text (a log) that the user can scroll, select and copy.
class DetailsArea : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;
    QSize sizeHint() const override { return DetailsSize; }
    QSize minimumSizeHint() const override { return QSize(NarrowestText, fontMetrics().lineSpacing() * 4); }
};

} // namespace

AlertDialog::AlertDialog(QWidget* parent, const QString& title, const QString& message, const QString& details)
    : QDialog(parent)
    , m_buttons(new QDialogButtonBox(this))
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);

    if (!title.isEmpty()) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("AlertTitle"));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setText(title);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        layout->addWidget(label);
    }

    if (!message.isEmpty() && message != title)
        layout->addWidget(new MessageArea(message, this), details.isEmpty() ? 1 : 0);

    if (!details.isEmpty()) {
        auto* area = new DetailsArea(this);
        area->setObjectName(QStringLiteral("AlertDetails"));
        area->setReadOnly(true);
        area->setLineWrapMode(QPlainTextEdit::NoWrap);
        area->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        area->setPlainText(details);
        layout->addWidget(area, 1);
    }

    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::clicked, this, [this](QAbstractButton* button) {
        m_clicked = button;
        if (m_buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            accept();
        else
            reject();
    });
    ScreenFit::Apply(this, [this](const QSize& room) { arrange(room); });
}

QPushButton* AlertDialog::AddButton(const QString& text, QDialogButtonBox::ButtonRole role)
{
    QPushButton* button = m_buttons->addButton(text, role);
    if (m_buttons->buttons().size() == 1)
        SetDefaultButton(button);
    return button;
}

void AlertDialog::SetDefaultButton(QPushButton* button)
{
    for (QAbstractButton* other : m_buttons->buttons()) {
        if (auto* push = qobject_cast<QPushButton*>(other))
            push->setDefault(push == button);
    }
    if (button)
        button->setFocus();
}

void AlertDialog::arrange(const QSize& room)
{
    if (m_buttons->orientation() == Qt::Horizontal)
        m_rowWidth = m_buttons->minimumSizeHint().width();
    const QMargins margins = layout()->contentsMargins();
    const Qt::Orientation wanted =
        m_rowWidth + margins.left() + margins.right() > room.width() ? Qt::Vertical : Qt::Horizontal;
    if (wanted != m_buttons->orientation())
        m_buttons->setOrientation(wanted);
}

} // namespace penmark::ui
