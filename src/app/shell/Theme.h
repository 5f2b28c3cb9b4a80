#pragma once

#include "app/foundation/BoolToObjectConverter.h"
#include "platform/ui/ResourceDictionary.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

class QWidget;

namespace penmark {

class NotifyPropertyChanged;

// The application's shared look, built into the UI layer's resource
// dictionary when the application object is made:
//  - the palette colours (Color(key));
//  - the keyed styles: each one is a style-sheet rule for a style class. A
//    widget takes a style with Apply(widget, key), which sets its
//    StyleClassProperty and adds the rule; the enabled-state trigger of
//    StateButtonStyle is the rule's :disabled/:enabled pair. Placements
//    within the parent (which a style sheet cannot express) are kept as the
//    value PlacementKey(key) and applied by Apply;
//  - the two implicit styles (every navigation page's bar, every page's
//    background) as rules by type, installed on the application window;
//  - BoolToTextConverter (Value(key) holds a BoolToObjectConverter<QString>);
//  - the two templates as widget factories (CreateFromTemplate).
class Theme
{
public:
    // The dynamic property that names a widget's style class.
    static constexpr const char* StyleClassProperty = "styleClass";
    // The dynamic property that holds a widget's binding context (a
    // NotifyPropertyChanged*), read by the templates.
    static constexpr const char* BindingContextProperty = "bindingContext";

    // Keys of the two implicit styles (rules by type, not by style class).
    static const QString ImplicitNavigationPageStyle;
    static const QString ImplicitPageStyle;

    // Every entry key, in the order the theme adds them (36 entries).
    static QStringList EntryKeys();

    // Fills `resources` (after clearing it) and makes Apply its style
    // applier (ResourceDictionary::Apply).
    static void Build(ui::ResourceDictionary& resources);

    // The style-sheet text of every style (implicit rules and style-class
    // rules), for the application window.
    static QString WindowStyleSheet(const ui::ResourceDictionary& resources);

    // Gives `widget` the keyed style: its style class, the style's rule and
    // its placement in the parent layout. False for an unknown key.
    static bool Apply(QWidget* widget, const QString& key, const ui::ResourceDictionary& resources);

    // The value key that keeps a style's placement (a Qt::Alignment as int).
    static QString PlacementKey(const QString& styleKey);

    // Sets the binding context the templates bind to (on `widget` or one of
    // its ancestors).
    static void SetBindingContext(QWidget* widget, NotifyPropertyChanged* context);

    // Template trees: the widget that shows the templated content.
    static constexpr const char* ContentPresenterName = "ContentPresenter";
    static QWidget* ContentPresenter(QWidget* templateRoot);

    // The fixed text the converter answers for true.
    static const QString ConverterTrueText;
};

using BoolToTextConverter = BoolToObjectConverter<QString>;

} // namespace penmark

Q_DECLARE_METATYPE(penmark::BoolToTextConverter)
