#pragma once

#include <QByteArray>

namespace penmark::bench {

// The road's document: a contract of a few pages of text, written with
// Qt's PDF writer (tens of kilobytes, as a real contract is).
QByteArray RoadDocument();

} // namespace penmark::bench
