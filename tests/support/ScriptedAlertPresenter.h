#pragma once

#include "platform/ui/Completion.h"
#include "platform/ui/IAlertPresenter.h"

#include <QList>
#include <QPointer>

#include <deque>
#include <memory>

namespace penmark::test {

// An alert presenter for tests: records every alert and answers as the test
// says. Answers are taken from the queue given with Script, in order; with no
// scripted answer left, the alert either waits for Answer (HoldUnscripted,
// the default) or gets the default answer.
//
// Answers reach the awaiting page through the event loop, as a real dialog's
// would. Install it with Install() (on the current Application).
class ScriptedAlertPresenter : public ui::IAlertPresenter
{
public:
    struct Shown
    {
        ui::AlertRequest Request;
        QPointer<QWidget> Page;
        bool Answered = false;
        bool Answer = false;
    };

    // Makes a presenter and sets it on the current Application.
    static std::shared_ptr<ScriptedAlertPresenter> Install();

    // Queues answers for the next alerts (true = accept, false = cancel).
    void Script(std::initializer_list<bool> answers);
    // With no scripted answer left: wait for Answer (true) or answer
    // DefaultAnswer at once (false).
    void SetHoldUnscripted(bool hold);
    void SetDefaultAnswer(bool answer);

    // Answers the oldest alert still waiting; false when none waits.
    bool Answer(bool accept);
    int PendingCount() const;

    // Every alert shown so far, oldest first.
    const QList<Shown>& Alerts() const;
    // The texts of the alerts shown so far ("title|message"), for short checks.
    QStringList Texts() const;

    QCoro::Task<bool> ShowAlertAsync(QWidget* page, ui::AlertRequest request) override;

private:
    QList<Shown> alerts;
    std::deque<bool> scripted;
    std::deque<std::pair<int, ui::Completion<bool>>> pending;
    bool hold = true;
    bool defaultAnswer = false;
};

} // namespace penmark::test
