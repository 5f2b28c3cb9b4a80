#pragma once

#include <QString>
#include <QUuid>

namespace penmark {

// A plain record of the service side: fourteen stored values, all at their
// defaults in a new record (null texts, 0, the null identifier).
struct ServiceRecord14
{
    QString Entry01;
    qint32 Entry02 = 0;
    QString Entry03;
    QString Entry04;
    QString Entry05;
    QString Entry06;
    QString Entry07;
    QString Entry08;
    QUuid Entry09;
    QUuid Entry10;
    QString Entry11;
    QString Entry12;
    QString Entry13;
    QString Entry14;
};

} // namespace penmark
