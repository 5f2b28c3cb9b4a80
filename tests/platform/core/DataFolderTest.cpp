/*
 * Checks that the data folder is taken from PENMARK_DATA_DIR, created on demand and refused when a
 * plain file has its name. Each test sets the variable anew, so the path must not be cached
 * between calls.
 */
#include "platform/core/DataFolder.h"
#include "platform/core/Error.h"

#include "support/TempDataDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using penmark::DataFolder;
using penmark::test::TempDataDir;

TEST(DataFolder, CreatesTheFolderFromTheEnvironmentOwnerOnly)
{
    const QString wanted = TempDataDir::File("nested/data");
    qputenv("PENMARK_DATA_DIR", wanted.toUtf8());

    EXPECT_EQ(DataFolder::Path(), wanted);
    ASSERT_FALSE(QFileInfo::exists(wanted));
    EXPECT_EQ(DataFolder::EnsureExists(), wanted);
    // Masks out the owner's bits; what is left must be empty, so group and others have no access.
    EXPECT_EQ(QFileInfo(wanted).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther
                                                 | QFile::ExeGroup | QFile::ExeOther),
              QFile::Permissions());
    // A second call finds the folder and leaves it as it is.
    EXPECT_EQ(DataFolder::EnsureExists(), wanted);
    EXPECT_EQ(DataFolder::File("x.db"), wanted + "/x.db");
}

TEST(DataFolder, FailsClearlyWhenAFileIsInTheWay)
{
    QFile blocker(TempDataDir::File("plain-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // The empty file stays on disk after closing and occupies the path.
    blocker.close();
    qputenv("PENMARK_DATA_DIR", blocker.fileName().toUtf8());
    EXPECT_THROW(DataFolder::EnsureExists(), penmark::Error);
}
