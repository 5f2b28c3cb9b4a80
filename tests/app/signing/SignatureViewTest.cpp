// The shared signature view's events.
#include "app/signing/SignatureView.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace penmark;

namespace {
// Goes through pairs of a raiser and its event as member pointers, calls the raiser once and
// expects one emission from the view itself; the event with two numbers is read back from a spy.
// Probe makes the protected QObject::sender callable from the slot lambda.
struct Probe : QObject
{
    using QObject::sender;
};
} // namespace

TEST(SignatureView, RaisersEmitTheirEventsFromTheView)
{
    SignatureView view;
    const struct
    {
        void (SignatureView::*raise)();
        void (SignatureView::*event)();
    } plain[] = {
        {&SignatureView::RaiseExportRequested, &SignatureView::ExportRequested},
        {&SignatureView::RaiseClearRequested, &SignatureView::ClearRequested},
        {&SignatureView::RaiseCloseRequested, &SignatureView::CloseRequested},
        {&SignatureView::RaiseNotifyA, &SignatureView::NotifyA},
        {&SignatureView::RaiseNotifyB, &SignatureView::NotifyB},
    };
    for (const auto& p : plain) {
        QObject* sender = nullptr;
        int calls = 0;
        Probe receiver;
        QObject::connect(&view, p.event, &receiver, [&] {
            ++calls;
            // sender() holds a value only while a slot of the receiver runs, so it is kept for the
            // check below.
            sender = receiver.sender();
        });
        (view.*p.raise)();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(sender, &view);
    }

    QSignalSpy pairs(&view, &SignatureView::IntPairReported);
    view.RaiseIntPairReported(3, 4);
    ASSERT_EQ(pairs.size(), 1);
    EXPECT_EQ(pairs.at(0).at(0).value<IntPair>(), (IntPair{3, 4}));
}
