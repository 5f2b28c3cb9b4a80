// The PDF view, its renderer and the preview page.
#include "app/signing/PdfView.h"
#include "app/signing/PdfViewRenderer.h"
#include "app/signing/PreviewPage.h"
#include "PdfBuilder.h"
#include "platform/ui/Application.h"
#include "platform/ui/ModalNavigation.h"
#include "platform/ui/RendererRegistry.h"
#include "support/RecordingLogger.h"
#include "support/RunTask.h"

#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QScrollBar>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace penmark;
using namespace penmark::test;

namespace {

QByteArray pages(int count)
{
    return MakePdf(QList<FixturePage>(count, FixturePage{}));
}

int shownPages(const PdfViewRenderer& renderer)
{
    return renderer.ShownPageCount();
}

// The control is the module's view over QtPdf.
QPdfView* controlOf(const PdfViewRenderer& renderer)
{
    // The cast gives null when the control is not a QPdfView, so the tests assert the result
    // before they use it.
    return qobject_cast<QPdfView*>(renderer.Control());
}

} // namespace

TEST(PdfView, RaisesPropertyChangedWithThePropertyName)
{
    PdfView view;
    QSignalSpy changed(&view, &NotifyPropertyChanged::PropertyChanged);
    const QByteArray document = pages(1);
    view.SetDocument(document);
    view.SetDocument(view.Document()); // the very same bytes
    view.SetNumber(7);
    view.SetNumber(7);
    // Clearing counts as a change. The five calls after the spy is attached should give three
    // signals: the first document, the number 7, and the empty bytes. The two repeats give none.
    view.SetDocument(QByteArray());
    ASSERT_EQ(changed.size(), 3);
    EXPECT_EQ(changed.at(0).at(0).toString(), PdfView::DocumentProperty);
    EXPECT_EQ(changed.at(1).at(0).toString(), PdfView::NumberProperty);
    EXPECT_EQ(changed.at(2).at(0).toString(), PdfView::DocumentProperty);
}

TEST(PdfViewRenderer, ShowsEveryPageFittedAndKeepsTheDocumentOnEmptyOrBadBytes)
{
    // Declared first, so it is destroyed last and stays installed until the renderer and the view
    // are gone.
    RecordingLogger logger;
    PdfView view;
    // Set before the renderer has its element: the renderer must pick up a document that is
    // already there, not only later changes.
    view.SetDocument(pages(2));
    PdfViewRenderer renderer;
    renderer.SetElement(&view);
    QPdfView* control = controlOf(renderer);
    ASSERT_TRUE(control);
    ASSERT_TRUE(control->document());
    EXPECT_EQ(control->document()->pageCount(), 2);
    EXPECT_EQ(shownPages(renderer), 2);
    EXPECT_EQ(control->pageMode(), QPdfView::PageMode::MultiPage);
    EXPECT_EQ(control->zoomMode(), QPdfView::ZoomMode::FitToWidth);

    view.SetDocument(pages(3));
    EXPECT_EQ(shownPages(renderer), 3);

    // Neither empty nor unreadable bytes may blank the control, so the three pages from the step
    // before must still be counted. Only the unreadable bytes are checked for a log line.
    view.SetDocument(QByteArray());
    EXPECT_EQ(shownPages(renderer), 3);

    view.SetDocument("not a PDF");
    EXPECT_EQ(shownPages(renderer), 3);
    EXPECT_TRUE(logger.Contains(QStringLiteral("could not be shown")));

    // Comparing the pointer, not the page count, shows that a change of number does not load the
    // document again.
    QPdfDocument* shown = control->document();
    view.SetNumber(4);
    EXPECT_EQ(control->document(), shown);
}

TEST(PdfViewRenderer, KeepsItsControlForANewElementWithoutADocument)
{
    PdfView first;
    first.SetDocument(pages(2));
    PdfViewRenderer renderer;
    renderer.SetElement(&first);
    QPdfView* control = controlOf(renderer);
    ASSERT_TRUE(control);
    // A marker: the renderer has to set the control up again for the next element, and finding
    // FitToWidth afterwards proves it did.
    control->setZoomMode(QPdfView::ZoomMode::Custom);

    PdfView second;
    renderer.SetElement(&second);
    EXPECT_EQ(controlOf(renderer), control);
    EXPECT_EQ(control->zoomMode(), QPdfView::ZoomMode::FitToWidth);
    // The second view has no document yet, so the two pages of the first one stay.
    EXPECT_EQ(shownPages(renderer), 2);

    first.SetDocument(pages(1)); // no longer the element
    EXPECT_EQ(shownPages(renderer), 2);
    second.SetDocument(pages(3));
    EXPECT_EQ(shownPages(renderer), 3);
}

