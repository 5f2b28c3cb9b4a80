/*
 * Starts a form with four empty texts and keeps the client pointer as given, null included,
 * without owning it.
 */
#include "app/viewmodels/FormViewModel.h"

namespace penmark {

FormViewModel::FormViewModel(RestServiceClient* client, QObject* parent)
    : DataAccessViewModel(parent)
    , m_formText1(QStringLiteral(""))
    , m_formText2(QStringLiteral(""))
    , m_formText3(QStringLiteral(""))
    , m_formText4(QStringLiteral(""))
{
    m_client = client;
}

FormViewModel::~FormViewModel() = default;

} // namespace penmark
