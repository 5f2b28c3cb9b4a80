#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

namespace penmark {

// A new widget of type T under `parent`, found by tests and style sheets
// through `name`.
template <typename T>
T* NamedWidget(const QString& name, QWidget* parent)
{
    auto* widget = new T(parent);
    widget->setObjectName(name);
    return widget;
}

// A named label that shows `text` as plain text (text from outside never
// turns into markup), wrapped at word boundaries unless `wrap` is false.
inline QLabel* PlainLabel(const QString& name, QWidget* parent, const QString& text, bool wrap = true)
{
    auto* label = NamedWidget<QLabel>(name, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setText(text);
    return label;
}

} // namespace penmark
