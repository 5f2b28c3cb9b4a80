/*
 * Checks that a Binding copies values between a source and a target without echoing them back, and
 * that it ends with its objects. NameModel counts its sets and EchoingTarget its writes, so a loop
 * shows up as a count that is too high. EchoingTarget declares Q_OBJECT in a source file, which is
 * why the moc output is included at the end.
 */
#include "platform/ui/Binding.h"

#include "platform/core/Error.h"
#include "UiTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

using namespace penmark;
using namespace penmark::ui;
using penmark::test::NameModel;

namespace {

// Both lambdas hold a reference to the model, so it has to outlive their use.
BindingSource nameOf(NameModel& model)
{
    return BindingSource{&model, QStringLiteral("Name"), [&model] { return QVariant(model.Name()); },
                         [&model](const QVariant& value) { model.SetName(value.toString()); }};
}

// A target whose setter always raises its change signal, as careless widgets do.
class EchoingTarget : public QObject
{
    Q_OBJECT

public:
    QString value;
    int writes = 0;
    // Emits even when the text is unchanged, so a binding cannot rely on the target to stop a
    // loop.
    void Set(const QString& text)
    {
        ++writes;
        value = text;
        Q_EMIT Changed();
    }

Q_SIGNALS:
    void Changed();
};

} // namespace

TEST(Binding, OneWayFollowsTheSource)
{
    NameModel model;
    model.SetName(QStringLiteral("first"));
    QLabel label;
    // The target has its value as soon as the binding is made, before any change signal.
    Binding::OneWay(&model, QStringLiteral("Name"), [&] { return QVariant(model.Name()); }, &label, "text");
    EXPECT_EQ(label.text(), QStringLiteral("first"));

    model.SetName(QStringLiteral("second"));
    EXPECT_EQ(label.text(), QStringLiteral("second"));

    // A converter, and the source's Qt property when no getter is given.
    QCheckBox box;
    // With no getter the binding reads the property called Name; the converter turns non-empty
    // text into true.
    Binding::Create(BindingSource{&model, QStringLiteral("Name"), {}, {}}, BindingTarget::Property(&box, "checked"),
                    BindingMode::OneWay, {[](const QVariant& v) { return QVariant(!v.toString().isEmpty()); }, {}});
    EXPECT_TRUE(box.isChecked());
    model.SetName(QString());
    EXPECT_FALSE(box.isChecked());
}

TEST(Binding, TwoWayDoesNotLoop)
{
    NameModel model;
    QLineEdit edit;
    Binding::TwoWay(&model, QStringLiteral("Name"), [&] { return QVariant(model.Name()); },
                    [&](const QVariant& v) { model.SetName(v.toString()); }, &edit, "text");
    // Cleared because creating the binding may already have written to the model.
    model.sets = 0;

    model.SetName(QStringLiteral("from model"));
    EXPECT_EQ(edit.text(), QStringLiteral("from model"));
    // The one set is the test's own call.
    EXPECT_EQ(model.sets, 1) << "the target's change came back to the source";

    edit.setText(QStringLiteral("typed"));
    EXPECT_EQ(model.Name(), QStringLiteral("typed"));
    EXPECT_EQ(model.sets, 2);
}

TEST(Binding, TwoWayWithEchoingSidesWritesEachOnce)
{
    NameModel model;
    EchoingTarget target;
    // Here both sides have custom access functions, and the target names its change signal itself.
    Binding::Create(nameOf(model),
                    BindingTarget::Custom(&target, [&] { return QVariant(target.value); },
                                          [&](const QVariant& v) { target.Set(v.toString()); }, &EchoingTarget::Changed),
                    BindingMode::TwoWay);
    model.sets = 0;
    target.writes = 0;

    model.SetName(QStringLiteral("a"));
    EXPECT_EQ(target.value, QStringLiteral("a"));
    EXPECT_EQ(target.writes, 1);
    EXPECT_EQ(model.sets, 1);

    // Counts as the second write by itself, so 2 means that the model's change was not written
    // back.
    target.Set(QStringLiteral("b"));
    EXPECT_EQ(model.Name(), QStringLiteral("b"));
    EXPECT_EQ(target.writes, 2);
    EXPECT_EQ(model.sets, 2);
}

TEST(Binding, EndsWithEitherSide)
{
    auto model = std::make_unique<NameModel>();
    auto edit = std::make_unique<QLineEdit>();
    NameModel* raw = model.get();
    // The lambdas take the raw pointer because the unique_ptr is emptied below.
    QPointer<Binding> binding = Binding::TwoWay(raw, QStringLiteral("Name"), [raw] { return QVariant(raw->Name()); },
                                                [raw](const QVariant& v) { raw->SetName(v.toString()); }, edit.get(),
                                                "text");
    model.reset();
    // With the source gone, this change must not reach the setter, which would use a deleted
    // model.
    edit->setText(QStringLiteral("after the source is gone"));
    // The binding object outlasts its source and is deleted with the target.
    ASSERT_TRUE(binding);
    edit.reset();
    EXPECT_FALSE(binding);
}

TEST(Binding, RefusesAnUnknownTargetProperty)
{
    NameModel model;
    QLabel label;
    // The name is checked when the binding is made, so a misspelt property fails at once.
    EXPECT_THROW(Binding::OneWay(&model, QStringLiteral("Name"), [] { return QVariant(); }, &label, "noSuchProperty"),
                 Error);
}

#include "BindingTest.moc"
