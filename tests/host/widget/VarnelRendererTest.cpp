// The renderer between the shared signature view and the pad.
#include "support/RecordingLogger.h"
#include "PadFixtures.h"

#include "app/signing/SignatureView.h"
#include "host/widget/RegisterSignatureRenderer.h"
#include "host/widget/VarnelRenderer.h"
#include "platform/ui/RendererRegistry.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace penmark;
using namespace penmark::test;

namespace {

// Collects each result a view exports, in order. The connection captures this object and lasts as
// long as the view, so nothing may be exported once this object is gone, and it must not be copied
// or moved.
struct Exports
{
    explicit Exports(SignatureView& view)
    {
        QObject::connect(&view, &SignatureView::SignatureExported, &view,
                         [this](const SignatureResult& result) { results.append(result); });
    }
    QList<SignatureResult> results;
};

// Leaves three points on the pad, because the release is recorded as well as the press and the
// move.
void drawStroke(host::InkPresenter* pad)
{
    PenDriver pen(PenDriver::Device::Tablet, pad);
    pen.Down({10, 10});
    pen.Move({50, 30});
    pen.Up({60, 30});
}

} // namespace

TEST(VarnelRenderer, ExportOfAnEmptyPadBeforeTheRequestReturns)
{
    SignatureView view;
    host::VarnelRenderer renderer;
    renderer.SetElement(&view);
    renderer.resize(120, 60);
    renderer.show();
    EXPECT_TRUE(view.HasRenderer());
    Exports exports(view);

    // No event loop runs between the request and the check below, so the answer has to come
    // through direct calls.
    view.RaiseExportRequested();
    ASSERT_EQ(exports.results.size(), 1); // raised before the request returned
    const SignatureResult& result = exports.results.first();
    // An empty pad still answers with a list of points that is present but has no entries, which
    // differs from having no list.
    ASSERT_TRUE(result.Points.has_value());
    EXPECT_TRUE(result.Points->isEmpty());
    EXPECT_EQ(result.InputType, QString(""));
    QImage image;
    ASSERT_TRUE(image.loadFromData(result.Image, "PNG"));
    EXPECT_EQ(image.size(), renderer.Control()->size());
}

TEST(VarnelRenderer, ResultKeepsItsPointsWhenThePadChanges)
{
    SignatureView view;
    host::VarnelRenderer renderer;
    renderer.SetElement(&view);
    renderer.resize(120, 60);
    Exports exports(view);
    drawStroke(renderer.Control());

    view.RaiseExportRequested();
    ASSERT_EQ(exports.results.size(), 1);
    // A copy of its own, so the last check compares the stored result with values that later
    // drawing cannot reach.
    const SignaturePoints exported = *exports.results.first().Points;
    EXPECT_EQ(exported.size(), 3);
    EXPECT_EQ(exports.results.first().InputType, QStringLiteral("stylus"));

    view.RaiseClearRequested();
    EXPECT_TRUE(renderer.Control()->Points().isEmpty());
    drawStroke(renderer.Control());
    // Two strokes make the pad's content differ from the exported three points, so a result still
    // tied to the pad would show.
    drawStroke(renderer.Control());
    EXPECT_EQ(*exports.results.first().Points, exported);
}

TEST(VarnelRenderer, MovingToAnotherViewLeavesTheOldOneUnanswered)
{
    SignatureView first;
    SignatureView second;
    host::VarnelRenderer renderer;
    renderer.resize(120, 60);
    renderer.SetElement(&first);
    host::InkPresenter* pad = renderer.Control();
    drawStroke(pad);
    // The pad and its stroke move along to the second view; only the view whose requests are
    // answered changes.
    renderer.SetElement(&second);
    EXPECT_EQ(renderer.Control(), pad) << "the pad is kept";
    Exports oldExports(first);
    Exports newExports(second);

    first.RaiseClearRequested();
    first.RaiseExportRequested();
    EXPECT_TRUE(oldExports.results.isEmpty());
    // The clear request of the first view must not have reached the pad, or these points would be
    // gone.
    EXPECT_EQ(pad->Points().size(), 3);

    second.RaiseExportRequested();
    ASSERT_EQ(newExports.results.size(), 1);
    EXPECT_EQ(newExports.results.first().Points->size(), 3);
    // The view left behind still reports a renderer, so HasRenderer does not tell whether its
    // requests are answered.
    EXPECT_TRUE(first.HasRenderer());
}

TEST(VarnelRenderer, FailedExportIsLoggedAndRaisesNothing)
{
    RecordingLogger logger;
    SignatureView view;
    host::VarnelRenderer renderer;
    renderer.SetElement(&view);
    renderer.Control()->resize(0, 0); // nothing to render
    Exports exports(view);

    view.RaiseExportRequested();
    // A failed export raises no empty or partial result, so code waiting for the signal gets no
    // answer; the log line is what tells of the failure.
    EXPECT_TRUE(exports.results.isEmpty());
    EXPECT_EQ(logger.lines.filter(QStringLiteral("Could not export the signature")).size(), 1);
}

TEST(VarnelRenderer, RegistryBuildsTheRendererForTheView)
{
    host::RegisterSignatureRenderer();
    SignatureView view;
    // Declared after the view, so the renderer it owns as a child is deleted while the view still
    // exists.
    QWidget parent;
    auto* renderer = qobject_cast<host::VarnelRenderer*>(ui::RendererRegistry::CreateNative(&view, &parent));
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->parentWidget(), &parent);
    EXPECT_EQ(renderer->Element(), &view);
    // The registration is shared by the whole process and is taken back so that it does not carry
    // over into other tests.
    ui::RendererRegistry::Unregister(SignatureView::staticMetaObject);
}
