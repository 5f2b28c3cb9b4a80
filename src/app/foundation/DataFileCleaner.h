#pragma once

namespace penmark {

// Empties the platform's service data file (IFileService::WriteDataFile with
// no bytes). A missing file service or a failed write is logged, not raised.
void ClearDataFile();

} // namespace penmark
