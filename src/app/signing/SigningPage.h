#pragma once

#include "app/signing/SigningPageBase.h"

namespace penmark {

// The signing page of phones: the item details in grids, the accept row and the
// buttons in rows of their own under the document.
class SigningPage : public SigningPageBase
{
    Q_OBJECT

public:
    explicit SigningPage(QWidget* parent = nullptr);
    ~SigningPage() override;
};

} // namespace penmark
