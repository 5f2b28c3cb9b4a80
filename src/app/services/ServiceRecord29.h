#pragma once

#include <QString>
#include <QUuid>

namespace penmark {

// Two 32-bit halves of one 8-byte value, in this order.
struct WordPair
{
    qint32 First = 0;
    qint32 Second = 0;
    friend bool operator==(const WordPair&, const WordPair&) = default;
};

// Two one-byte halves of one 2-byte value, in this order.
struct BytePair
{
    quint8 First = 0;
    quint8 Second = 0;
    friend bool operator==(const BytePair&, const BytePair&) = default;
};

// A plain record of the service side: twenty-nine stored values, all at
// their defaults in a new record (0, null texts, false, zero pairs, the null
// identifier).
struct ServiceRecord29
{
    qint32 Entry01 = 0;
    QString Entry02;
    QString Entry03;
    QString Entry04;
    QString Entry05;
    QString Entry06;
    QString Entry07;
    QString Entry08;
    QString Entry09;
    WordPair Entry10;
    QString Entry11;
    QString Entry12;
    QString Entry13;
    QString Entry14;
    WordPair Entry15;
    QString Entry16;
    QUuid Entry17;
    WordPair Entry18;
    WordPair Entry19;
    WordPair Entry20;
    WordPair Entry21;
    WordPair Entry22;
    WordPair Entry23;
    BytePair Entry24;
    bool Entry25 = false;
    QUuid Entry26;
    QString Entry27;
    QString Entry28;
    QString Entry29;
};

} // namespace penmark
