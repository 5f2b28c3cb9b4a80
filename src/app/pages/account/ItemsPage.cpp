/*
 * Lays out a page from nested grids and keeps it in step with its view model through bindings and
 * one property-change handler. The constructor builds the widgets first, binds them next and posts
 * the run last, since the bindings need the widgets as targets. A change of Items flows through
 * RebindItems into the row source that feeds the list; the buttons and the message are worked out
 * afresh from the model's current state whenever a property they depend on is announced. The
 * widget pointers stay null if set-up stops early, so the later updates test them before use.
 */
#include "app/pages/account/ItemsPage.h"

#include "app/foundation/AppLog.h"
#include "app/pages/PageStyle.h"
#include "app/pages/Palette.h"
#include "app/pages/account/ItemGroupCell.h"
#include "app/pages/account/RecordListSource.h"
#include "app/pages/lists/DocumentTemplates.h"
#include "app/pages/requests/DocumentPage.h"
#include "app/shell/App.h"
#include "app/state/IAppNavigator.h"
#include "app/viewmodels/Connectivity.h"
#include "app/viewmodels/ItemsViewModel.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Binding.h"
#include "platform/ui/Command.h"
#include "platform/ui/ListView.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/NavigationPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace penmark {

const QString ItemsPage::TitleText = QStringLiteral("Prepared requests");
const QString ItemsPage::MessageText = QStringLiteral("There are no prepared signing requests.");
const QString ItemsPage::FirstColumnCaption = QStringLiteral("File");
const QString ItemsPage::ActionCaption = QStringLiteral("Send all");
const QString ItemsPage::ItemActionCaption = QStringLiteral("Remove");

// The caption is looked up at each call instead of being copied into a static here, because the
// order in which statics of different files are made is not fixed and a copy could be taken too
// early.
const QString& ItemsPage::SecondColumnCaption()
{
    return DocumentCaptions::Columns[3];
}

const QString& ItemsPage::ThirdColumnCaption()
{
    return DocumentCaptions::Columns[0];
}

namespace {

const QString setUpFailed = QStringLiteral("The prepared requests page could not be set up:");
const QString backFailed = QStringLiteral("The prepared requests page could not go back to the root page:");
const QSize BackButtonSize(80, 36);

QLabel* pageLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Left to itself QLabel guesses the format, so a text that happens to contain tags would be
    // rendered as rich text; plain text shows it as written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    PageStyle::SetStyle(label, PageStyle::TextColor(Palette::InkColor));
    return label;
}

// The column stretches of the list area and of each group cell.
void setColumns(QGridLayout* grid)
{
    // The stretches are 2, 1, 1, 1: of 500 pixels left after the spacing the first column gets 200
    // and the others 100 each, as long as no column needs more.
    grid->setColumnStretch(0, ItemGroupCell::FirstColumnStretch);
    for (int column = 1; column < 4; ++column)
        grid->setColumnStretch(column, ItemGroupCell::OtherColumnStretch);
}

} // namespace

ItemsPage::ItemsPage(ItemsViewModel* model, QWidget* parent)
    : ContentPage(parent)
    , viewModel(model)
{
    // An exception during set-up is logged and leaves a partly built page instead of passing to
    // the caller.
    try {
        if (viewModel)
            viewModel->setParent(this);
        InitializeComponent();
        if (!viewModel)
            return;
        // The model must know its page before the posted run begins, as the run may ask the page
        // for alerts or a rebuilt list.
        viewModel->SetPage(this);
        bindViewModel();
        // The run starts once the page is made and handed to its navigation
        // page: it lists the stored requests and sends the pending ones.
        QPointer<ItemsViewModel> run = viewModel;
        // The posted call can come after the page and its model are gone; the guarded pointer is
        // then null and nothing starts.
        ui::MainThread::BeginInvokeOnMainThread([run] {
            if (run)
                run->RestartProcessing();
        });
        // Read once, so a later change of connectivity does not show or hide the bar.
        BottomBar->setVisible(Connectivity::IsOnline());
    } catch (const std::exception& error) {
        AppLog::Failure(setUpFailed, error);
    }
}

// The model is normally a child, deleted by the base class after this body has run. The comparison
// leaves alone a model that has since been given to another page.
ItemsPage::~ItemsPage()
{
    // A view model that outlives the page (a run still going) must not reach it.
    if (viewModel && viewModel->Page() == this)
        viewModel->SetPage(nullptr);
}

ItemsViewModel* ItemsPage::ViewModel() const
{
    return viewModel.data();
}

