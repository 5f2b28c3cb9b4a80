#pragma once

// Names of the files the application keeps in its data folder. Support tools
// that collect the logs, and the host's own storage classes, must match them.

#include <QLatin1String>

namespace penmark::deployment {

// Base name of the application's log files. Must not contain ';'.
inline constexpr QLatin1String LogBaseName{"penmark-log"};

// Name of one log file: %1 = base name, %2 = counter 1, 2, 3, ... (or a GUID
// when no counter could be used). Log collectors glob "<base>-*.txt".
inline constexpr QLatin1String LogFileNameFormat{"%1-%2.txt"};

// Name of the index file that lists the log files, oldest first, joined with
// ';': %1 = base name.
inline constexpr QLatin1String LogIndexNameFormat{"%1.index"};

// Separator of the names in the index file.
inline constexpr QLatin1String LogIndexSeparator{";"};

// Sub-folder of the data folder that holds the files of the platform file
// service: documents handed in by requests, the data file, the formatted
// request records and the credential files. The local database lives beside
// it, under the same folder.
inline constexpr QLatin1String AppFilesFolder{"files"};

// The data file written by the service layer (a UTF-8 text).
inline constexpr QLatin1String DataFileName{"service-data.txt"};

// The header value the registration service confirmed the client
// certificate with (a UTF-8 text), beside the data file.
inline constexpr QLatin1String HeaderValueFileName{"service-header.txt"};

// Formatted request records: file name = <Folder><sep><record key><sep><id><ending>.
inline constexpr QLatin1String RecordFileSeparator{"_"};
inline constexpr QLatin1String RecordFileEnding{".txt"};

// Content of one formatted request record: %1 identifier, %2 record key,
// %3 value, %4 status. Readers of the records split the lines at '='.
inline constexpr QLatin1String RecordFileFormat{"id=%1\nkey=%2\nvalue=%3\nstatus=%4\n"};

// The fixed output file of the output writer (in the data folder); it must
// exist already, the writer never creates it.
inline constexpr QLatin1String OutputFileName{"output.txt"};

} // namespace penmark::deployment
