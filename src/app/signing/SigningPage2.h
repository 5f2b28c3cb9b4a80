#pragma once

#include "app/signing/SigningPageBase.h"

namespace penmark {

// The signing page of tablets and other devices: the item details in
// flowing rows, the accept row and the buttons in one bar under the document.
class SigningPage2 : public SigningPageBase
{
    Q_OBJECT

public:
    explicit SigningPage2(QWidget* parent = nullptr);
    ~SigningPage2() override;
};

} // namespace penmark
