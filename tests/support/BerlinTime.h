#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <ctime>

namespace penmark::test {

// Runs a test in a fixed local time zone (UTC+1 in winter, UTC+2 in
// summer), so that local date-times have a known offset.
class BerlinTime : public testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    void TearDown() override
    {
        if (m_saved.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_saved);
        tzset();
    }

private:
    QByteArray m_saved;
};

} // namespace penmark::test
