// The desktop signing certificate: the stored client certificate, and an
// image drawn from its subject.
#include "app/crypto/OpensslTool.h"
#include "app/foundation/IFileService.h"
#include "app/services/FakeFileService.h"
#include "host/SigningCertificateService.h"
#include "platform/core/Error.h"
#include "platform/ui/DependencyService.h"
#include "support/RecordingLogger.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace penmark;
using namespace penmark::test;

// Asks the service for its certificate before and after the fake file service holds a PKCS#12 file
// and its password, then has it draw images from that certificate. The service reaches the files
// through DependencyService, so the fake is registered before the service is made.
TEST(SigningCertificateService, TheSigningCertificateIsTheStoredClientCertificate)
{
    TestIdentity identity;
    RecordingLogger logger;
    auto files = std::make_shared<FakeFileService>();
    ui::DependencyService::Register<IFileService>(files);
    host::SigningCertificateService service;

    EXPECT_FALSE(service.GetCertificate().has_value()) << "nothing stored";

    // The store is filled after the first question, so the service must not hold on to its earlier
    // empty answer.
    files->certificate = ReadFile(identity.Pkcs12(false));
    files->secret = identity.Password;
    const std::optional<Certificate> certificate = service.GetCertificate();
    ASSERT_TRUE(certificate.has_value());
    // Comparing the DER bytes leaves out the PEM text around the certificate.
    EXPECT_EQ(certificate->Der(), Certificate::FromPem(ReadFile(identity.CertPem())).Der());

    QImage image;
    ASSERT_TRUE(image.loadFromData(service.CreateSignatureImage(*certificate, QStringLiteral("value")), "PNG"));
    EXPECT_EQ(image.size(), QSize(host::SigningCertificateService::ImageWidth,
                                  host::SigningCertificateService::ImageHeight));
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            inked += image.pixelColor(x, y) != QColor(Qt::white);
    }
    // Each pixel that is not pure white adds 1, so a blank image would give 0.
    EXPECT_GT(inked, 500) << "nothing drawn from the subject";
    EXPECT_THROW(service.CreateSignatureImage(Certificate(), std::nullopt), Error);

    // The value the service gave to sign is part of the image.
    const QByteArray other = service.CreateSignatureImage(*certificate, QStringLiteral("another value"));
    const QByteArray none = service.CreateSignatureImage(*certificate, std::nullopt);
    EXPECT_NE(service.CreateSignatureImage(*certificate, QStringLiteral("value")), other);
    EXPECT_NE(none, other);
    // Equal input gives equal bytes, so the differences above come from the value and not from the
    // drawing.
    EXPECT_EQ(service.CreateSignatureImage(*certificate, std::nullopt), none);
    ui::DependencyService::Unregister<IFileService>();
}
