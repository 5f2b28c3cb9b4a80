/*
 * Builds the widget trees of the two templates and registers their factories with the resource
 * dictionary. Each factory makes the frame around a content presenter, then looks up the binding
 * context from the parent it was given and binds the tree's changing parts to it. The lookup is
 * done once, at build time, so the context has to be set on the parent or an ancestor beforehand.
 * The header card also needs a current application whose resources hold the primary colour.
 */
#include "app/shell/ThemeTemplates.h"

#include "app/shell/Theme.h"
#include "deployment/ShellTexts.h"
#include "platform/core/Error.h"
#include "platform/core/NotifyPropertyChanged.h"
#include "platform/ui/AbsoluteLayout.h"
#include "platform/ui/Application.h"
#include "platform/ui/Binding.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace penmark {

const QString ThemeTemplates::HeaderCardTemplate = QStringLiteral("HeaderCardTemplate");
const QString ThemeTemplates::BusyOverlayTemplate = QStringLiteral("BusyOverlayTemplate");

namespace {

// Walks from the widget itself upwards and stops at the first one that has the property set, so a
// nearer context hides those further up. A value there that is no NotifyPropertyChanged ends the
// search with null instead of moving on to the next ancestor. A null widget gives null.
NotifyPropertyChanged* bindingContext(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(Theme::BindingContextProperty);
        if (value.isValid())
            return qobject_cast<NotifyPropertyChanged*>(value.value<QObject*>());
    }
    return nullptr;
}

// Binds a Qt property of `target` one way to the context's Qt property `name`.
void bindOneWay(NotifyPropertyChanged* context, const QString& name, QObject* target, const char* targetProperty)
{
    if (!context)
        return;
    const QByteArray property = name.toLatin1();
    // If the getter runs after the context is gone, the QPointer reads as null and the answer is
    // an invalid QVariant instead of an access to a dead object.
    QPointer<NotifyPropertyChanged> source = context;
    ui::Binding::OneWay(context, name, [source, property] { return source ? source->property(property) : QVariant(); },
                        target, targetProperty);
}

// Shows `target` while the context's Qt property `name` is true (compared
// with the widget's own hidden flag, not with whether its window is shown).
void bindShown(NotifyPropertyChanged* context, const QString& name, QWidget* target)
{
    if (!context)
        return;
    const QByteArray property = name.toLatin1();
    QPointer<NotifyPropertyChanged> source = context;
    ui::BindingSource from;
    from.Object = context;
    from.Property = name;
    from.Get = [source, property] { return source ? source->property(property) : QVariant(); };
    ui::BindingTarget to;
    to.Object = target;
    to.Get = [target] { return QVariant(!target->isHidden()); };
    to.Set = [target](const QVariant& value) { target->setVisible(value.toBool()); };
    ui::Binding::Create(std::move(from), std::move(to), ui::BindingMode::OneWay);
}

QWidget* contentPresenter(QWidget* parent)
{
    auto* presenter = new QWidget(parent);
    presenter->setObjectName(QLatin1String(Theme::ContentPresenterName));
    auto* layout = new QVBoxLayout(presenter);
    layout->setContentsMargins(0, 0, 0, 0);
    return presenter;
}

// Throws when there is no current application as well as when the entry is not a colour, since
// both leave the colour invalid.
QColor primaryColor()
{
    auto* application = ui::Application::Current();
    const QColor color = application ? application->Resources().Color(QStringLiteral("PrimaryColor")) : QColor();
    if (!color.isValid())
        throw Error(QStringLiteral("The theme entry PrimaryColor is not a colour."));
    return color;
}

QWidget* buildHeaderCard(QWidget* parent)
{
    const QString primary = primaryColor().name();
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("HeaderCard"));
    // The rule selects by object name because a style sheet also reaches descendants: a plain
    // QFrame rule would draw the border around the title too, a QLabel being a QFrame.
    card->setStyleSheet(QStringLiteral("QFrame#HeaderCard { background-color: white; border: 1px solid %1;"
                                       " border-radius: 5px; padding: 0px; }")
                            .arg(primary));
    auto* layout = new ui::AbsoluteLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* header = new QFrame(card);
    header->setObjectName(QStringLiteral("HeaderCardHeader"));
    header->setStyleSheet(QStringLiteral("QFrame#HeaderCardHeader { background-color: %1; border-radius: 5px;"
                                         " padding: 0px; }")
                              .arg(primary));
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(header);
    title->setObjectName(QStringLiteral("HeaderCardTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFixedHeight(20);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: white;"));
    headerLayout->addWidget(title);
    layout->AddWidget(header, QRectF(0, 0, 1, ThemeTemplates::HeaderHeight), ui::AbsoluteLayout::WidthProportional);

    // Created after the header, so it is stacked above it. It covers the header from 45 to 50, the
    // 5 in which the header's lower corners are rounded, and the coloured strip ends in a straight
    // edge.
    auto* body = new QWidget(card);
    body->setObjectName(QStringLiteral("HeaderCardBody"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(QStringLiteral("QWidget#HeaderCardBody { background-color: white; }"));
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(contentPresenter(body));
    layout->AddWidget(body, QRectF(0, ThemeTemplates::BodyTop, 1, ui::AbsoluteLayout::AutoSize),
                      ui::AbsoluteLayout::WidthProportional);

    bindOneWay(bindingContext(parent), deployment::HeaderCardTextProperty, title, "text");
    return card;
}

QWidget* buildBusyOverlay(QWidget* parent)
{
    auto* root = new QWidget(parent);
    root->setObjectName(QStringLiteral("BusyOverlayRoot"));
    auto* grid = new QGridLayout(root);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(contentPresenter(root), 0, 0);

    auto* overlay = new QWidget(root);
    overlay->setObjectName(deployment::BusyOverlayName);
    overlay->setAttribute(Qt::WA_StyledBackground);
    overlay->setStyleSheet(QStringLiteral("QWidget#%1 { background-color: rgba(0, 0, 0, 51); }")
                               .arg(deployment::BusyOverlayName));
    auto* overlayLayout = new QVBoxLayout(overlay);
    auto* indicator = new QProgressBar(overlay);
    indicator->setObjectName(deployment::BusyIndicatorName);
    indicator->setRange(0, 0); // an endless activity indicator
    indicator->setTextVisible(false);
    overlayLayout->addWidget(indicator, 0, Qt::AlignCenter);
    // The same cell as the content presenter, so the grid lays both over the same area; the
    // overlay, created later, lies on top.
    grid->addWidget(overlay, 0, 0);
    // Hidden before binding: without a context both bindShown calls return at once, and the
    // overlay stays hidden.
    overlay->hide();

    NotifyPropertyChanged* context = bindingContext(parent);
    bindShown(context, deployment::BusyPropertyName, overlay);
    bindShown(context, deployment::BusyPropertyName, indicator);
    return root;
}

} // namespace

// Stores the functions without calling them, so the primary colour is read when a header card is
// built, not here.
void ThemeTemplates::Register(ui::ResourceDictionary& resources)
{
    resources.SetTemplate(HeaderCardTemplate, buildHeaderCard);
    resources.SetTemplate(BusyOverlayTemplate, buildBusyOverlay);
}

} // namespace penmark
