#pragma once

#include "platform/ui/ApplicationProperties.h"
#include "platform/ui/IAlertPresenter.h"
#include "platform/ui/ResourceDictionary.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace penmark::ui {

class ContentPage;

// The application object: one per process (the newest one is Current()).
// It owns the top-level window widget that shows the main page, the
// persisted properties, the shared resources and the alert presenter.
class Application : public QObject
{
    Q_OBJECT

public:
    // Loads the persisted properties from the data folder.
    explicit Application(QObject* parent = nullptr);
    ~Application() override;

    static Application* Current();

    // The data folder: PENMARK_DATA_DIR when set, else the platform's
    // application-data location.
    static QString DataFolder();

    // The window widget the host shows; it displays the main page and, over
    // it, the popup pages. The application deletes it unless the host has
    // taken it over by giving it a parent.
    QWidget* Window() const;

    ContentPage* MainPage() const;
    // Shows `page` in the window and takes ownership of it. The old main page
    // disappears and is retired: it is deleted once no workflow runs on it.
    void SetMainPage(ContentPage* page);

    ApplicationProperties& Properties();
    // Writes the properties to the data folder; throws penmark::Error when
    // the file cannot be written.
    QCoro::Task<void> SavePropertiesAsync();

    ResourceDictionary& Resources();

    // The current alert presenter (never null).
    std::shared_ptr<IAlertPresenter> AlertPresenter() const;
    // Replaces the alert presenter; null restores the message box.
    void SetAlertPresenter(std::shared_ptr<IAlertPresenter> presenter);

Q_SIGNALS:
    void MainPageChanged(penmark::ui::ContentPage* page);

private:
    QPointer<QWidget> window;
    QPointer<ContentPage> mainPage;
    ApplicationProperties properties;
    ResourceDictionary resources;
    std::shared_ptr<IAlertPresenter> presenter;
};

} // namespace penmark::ui
