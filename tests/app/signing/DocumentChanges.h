#pragma once

// What another program can do to a document file after the signing page has
// read it for showing; each leaves a valid PDF that is not the one shown.

#include "PdfBuilder.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>

namespace penmark::test {

struct DocumentChange
{
    const char* name;
    std::function<void(const QString& path, const QByteArray& shown)> change;
};

inline void PrintTo(const DocumentChange& c, std::ostream* out)
{
    *out << c.name;
}

inline std::string DocumentChangeName(const testing::TestParamInfo<DocumentChange>& info)
{
    return info.param.name;
}

inline void WriteDocumentFile(const QString& path, const QByteArray& content, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile file(path);
    ASSERT_TRUE(file.open(mode)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size());
}

inline QByteArray ReadDocumentFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline const DocumentChange DocumentChanges[] = {
    // A whole other document put in its place, as a save by rename does.
    {"ReplacedByRename",
     [](const QString& path, const QByteArray&) {
         const QString other = path + QStringLiteral(".other");
         WriteDocumentFile(other, MakePdf({FixturePage{}}));
         ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
     }},
    // An update of its own after the shown bytes, which stay as they were.
    {"Appended",
     [](const QString& path, const QByteArray&) {
         WriteDocumentFile(path, "\n% another update\n", QIODevice::WriteOnly | QIODevice::Append);
     }},
    // Its last byte cut off (the end of line after the last %%EOF): one byte
    // shorter, and still a document.
    {"Shortened",
     [](const QString& path, const QByteArray& shown) {
         ASSERT_TRUE(shown.endsWith('\n'));
         ASSERT_TRUE(QFile::resize(path, shown.size() - 1));
     }},
    // Rewritten in place with as many bytes (the first page made wider):
    // only the content tells.
    {"RewrittenWithAsManyBytes",
     [](const QString& path, const QByteArray& shown) {
         QByteArray other = shown;
         const QByteArray box = "/MediaBox [0 0 ";
         const qsizetype at = other.indexOf(box) + box.size();
         ASSERT_GE(at, box.size());
         ASSERT_TRUE(other.at(at) >= '1' && other.at(at) <= '8');
         other[at] = char(other.at(at) + 1);
         WriteDocumentFile(path, other, QIODevice::ReadWrite);
     }},
};

} // namespace penmark::test