void ItemsPage::RebindItems(std::shared_ptr<const ItemList> items)
{
    try {
        if (!ItemsList || !rows || !items)
            return;
        // Emptying the source first makes the second call a full replacement, even when the same
        // collection is handed in again.
        rows->SetRows({});
        rows->SetRows(RecordListSource::RowsOf(*items));
        // The button state is taken from the model's own Items, not from the argument.
        updateButtons();
    } catch (const std::exception&) {
        // A list that cannot be rebuilt keeps what it showed.
    }
}

// The strings are taken by value so that the coroutine holds its own copies while the alert is
// open; references could outlive the caller's strings.
QCoro::Task<void> ItemsPage::DisplayAlertAsync(QString title, QString message, QString cancel)
{
    co_await DisplayAlert(title, message, cancel);
}

QCoro::Task<bool> ItemsPage::DisplayConfirmAsync(QString title, QString message, QString accept, QString cancel)
{
    co_return co_await DisplayAlert(title, message, accept, cancel);
}

// ---- Layout ------------------------------------------------------------------------------------

void ItemsPage::InitializeComponent()
{
    // The page draws its own title and back button in buildHeader.
    ui::NavigationPage::SetHasNavigationBar(this, false);
    setObjectName(QStringLiteral("ItemsPage"));
    // A palette, not a style sheet: a sheet here would restyle every cell of the list.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Palette::SurfaceColor);
    colours.setColor(QPalette::Base, Palette::SurfaceColor);
    colours.setColor(QPalette::WindowText, Palette::InkColor);
    setPalette(colours);
    // A child widget does not paint its palette's Window colour unless this is set.
    setAutoFillBackground(true);
    // Header and bottom bar keep their own heights; the content in row 1 takes the spare height
    // through its stretch.
    auto* root = new QGridLayout(this);
    root->setContentsMargins(12, 12, 12, 12);
    root->setVerticalSpacing(8);
    root->addWidget(buildHeader(), 0, 0);
    root->addWidget(buildContent(), 1, 0);
    root->addWidget(buildBottomBar(), 2, 0);
    // The fourth row holds nothing.
    root->setRowStretch(1, 1);
}

QWidget* ItemsPage::buildHeader()
{
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("HeaderGrid"));
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);
    // The way back sits at the start; the title stays centred on the page.
    // The root page's caption, read here: a static copy of it in this file
    // could be made before the root page's own and stay empty.
    BackButton = new QPushButton(DocumentPage::BackCaption, header);
    BackButton->setObjectName(QStringLiteral("BackButton"));
    BackButton->setFixedSize(BackButtonSize);
    PageStyle::SetBold(BackButton);
    PageStyle::SetStyle(BackButton, PageStyle::Background(Palette::HighlightColor) +
                                        PageStyle::TextColor(Palette::SurfaceColor) +
                                        QStringLiteral("border: none; border-radius: 4px;"));
    // The disabled colours are found through the object name, so the name set above and the
    // selector must stay the same or the button loses its disabled look.
    BackButton->setStyleSheet(BackButton->styleSheet() +
                              QStringLiteral("\n#BackButton:disabled { %1 }")
                                  .arg(PageStyle::Background(Palette::NormalColor) +
                                       PageStyle::TextColor(Palette::InkColor)));
    connect(BackButton, &QPushButton::clicked, this, [this] { OnBackClicked(); });
    grid->addWidget(BackButton, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    QLabel* title = pageLabel(QStringLiteral("TitleLabel"), TitleText, header);
    title->setAlignment(Qt::AlignCenter);
    PageStyle::SetFontSize(title, PageStyle::FontSizeH);
    PageStyle::SetBold(title);
    PageStyle::SetStyle(title, PageStyle::TextColor(Palette::AccentColor));
    grid->addWidget(title, 0, 1);
    grid->setColumnStretch(1, 1);
    // An empty column as wide as the back button balances it. Leaving out spacing, a header of 600
    // pixels splits into 80, 440 and 80, which puts the middle of the title at 300.
    grid->setColumnMinimumWidth(2, BackButtonSize.width());
    return header;
}

