#pragma once

namespace penmark::host {

// Registers the native pad's renderer for SignatureView with the UI layer's
// renderer registry. The host calls it once at start-up.
void RegisterSignatureRenderer();

} // namespace penmark::host
