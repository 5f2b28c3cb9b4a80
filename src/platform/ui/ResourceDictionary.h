#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace penmark::ui {

// The application's shared resources, filled by the theme: palette colours by
// key, named styles as Qt style-sheet fragments, other named values (sizes,
// texts) and keyed templates that build a widget.
class ResourceDictionary
{
public:
    using Template = std::function<QWidget*(QWidget* parent)>;
    // Gives a widget a keyed style the way the dictionary's owner (the
    // theme) defines it: beyond the style sheet, its sizes and its placement
    // in the parent layout. Answers false for an unknown key.
    using StyleApplier = std::function<bool(QWidget* widget, const QString& key, const ResourceDictionary& resources)>;

    void SetColor(const QString& key, const QColor& color);
    bool ContainsColor(const QString& key) const;
    // The colour under `key`, or an invalid QColor when there is none.
    QColor Color(const QString& key) const;

    // A named style: style-sheet declarations, or whole rules with selectors.
    void SetStyle(const QString& key, const QString& styleSheet);
    bool ContainsStyle(const QString& key) const;
    QString Style(const QString& key) const;
    // Appends the named style to `widget`'s style sheet; plain declarations
    // (no braces) apply to the widget itself. Answers false for an unknown key.
    bool ApplyStyle(QWidget* widget, const QString& key) const;

    // What Apply does; set by whoever fills the dictionary.
    void SetStyleApplier(StyleApplier applier);
    // Gives `widget` the keyed style through the style applier, or with
    // ApplyStyle when none is set. Place the widget in its parent's layout
    // first: the applier may set its placement there. False for an unknown
    // key or a null widget.
    bool Apply(QWidget* widget, const QString& key) const;

    void SetValue(const QString& key, const QVariant& value);
    bool ContainsValue(const QString& key) const;
    QVariant Value(const QString& key) const;

    void SetTemplate(const QString& key, Template factory);
    bool ContainsTemplate(const QString& key) const;
    // A new widget from the named template, or null for an unknown key.
    QWidget* CreateFromTemplate(const QString& key, QWidget* parent = nullptr) const;

    // Drops every entry and the style applier.
    void Clear();

private:
    QHash<QString, QColor> colors;
    QHash<QString, QString> styles;
    QHash<QString, QVariant> values;
    QHash<QString, Template> templates;
    StyleApplier applier;
};

} // namespace penmark::ui
