#pragma once

namespace penmark::host {

// Turns off Qt's compression of tablet and other high-frequency input events
// (Qt::AA_CompressTabletEvents, Qt::AA_CompressHighFrequencyEvents) while at
// least one guard exists, and restores the application's earlier settings
// when the last one goes, so that no pen sample of a signature is merged
// away. Main thread only.
class InputCompressionGuard
{
public:
    InputCompressionGuard();
    ~InputCompressionGuard();
    InputCompressionGuard(const InputCompressionGuard&) = delete;
    InputCompressionGuard& operator=(const InputCompressionGuard&) = delete;
};

} // namespace penmark::host
