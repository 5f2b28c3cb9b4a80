/*
 * Counts the living guards in a file-wide counter, so that nested or overlapping guards switch the
 * two application attributes off once and back once.
 */
#include "host/widget/InputCompressionGuard.h"

#include <QCoreApplication>

namespace penmark::host {

namespace {
int guards = 0;
bool savedTablet = false;
bool savedHighFrequency = false;
} // namespace

InputCompressionGuard::InputCompressionGuard()
{
    // Only the first guard saves the settings; a second one would read the values already turned
    // off and lose the originals.
    if (guards++ == 0) {
        savedTablet = QCoreApplication::testAttribute(Qt::AA_CompressTabletEvents);
        savedHighFrequency = QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents);
        QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, false);
        QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    }
}

InputCompressionGuard::~InputCompressionGuard()
{
    if (--guards == 0) {
        QCoreApplication::setAttribute(Qt::AA_CompressTabletEvents, savedTablet);
        QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, savedHighFrequency);
    }
}

} // namespace penmark::host
