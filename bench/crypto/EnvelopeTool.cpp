// cms_envelope_tool RECIPIENT.pem IN OUT: writes the CMS enveloped-data
// message (DER) of IN for the recipient certificate to OUT, with the
// application's CryptoService, as the services' requests carry it. The
// envelope benchmark runs it as a whole process beside the openssl tool.

#include "app/foundation/Certificate.h"
#include "app/foundation/CryptoService.h"

#include <QFile>

#include <cstdio>
#include <exception>

namespace {

QByteArray readAll(const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("cannot read ") + path);
    return file.readAll();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: cms_envelope_tool RECIPIENT.pem IN OUT\n");
        return 2;
    }
    try {
        const auto recipient = penmark::Certificate::FromPem(readAll(argv[1]));
        const QByteArray envelope = penmark::CryptoService().EncryptEnvelope(readAll(argv[2]), recipient);
        QFile out(QString::fromLocal8Bit(argv[3]));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(envelope) != envelope.size())
            throw std::runtime_error("cannot write the envelope");
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cms_envelope_tool: %s\n", error.what());
        return 1;
    }
}
