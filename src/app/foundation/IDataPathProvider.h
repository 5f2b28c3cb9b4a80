#pragma once

#include <QString>

namespace penmark {

// Supplies where the local database lies. The host implements it.
class IDataPathProvider
{
public:
    virtual ~IDataPathProvider() = default;

    // The full path of the local database file: the host creates the data
    // folder when needed and appends deployment::database::FileName.
    virtual QString GetDataFolderPath() = 0;
};

} // namespace penmark
