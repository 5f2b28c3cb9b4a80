#pragma once

#include <QString>

namespace penmark::test {

// The data folder of the running test: a new empty temporary folder for every
// test, exported as PENMARK_DATA_DIR and removed when the test ends.
class TempDataDir
{
public:
    static QString Path();
    // A file path inside the current test's data folder.
    static QString File(const QString& name);

    static void Begin();
    static void End();
};

} // namespace penmark::test
