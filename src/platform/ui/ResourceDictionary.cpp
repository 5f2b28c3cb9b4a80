/*
 * Keeps colours, styles, values and templates in four separate hash tables, so the same key may be
 * used once in each. Setting a key again replaces its entry, and reading a missing one gives an
 * empty result rather than an error. Apply styles a widget through the style applier when one is
 * set and through ApplyStyle otherwise.
 */
#include "platform/ui/ResourceDictionary.h"

namespace penmark::ui {

void ResourceDictionary::SetColor(const QString& key, const QColor& color)
{
    colors.insert(key, color);
}

bool ResourceDictionary::ContainsColor(const QString& key) const
{
    return colors.contains(key);
}

QColor ResourceDictionary::Color(const QString& key) const
{
    return colors.value(key);
}

void ResourceDictionary::SetStyle(const QString& key, const QString& styleSheet)
{
    styles.insert(key, styleSheet);
}

bool ResourceDictionary::ContainsStyle(const QString& key) const
{
    return styles.contains(key);
}

QString ResourceDictionary::Style(const QString& key) const
{
    return styles.value(key);
}

bool ResourceDictionary::ApplyStyle(QWidget* widget, const QString& key) const
{
    auto it = styles.constFind(key);
    if (!widget || it == styles.constEnd())
        return false;
    QString sheet = widget->styleSheet();
    // Styles add up and are not deduplicated: applying "b" to a sheet "a" gives "a", a newline and
    // "b", and applying it again adds a second "b".
    if (!sheet.isEmpty() && !sheet.endsWith(QLatin1Char('\n')))
        sheet += QLatin1Char('\n');
    widget->setStyleSheet(sheet + *it);
    return true;
}

void ResourceDictionary::SetStyleApplier(StyleApplier value)
{
    applier = std::move(value);
}

bool ResourceDictionary::Apply(QWidget* widget, const QString& key) const
{
    if (!widget)
        return false;
    // The applier receives this dictionary and can call ApplyStyle on it; calling Apply with the
    // same arguments would lead straight back into the applier.
    return applier ? applier(widget, key, *this) : ApplyStyle(widget, key);
}

void ResourceDictionary::SetValue(const QString& key, const QVariant& value)
{
    values.insert(key, value);
}

bool ResourceDictionary::ContainsValue(const QString& key) const
{
    return values.contains(key);
}

QVariant ResourceDictionary::Value(const QString& key) const
{
    return values.value(key);
}

void ResourceDictionary::SetTemplate(const QString& key, Template factory)
{
    templates.insert(key, std::move(factory));
}

bool ResourceDictionary::ContainsTemplate(const QString& key) const
{
    return templates.contains(key);
}

QWidget* ResourceDictionary::CreateFromTemplate(const QString& key, QWidget* parent) const
{
    auto it = templates.constFind(key);
    // A stored but empty template yields null here, although ContainsTemplate answers true for its
    // key.
    if (it == templates.constEnd() || !*it)
        return nullptr;
    return (*it)(parent);
}

void ResourceDictionary::Clear()
{
    colors.clear();
    styles.clear();
    values.clear();
    templates.clear();
    applier = nullptr;
}

} // namespace penmark::ui
