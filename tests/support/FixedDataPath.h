#pragma once

// Header-only: for test and benchmark programs that link penmark_app.

#include "app/foundation/IDataPathProvider.h"

#include <QString>

namespace penmark::test {

// A data path provider that answers one fixed path (a database file).
class FixedDataPath : public IDataPathProvider
{
public:
    explicit FixedDataPath(QString path) : path(std::move(path)) {}
    QString GetDataFolderPath() override { return path; }

    QString path;
};

} // namespace penmark::test
