#pragma once

// The openssl command-line tool as an independent reference in tests, and a
// throw-away RSA identity made with it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace penmark::test {

// Runs openssl with a fixed argument list; throws when it fails.
inline QByteArray RunOpenssl(const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForStarted(10000))
        throw std::runtime_error("openssl does not start");
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(("openssl " + arguments.join(QLatin1Char(' ')).toStdString() + " failed: "
                                  + process.readAllStandardError().toStdString()));
    return process.readAllStandardOutput();
}

inline void WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

// A self-signed RSA certificate with its key, generated at test time in a
// temporary folder (PEM files, a PKCS#12 file in the current format and one
// in the legacy format, both with Password).
struct TestIdentity
{
    QTemporaryDir Dir;
    QString Password = QStringLiteral("fixture-pass");

    QString Path(const QString& name) const { return QDir(Dir.path()).filePath(name); }
    QString CertPem() const { return Path(QStringLiteral("cert.pem")); }
    QString KeyPem() const { return Path(QStringLiteral("key.pem")); }
    QString PubPem() const { return Path(QStringLiteral("pub.pem")); }
    QString Pkcs12(bool legacy) const { return Path(legacy ? QStringLiteral("legacy.p12") : QStringLiteral("modern.p12")); }

    TestIdentity()
    {
        RunOpenssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", KeyPem(), "-out", CertPem(),
                    "-subj", "/CN=Penmark Test Recipient", "-days", "2"});
        RunOpenssl({"pkey", "-in", KeyPem(), "-pubout", "-out", PubPem()});
        RunOpenssl({"pkcs12", "-export", "-in", CertPem(), "-inkey", KeyPem(), "-out", Pkcs12(false),
                    "-passout", "pass:" + Password});
        RunOpenssl({"pkcs12", "-export", "-legacy", "-in", CertPem(), "-inkey", KeyPem(), "-out", Pkcs12(true),
                    "-passout", "pass:" + Password});
    }
};

} // namespace penmark::test
