/*
 * An alert shown is recorded in `alerts`, then takes the front of the `scripted` queue, or the
 * default answer when holding is off, or else joins `pending` until Answer completes it. Each
 * route ends in one Completion, which the coroutine in ShowAlertAsync awaits. The indexes kept in
 * `pending` stay right because entries of `alerts` are only appended, never removed.
 */
#include "support/ScriptedAlertPresenter.h"

#include "platform/ui/Application.h"

#include <QCoreApplication>

#include <optional>
#include <stdexcept>

namespace penmark::test {

std::shared_ptr<ScriptedAlertPresenter> ScriptedAlertPresenter::Install()
{
    auto presenter = std::make_shared<ScriptedAlertPresenter>();
    ui::Application* app = ui::Application::Current();
    if (!app)
        throw std::logic_error("ScriptedAlertPresenter::Install needs an Application");
    app->SetAlertPresenter(presenter);
    return presenter;
}

void ScriptedAlertPresenter::Script(std::initializer_list<bool> answers)
{
    // Appends, so answers left over from an earlier call are used up first.
    scripted.insert(scripted.end(), answers.begin(), answers.end());
}

void ScriptedAlertPresenter::SetHoldUnscripted(bool value)
{
    hold = value;
}

void ScriptedAlertPresenter::SetDefaultAnswer(bool answer)
{
    defaultAnswer = answer;
}

bool ScriptedAlertPresenter::Answer(bool accept)
{
    if (pending.empty())
        return false;
    // Copied out because pop_front destroys the entry while the completion is still needed. The
    // record is marked before SetResult, so code that resumes finds the alert already answered.
    auto [index, completion] = pending.front();
    pending.pop_front();
    alerts[index].Answered = true;
    alerts[index].Answer = accept;
    completion.SetResult(accept);
    return true;
}

int ScriptedAlertPresenter::PendingCount() const
{
    return static_cast<int>(pending.size());
}

const QList<ScriptedAlertPresenter::Shown>& ScriptedAlertPresenter::Alerts() const
{
    return alerts;
}

QStringList ScriptedAlertPresenter::Texts() const
{
    QStringList texts;
    for (const Shown& shown : alerts)
        texts << shown.Request.Title + QLatin1Char('|') + shown.Request.Message;
    return texts;
}

QCoro::Task<bool> ScriptedAlertPresenter::ShowAlertAsync(QWidget* page, ui::AlertRequest request)
{
    const int index = static_cast<int>(alerts.size());
    alerts.append(Shown{std::move(request), page, false, false});
    ui::Completion<bool> answer;
    std::optional<bool> immediate;
    if (!scripted.empty()) {
        immediate = scripted.front();
        scripted.pop_front();
    } else if (!hold) {
        immediate = defaultAnswer;
    }
    if (immediate) {
        alerts[index].Answered = true;
        alerts[index].Answer = *immediate;
        // Like a real dialog, never answer before the caller has suspended.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [answer, value = *immediate]() mutable { answer.SetResult(value); },
            Qt::QueuedConnection);
    } else {
        // After Script({true, false}) with holding on, the first two alerts get true and false,
        // and the third waits here.
        pending.emplace_back(index, answer);
    }
    co_return co_await answer;
}

} // namespace penmark::test
