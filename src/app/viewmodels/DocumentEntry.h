#pragma once

#include <QObject>
#include <QString>

namespace penmark {

// One entry of the full-page document list: three texts the cells show
// (Text1 to Text3) and the entry's key (Text4), which the entry command
// sends. Plain values: changing one does not notify.
class DocumentEntry : public QObject
{
    Q_OBJECT

public:
    DocumentEntry(QString text1, QString text2, QString text3, QString text4, QObject* parent = nullptr)
        : QObject(parent)
        , Text1(std::move(text1))
        , Text2(std::move(text2))
        , Text3(std::move(text3))
        , Text4(std::move(text4))
    {
    }

    QString Text1;
    QString Text2;
    QString Text3;
    QString Text4;
};

} // namespace penmark
