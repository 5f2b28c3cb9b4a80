// Saves stored requests into the database file given as the only argument,
// one after the other, and prints "saved <key>" on stdout after each save has
// returned. Runs until it is killed (the crash test kills it mid-batch).

#include "app/foundation/LocalDatabase.h"
#include "support/FixedDataPath.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    penmark::test::FixedDataPath host(QString::fromLocal8Bit(argv[1]));
    penmark::LocalDatabase database(host);
    if (!database.HasCollection())
        return 3;
    const QString payload(2000, QLatin1Char('x'));
    for (int i = 0; i < 1000000; ++i) {
        penmark::StoredRequest record;
        record.SetKey(QStringLiteral("key-%1").arg(i));
        record.SetLabel(payload);
        record.SetStatus(i);
        database.Save(record);
        std::printf("saved key-%d\n", i);
        std::fflush(stdout);
    }
    return 0;
}
