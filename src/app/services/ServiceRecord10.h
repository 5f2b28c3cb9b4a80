#pragma once

#include <QString>
#include <QUuid>

namespace penmark {

// A plain record of the request endpoint's side: a number, eight texts and
// an identifier value. Entry02 starts as EntryMarker; everything else at its
// default (0, null texts, the null identifier).
struct ServiceRecord10
{
    static inline const QString EntryMarker = QStringLiteral("request");

    qint32 Entry01 = 0;
    QString Entry02 = EntryMarker;
    QString Entry03;
    QString Entry04;
    QString Entry05;
    QString Entry06;
    QString Entry07;
    QString Entry08;
    QString Entry09;
    QUuid Entry10;
};

} // namespace penmark
