/*
 * Builds a page with a close button above a PdfView and fills the view with the given document.
 * The bytes travel through the view's property to whatever native widget the registry made for it.
 */
#include "app/signing/PreviewPage.h"

#include "platform/core/FireAndForget.h"
#include "platform/ui/ModalNavigation.h"
#include "platform/ui/RendererRegistry.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace penmark {

namespace {
const QString CloseCaption = QStringLiteral("Close");
} // namespace

PreviewPage::PreviewPage(const QByteArray& document, QWidget* parent)
    : ui::ContentPage(parent)
{
    // Has to run first, as it creates DocumentView; the document then reaches the attached native
    // widget as a property change.
    InitializeComponent();
    DocumentView->SetDocument(document);
}

PreviewPage::~PreviewPage() = default;

void PreviewPage::InitializeComponent()
{
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    CloseButton = new QPushButton(CloseCaption);
    connect(CloseButton, &QPushButton::clicked, this, &PreviewPage::OnCloseClicked);
    stack->addWidget(CloseButton, 0, Qt::AlignLeft);

    DocumentView = new PdfView(this);
    QWidget* native = ui::RendererRegistry::CreateNative(DocumentView, content);
    // An empty widget takes the place of a missing native one, so the button keeps its position at
    // the top.
    stack->addWidget(native ? native : new QWidget, 1);
    SetContent(content);
}

void PreviewPage::OnCloseClicked()
{
    StartTask(ui::ModalNavigation::PopModalAsync(), QStringLiteral("Closing the preview"));
}

} // namespace penmark
