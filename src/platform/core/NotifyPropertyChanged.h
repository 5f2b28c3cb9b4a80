#pragma once

#include <QObject>
#include <QString>

namespace penmark {

// The one change-notification mechanism of the system: view models, records
// and data contracts all raise PropertyChanged with the property's name, and
// the UI layer's bindings listen to exactly this signal.
class NotifyPropertyChanged : public QObject
{
    Q_OBJECT

public:
    explicit NotifyPropertyChanged(QObject* parent = nullptr);
    ~NotifyPropertyChanged() override;

Q_SIGNALS:
    void PropertyChanged(const QString& propertyName);

protected:
    // Raises PropertyChanged for the given name.
    virtual void OnPropertyChanged(const QString& propertyName);
};

} // namespace penmark
