// The CMS envelope (enveloped data, AES-256-CBC, RSA key transport, DER) of a
// 10 MB document, the way the services' requests carry documents and keys.
//   BM_EnvelopeProcess     cms_envelope_tool: a fresh process that reads the
//                          file, envelopes it with CryptoService and writes it
//   BM_OpensslCmsProcess   `openssl cms -encrypt` of the same file with the same
//                          cipher and output form. Goal: ours within 1.2x.
//   BM_Envelope            CryptoService::EncryptEnvelope in this process
//   BM_CmsEncryptCall      the bare library calls (CMS_encrypt, i2d_CMS_bio)
// The goal compares whole processes because the openssl tool cannot be timed
// any other way: both sides then pay a process start, a file read and a file
// write, and the difference left is the envelope work and what each program
// loads. The in-process pair shows the envelope work alone.

#include "app/foundation/Certificate.h"
#include "app/foundation/CryptoService.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr qsizetype documentSize = 10 * 1024 * 1024;

// Runs the program to its end; throws when it cannot start or fails.
void run(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv.front(), nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + arguments.front());
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(arguments.front() + " failed");
}

struct Setup
{
    QTemporaryDir folder;
    std::string recipient;
    std::string document;
    std::string output;
    QByteArray content;

    Setup()
    {
        recipient = folder.filePath(QStringLiteral("recipient.pem")).toStdString();
        document = folder.filePath(QStringLiteral("document.bin")).toStdString();
        output = folder.filePath(QStringLiteral("envelope.der")).toStdString();
        run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=Envelope benchmark",
             "-days", "2", "-keyout", folder.filePath(QStringLiteral("key.pem")).toStdString(), "-out", recipient});
        content.resize(documentSize);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(content.data()), content.size() / 4);
        QFile file(QString::fromStdString(document));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            throw std::runtime_error("cannot write the document");
    }

    QByteArray RecipientPem() const
    {
        QFile file(QString::fromStdString(recipient));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

Setup* setup = nullptr;

void BM_EnvelopeProcess(benchmark::State& state)
{
    for (auto _ : state)
        run({ENVELOPE_TOOL, setup->recipient, setup->document, setup->output});
    state.SetBytesProcessed(state.iterations() * documentSize);
}

void BM_OpensslCmsProcess(benchmark::State& state)
{
    for (auto _ : state) {
        run({"openssl", "cms", "-encrypt", "-binary", "-aes-256-cbc", "-in", setup->document, "-outform", "DER",
             "-out", setup->output, setup->recipient});
    }
    state.SetBytesProcessed(state.iterations() * documentSize);
}

void BM_Envelope(benchmark::State& state)
{
    const auto recipient = penmark::Certificate::FromPem(setup->RecipientPem());
    const penmark::CryptoService crypto;
    for (auto _ : state) {
        QByteArray envelope = crypto.EncryptEnvelope(setup->content, recipient);
        benchmark::DoNotOptimize(envelope.constData());
    }
    state.SetBytesProcessed(state.iterations() * documentSize);
}

void BM_CmsEncryptCall(benchmark::State& state)
{
    const QByteArray pem = setup->RecipientPem();
    BIO* pemBio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    X509* certificate = PEM_read_bio_X509(pemBio, nullptr, nullptr, nullptr);
    BIO_free(pemBio);
    for (auto _ : state) {
        STACK_OF(X509)* recipients = sk_X509_new_null();
        sk_X509_push(recipients, certificate);
        BIO* in = BIO_new_mem_buf(setup->content.constData(), int(setup->content.size()));
        CMS_ContentInfo* cms = CMS_encrypt(recipients, in, EVP_aes_256_cbc(), CMS_BINARY);
        BIO* out = BIO_new(BIO_s_mem());
        if (!cms || i2d_CMS_bio(out, cms) != 1)
            state.SkipWithError("CMS_encrypt failed");
        char* data = nullptr;
        const long size = BIO_get_mem_data(out, &data);
        QByteArray envelope(data, qsizetype(size));
        benchmark::DoNotOptimize(envelope.constData());
        BIO_free(out);
        CMS_ContentInfo_free(cms);
        BIO_free(in);
        sk_X509_free(recipients);
    }
    X509_free(certificate);
    state.SetBytesProcessed(state.iterations() * documentSize);
}

BENCHMARK(BM_EnvelopeProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_OpensslCmsProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_Envelope)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_CmsEncryptCall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Setup shared;
    setup = &shared;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
