#pragma once

#include <QWidget>

namespace penmark::ui {

// Forces a new layout pass of `widget` now: its layout (and those of the
// widgets inside it) recompute sizes and positions at once instead of at the
// next event-loop turn. Used after visibility or size changes a page makes
// in code and must see applied before it goes on.
void ForceLayout(QWidget* widget);

} // namespace penmark::ui
