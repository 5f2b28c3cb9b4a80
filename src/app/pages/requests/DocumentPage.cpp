#include "app/pages/requests/DocumentPage.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/RequestHolder.h"
#include "app/shell/App.h"
#include "deployment/ShellTexts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace penmark {

const QString DocumentPage::HeaderPrefix = QStringLiteral("Penmark: ");

namespace {
QLabel* plainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

DocumentPage::DocumentPage(const QString& text, QWidget* parent)
    : ContentPage(parent), requestText(text)
{
    InitializeComponent();
    if (!requestText.isEmpty() && requestText != deployment::RequestMarkerText)
        RunWorkflow(ProcessRequestAsync(), QStringLiteral("Processing the request"));
}

DocumentPage::~DocumentPage() = default;

void DocumentPage::InitializeComponent()
{
    setObjectName(QStringLiteral("DocumentPage"));
    auto* layout = new QVBoxLayout(this);

    headerLabel = plainLabel(this);
    headerLabel->setObjectName(QStringLiteral("HeaderLabel"));
    headerLabel->setText(HeaderPrefix + App::HeaderText());
    layout->addWidget(headerLabel);

    sessionView = new QWidget(this);
    sessionView->setObjectName(QStringLiteral("SessionView"));
    auto* sessionLayout = new QVBoxLayout(sessionView);
    sessionLayout->setContentsMargins(0, 0, 0, 0);
    accountLabel = plainLabel(sessionView);
    accountLabel->setObjectName(QStringLiteral("AccountLabel"));
    accountLabel->setText(tr("Not signed in."));
    sessionLayout->addWidget(accountLabel);
    infoLabel = plainLabel(sessionView);
    infoLabel->setObjectName(QStringLiteral("InfoLabel"));
    infoLabel->setText(tr("Signing requests open here when another application sends them."));
    sessionLayout->addWidget(infoLabel);
    layout->addWidget(sessionView);

    documentsLabel = plainLabel(this);
    documentsLabel->setObjectName(QStringLiteral("DocumentsLabel"));
    documentsLabel->setVisible(false);
    layout->addWidget(documentsLabel);

    documentCountLabel = plainLabel(this);
    documentCountLabel->setObjectName(QStringLiteral("DocumentCountLabel"));
    documentCountLabel->setVisible(false);
    layout->addWidget(documentCountLabel);

    layout->addStretch(1);
}

QString DocumentPage::RequestText() const
{
    return requestText;
}

void DocumentPage::SetRequestText(const QString& text)
{
    requestText = text;
}

QCoro::Task<void> DocumentPage::ProcessRequestAsync()
{
    // The request text itself never goes to the log: its kind and identifier do.
    const RequestDefinition definition = RequestHolder(requestText).Definition();
    AppLog::Log(QStringLiteral("Request received: kind \"%1\", identifier \"%2\".")
            .arg(definition.Kind(), definition.Text1()));
    co_return;
}

void DocumentPage::ShowDocuments(const QString& signInText, const QString& accountText, bool flag)
{
    Q_UNUSED(flag)
    const bool signedIn = !signInText.isEmpty();
    accountLabel->setVisible(!signedIn);
    infoLabel->setVisible(!signedIn);
    documentsLabel->setText(accountText);
    documentsLabel->setVisible(true);
    documentCountLabel->setText(tr("%n document(s)", nullptr, documentCount));
    documentCountLabel->setVisible(documentCount >= 1);
}

void DocumentPage::SetHeaderText(const QString& text)
{
    headerLabel->setText(HeaderPrefix + text);
}

void DocumentPage::UpdateSessionView(bool visible)
{
    sessionView->setVisible(visible);
}

void DocumentPage::ShowSignedOutView()
{
    accountLabel->setText(tr("Not signed in."));
    accountLabel->setVisible(true);
    infoLabel->setVisible(true);
    documentsLabel->setVisible(false);
    documentCountLabel->setVisible(false);
}

void DocumentPage::UpdateAccountView(bool visible)
{
    accountLabel->setVisible(visible);
}

void DocumentPage::Refresh()
{
    SetHeaderText(App::HeaderText());
}

} // namespace penmark