TEST(PdfViewRenderer, ShowsThePlaceAskedForAndKeepsThePlaceOfAReplacedDocument)
{
    FixturePage a4;
    a4.MediaBox = "[0 0 595 842]";
    const QList<FixturePage> three(3, a4);
    PdfView view;
    view.SetDocument(MakePdf(three));
    PdfViewRenderer renderer;
    // Smaller than a page on purpose. Fitted to a width of 400, an A4 page is about 400 * 842 /
    // 595 = 566 high, well over the 300 available, so the place shown depends on scrolling.
    renderer.resize(400, 300);
    renderer.SetElement(&view);
    renderer.show();
    QPdfView* control = controlOf(renderer);
    ASSERT_TRUE(control);
    // The navigator belongs to the control, not to the document, so it can be kept across the
    // replacements below. Its own page numbers start at 0.
    QPdfPageNavigator* navigator = control->pageNavigator();
    // Counted from 1, as places are.
    auto shownPage = [navigator] { return navigator->currentPage() + 1; };
    EXPECT_TRUE(WaitUntil([&] { return control->viewport()->height() > 0; }));

    // Near the bottom of page 2, where a stamp goes.
    view.ShowPlace(2, QPointF(72, 100));
    EXPECT_EQ(shownPage(), 2);
    view.SetDocument(MakePdf(three));
    EXPECT_EQ(shownPage(), 2) << "the replaced document is shown from its top";
    // A new size keeps the place in view.
    renderer.resize(300, 500);
    // The viewport was at most 300 high before, so a greater height means the new size has
    // arrived. Checking the page earlier would test the old layout.
    EXPECT_TRUE(WaitUntil([&] { return control->viewport()->height() > 300; }));
    EXPECT_EQ(shownPage(), 2);

    // Moves forward and then back, so that both directions from the current page are covered.
    view.ShowPlace(3, QPointF(72, 500));
    EXPECT_EQ(shownPage(), 3);
    view.ShowPlace(1, QPointF(72, 500));
    EXPECT_EQ(shownPage(), 1);

    // Without a place, a replaced document stays where the person scrolled.
    PdfView unplaced;
    unplaced.SetDocument(MakePdf(three));
    renderer.SetElement(&unplaced);
    QScrollBar* bar = control->verticalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    const int scrolled = bar->value();
    // Without this check a bar that never moved would compare 0 with 0 below and pass, even if the
    // replaced document had jumped to its top.
    ASSERT_GT(scrolled, 0);
    unplaced.SetDocument(MakePdf(three));
    EXPECT_EQ(bar->value(), scrolled);
}

TEST(PreviewPage, ShowsTheDocumentAndItsCloseButtonPopsOneModalPage)
{
    // Must come before the page is pushed, or no renderer would be found for its PDF view.
    PdfViewRenderer::Register();
    ui::Application app;
    app.SetMainPage(new ui::ContentPage);
    // A second modal page under the preview, so that closing one page can be told from closing all
    // of them.
    auto* below = new ui::ContentPage;
    test::RunTask(ui::ModalNavigation::PushModalAsync(below));
    const QByteArray document = pages(2);
    auto* preview = new PreviewPage(document);
    test::RunTask(ui::ModalNavigation::PushModalAsync(preview));

    EXPECT_EQ(preview->DocumentView->Document(), document);
    auto* renderer = preview->findChild<PdfViewRenderer*>();
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->Element(), preview->DocumentView);
    EXPECT_EQ(shownPages(*renderer), 2);

    preview->CloseButton->click();
    // Lets the close that the click asked for run before the stack is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::ModalNavigation::ModalStack(), QList<ui::ContentPage*>{below});
    // The modal stack and the registry are reached through static calls and outlast this test, so
    // both are cleaned up here for the next one.
    test::RunTask(ui::ModalNavigation::PopModalAsync());
    ui::RendererRegistry::Unregister(PdfView::staticMetaObject);
}
