#pragma once

#include "app/signing/ISigningPage.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace penmark {

class RequestHolder;
class Service1Record17;

// Makes a signing page for a job and fills it, as the request workflow does
// before it shows one.
class SigningPageSetup
{
public:
    // The page for a signing-page mode: 1 gives SigningPage (phones), any
    // other value SigningPage2. The page has no parent; whoever shows it
    // (a navigation page) takes it over.
    static std::unique_ptr<ISigningPage> Create(int signingPageMode);

    // Makes `job` the current job (and its first item's identifier the
    // current item identifier) and hands `page` the job's values: the
    // document, the job's value and text, its texts and date (DateFormat),
    // the request with its first number as the return delay, the first
    // item's title and note, the name of the job's server and the summary
    // of where signatures go. The
    // caller then calls ShowCurrentItem and UpdateHeader.
    static void Fill(ISigningPage& page, std::shared_ptr<Service1Record17> job, std::shared_ptr<RequestHolder> request,
                     const QByteArray& document, const QString& jobResponse);

    // The format of the job's date on the page.
    static const QString DateFormat;
    // The sender shown for a job that names none.
    static const QString NoSenderText;
};

} // namespace penmark