QWidget* ItemsPage::buildContent()
{
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("ContentGrid"));
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setRowStretch(1, 1);

    BusyIndicator = new ui::ActivityIndicator(content);
    BusyIndicator->setObjectName(QStringLiteral("BusyIndicator"));
    BusyIndicator->SetColor(Palette::HighlightColor);
    grid->addWidget(BusyIndicator, 0, 0, Qt::AlignHCenter);

    // The message and the list area share one cell and both start hidden; the bindings to
    // IsMessageVisible and IsListVisible reveal them. Without a view model neither appears.
    MessageLabel = pageLabel(QStringLiteral("MessageLabel"), MessageText, content);
    MessageLabel->setAlignment(Qt::AlignCenter);
    PageStyle::SetFontSize(MessageLabel, PageStyle::FontSizeA);
    MessageLabel->hide();
    grid->addWidget(MessageLabel, 1, 0);

    ListArea = new QWidget(content);
    ListArea->setObjectName(QStringLiteral("ListArea"));
    auto* area = new QGridLayout(ListArea);
    area->setContentsMargins(0, 0, 0, 0);
    area->setHorizontalSpacing(8);
    setColumns(area);
    const QStringList captions = {FirstColumnCaption, SecondColumnCaption(), ThirdColumnCaption()};
    // Three captions stand over four columns: the fourth holds the records' buttons and has no
    // caption, yet it keeps its stretch so that the others line up.
    for (int column = 0; column < captions.size(); ++column) {
        QLabel* caption = pageLabel(QStringLiteral("ColumnHeader%1").arg(column + 1), captions.at(column), ListArea);
        PageStyle::SetFontSize(caption, PageStyle::FontSizeJ);
        PageStyle::SetBold(caption);
        caption->setContentsMargins(column == 0 ? 8 : 0, 4, 0, 4);
        area->addWidget(caption, 0, column);
    }

    ItemsList = new ui::ListView(ListArea);
    ItemsList->setObjectName(QStringLiteral("ItemsList"));
    ItemsList->SetIsGrouped(true);
    ItemsList->SetGroupHeaderTemplate([](const ui::ListView::Item& row, QWidget* parent) -> QWidget* {
        // Two tests are needed: the row may yield no record pointer, and the shared pointer it
        // yields may itself be null.
        const auto* record = RecordRow<std::shared_ptr<ItemRecord>>::Of(row);
        if (!record || !*record)
            return nullptr;
        return new ItemGroupCell(*record, ItemActionCaption, parent);
    });
    // A request's documents are made rows only once they come into view.
    ItemsList->SetGroupItems(
        [](const ui::ListView::Item& row) {
            const auto* record = RecordRow<std::shared_ptr<ItemRecord>>::Of(row);
            if (!record || !*record)
                return QList<ui::ListView::Item>();
            return RecordListSource::RowsOf((*record)->SubItems());
        },
        [](const ui::ListView::Item& row) {
            // Answers without making the rows: a record with three documents gives 3. A row
            // without a record gives 0, in line with the empty list returned above.
            const auto* record = RecordRow<std::shared_ptr<ItemRecord>>::Of(row);
            return record && *record ? int((*record)->SubItems().size()) : 0;
        });
    // The documents of a request take no room of their own.
    ItemsList->SetItemTemplate([](const ui::ListView::Item&, QWidget*) -> QWidget* { return nullptr; });
    // The source starts empty and is filled by RebindItems; as a child of the page it is deleted
    // with it.
    rows = new RecordListSource(this);
    ItemsList->SetItemsSource(rows);
    area->addWidget(ItemsList, 1, 0, 1, 4);
    area->setRowStretch(1, 1);
    ListArea->hide();
    grid->addWidget(ListArea, 1, 0);
    return content;
}

QWidget* ItemsPage::buildBottomBar()
{
    BottomBar = new QWidget(this);
    BottomBar->setObjectName(QStringLiteral("BottomBar"));
    auto* grid = new QGridLayout(BottomBar);
    grid->setContentsMargins(0, 0, 0, 0);
    // Column 0 stays empty, so the button in column 1 gets the full width of the bar.
    grid->setColumnStretch(1, 1);
    ActionButton = new QPushButton(ActionCaption, BottomBar);
    ActionButton->setObjectName(QStringLiteral("ActionButton"));
    ActionButton->setMinimumHeight(40);
    PageStyle::SetFontSize(ActionButton, PageStyle::FontSizeK);
    PageStyle::SetBold(ActionButton);
    PageStyle::SetStyle(ActionButton, PageStyle::Background(Palette::HighlightColor) +
                                          PageStyle::TextColor(Palette::SurfaceColor) +
                                          QStringLiteral("border: none; border-radius: 3px;"));
    // Off, it looks off.
    ActionButton->setStyleSheet(ActionButton->styleSheet() +
                                QStringLiteral("\n#ActionButton:disabled { %1 }")
                                    .arg(PageStyle::Background(Palette::NormalColor) +
                                         PageStyle::TextColor(Palette::InkColor)));
    grid->addWidget(ActionButton, 0, 1);
    return BottomBar;
}

