#pragma once

#include "app/viewmodels/DataAccessViewModel.h"

#include <QString>

namespace penmark {

class RestServiceClient;

// A form over a command client (not owned): four plain texts (no change
// events), empty for a new form.
class FormViewModel : public DataAccessViewModel
{
    Q_OBJECT

public:
    explicit FormViewModel(RestServiceClient* client, QObject* parent = nullptr);
    ~FormViewModel() override;

    RestServiceClient* Client() const { return m_client; }

    const QString& FormText1() const { return m_formText1; }
    void SetFormText1(const QString& text) { m_formText1 = text; }
    const QString& FormText2() const { return m_formText2; }
    void SetFormText2(const QString& text) { m_formText2 = text; }
    const QString& FormText3() const { return m_formText3; }
    void SetFormText3(const QString& text) { m_formText3 = text; }
    const QString& FormText4() const { return m_formText4; }
    void SetFormText4(const QString& text) { m_formText4 = text; }

private:
    RestServiceClient* m_client = nullptr;
    QString m_formText1;
    QString m_formText2;
    QString m_formText3;
    QString m_formText4;
};

} // namespace penmark
