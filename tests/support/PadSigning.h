#pragma once

// Signing on the native pad of an open capture page, as a person does it:
// tablet-pen events with pressure sent to the pad widget, then the done
// button. For programs that link the host (the pad is the host's widget).

#include "app/signing/SignatureCapturePage.h"
#include "host/widget/PadFixtures.h"
#include "host/widget/VarnelRenderer.h"
#include "platform/ui/PopupNavigation.h"
#include "support/RunTask.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace penmark::test {

// The capture page on the popup stack that still waits for a signature
// (waits for it; one that handed a result back may still be closing); null
// when none opened.
inline SignatureCapturePage* OpenCapturePage(int timeoutMs = 10000)
{
    SignatureCapturePage* found = nullptr;
    WaitUntil(
        [&] {
            for (ui::ContentPage* popup : ui::PopupNavigation::PopupStack()) {
                auto* capture = qobject_cast<SignatureCapturePage*>(popup);
                if (capture && !capture->Result)
                    found = capture;
            }
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

// Draws one pen stroke of `moves` moves with pressure across the pad of
// `capture`, `height` points high, `stepMs` apart (the pad's clock times
// the points), and presses done. Answers what the capture handed back
// (nothing when it handed back nothing).
inline std::optional<SignatureResult> SignOnPad(SignatureCapturePage* capture, int moves = 12, qreal height = 24,
                                                int stepMs = 0)
{
    EXPECT_NE(capture, nullptr);
    if (!capture)
        return std::nullopt;
    auto* renderer = qobject_cast<host::VarnelRenderer*>(capture->PadWidget());
    EXPECT_NE(renderer, nullptr);
    if (!renderer)
        return std::nullopt;
    PenDriver pen(PenDriver::Device::Tablet, renderer->Control());
    pen.Down({20, 20}, 0.4);
    for (int i = 1; i <= moves; ++i) {
        if (stepMs > 0)
            QTest::qSleep(stepMs);
        pen.Move({20.0 + 15 * i, 20.0 + (i % 3) * height / 2}, 0.6);
    }
    pen.Up({20.0 + 15 * (moves + 1), 40});
    QTest::mouseClick(capture->findChild<QPushButton*>(QStringLiteral("DoneButton")), Qt::LeftButton);
    return capture->Result;
}

} // namespace penmark::test