// Needs a view model and the finished layout: the getters below use the model without a null test,
// and the bindings take the widgets as they are now.
void ItemsPage::bindViewModel()
{
    ItemsViewModel* model = viewModel.data();
    ui::Binding::OneWay(
        model, QStringLiteral("IsBusy"), [model] { return QVariant(model->IsBusy()); }, BusyIndicator, "IsRunning");
    ui::Binding::Create({model, QStringLiteral("IsMessageVisible"), [model] { return QVariant(model->IsMessageVisible()); }, {}},
                        ui::BindingTarget::Shown(MessageLabel));
    ui::Binding::Create({model, QStringLiteral("IsListVisible"), [model] { return QVariant(model->IsListVisible()); }, {}},
                        ui::BindingTarget::Shown(ListArea));
    ui::Binding::OneWay(
        model, QStringLiteral("IsListEnabled"), [model] { return QVariant(model->IsListEnabled()); }, ItemsList,
        "enabled");
    // A selection made in the list is written to the model, and one set by the model shows in the
    // list.
    ui::Binding::TwoWay(
        model, QStringLiteral("SelectedEntry"), [model] { return model->SelectedEntry(); },
        [model](const QVariant& value) { model->SetSelectedEntry(value); }, ItemsList, "SelectedItem");
    // The item source follows Items; RebindItems rebuilds it on request.
    connect(model, &NotifyPropertyChanged::PropertyChanged, this, [this, model](const QString& name) {
        // When Items becomes null the list keeps its rows, but the buttons are still updated and
        // count it as nothing to send.
        if (name == QLatin1String("Items") && model->Items())
            RebindItems(model->Items());
        // ReadIsBusy has no name of its own here; its value is read again when ReadFailure
        // changes.
        if (name == QLatin1String("Items") || name == QLatin1String("IsBusy") || name == QLatin1String("ReadFailure"))
            updateButtons();
        if (name == QLatin1String("ReadFailure"))
            updateMessage();
    });
    // Items set before the connection was made sent no signal to this page, so they are shown now.
    if (model->Items())
        RebindItems(model->Items());
    if (ui::Command* action = model->ActionCommand()) {
        connect(action, &ui::Command::CanExecuteChanged, this, [this] { updateButtons(); });
        QPointer<ui::Command> command = action;
        connect(ActionButton, &QPushButton::clicked, this, [command] {
            // CanExecute is asked again at the click, as the command's state may have changed
            // since the button was last updated.
            if (command && command->CanExecute())
                command->Execute();
        });
    }
    // Nothing has been announced yet, so the first state of buttons and message is set by hand.
    updateButtons();
    updateMessage();
}

// The message in place of the list: nothing stored, or why the stored
// requests cannot be read now.
void ItemsPage::updateMessage()
{
    ItemsViewModel* model = viewModel.data();
    if (!MessageLabel)
        return;
    // Only the text is chosen here; whether the label shows is left to the IsMessageVisible
    // binding. An empty ReadFailure gives the standard text.
    MessageLabel->setText(model && !model->ReadFailure().isEmpty() ? model->ReadFailure() : MessageText);
}

// "Send all" only with something to send, or to read the stored requests
// again once another program lets go of their file, and no run going; the
// way back only while no run is going.
void ItemsPage::updateButtons()
{
    // With an executable command and no run, an empty list turns the action button off, unless
    // ReadIsBusy is true, which turns it on. With three items and a run going, both buttons are
    // off. Without a model the action is off and the way back is on.
    ItemsViewModel* model = viewModel.data();
    ui::Command* action = model ? model->ActionCommand() : nullptr;
    const bool busy = model && model->IsBusy();
    const bool hasItems = model && model->Items() && !model->Items()->isEmpty();
    const bool retry = model && model->ReadIsBusy();
    if (!ActionButton || !BackButton)
        return;
    ActionButton->setEnabled(action && action->CanExecute() && (hasItems || retry) && !busy);
    BackButton->setEnabled(!busy);
}

void ItemsPage::OnBackClicked()
{
    // This runs from a click, and an exception must not escape a slot into Qt's event handling.
    try {
        if (App::RootPage())
            App::Navigator().ShowRootPage(false);
        else
            App::Navigator().ShowNewRootPage();
    } catch (const std::exception& error) {
        AppLog::Failure(backFailed, error);
    }
}

} // namespace penmark
