// Stamping on the local route: the input is the job's document, stamped on
// its first page through SignatureStamper as the signing pages do, read from
// and written back to an in-memory file service. The stamped document answered
// must be the one written, and it must load again.
#include "fuzz/FuzzTarget.h"

#include "app/signing/SignatureStamper.h"
#include "platform/pdf/Document.h"
#include "service_client/contracts/Service1Record17.h"
#include "tests/app/services/FakeFileService.h"

#include <QBuffer>
#include <QImage>

#include <stdexcept>

namespace {

// A small signature image with transparent parts, as the pad makes them.
const QByteArray& signatureImage()
{
    static const QByteArray png = [] {
        QImage image(8, 4, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        for (int x = 0; x < 6; ++x)
            image.setPixelColor(x, x % 4, Qt::black);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }();
    return png;
}

} // namespace

PENMARK_FUZZ_TARGET(pdf_stamp)
{
    using namespace penmark;
    const QString path = QStringLiteral("job.pdf");
    test::FakeFileService files;
    files.files.insert(path, input);
    Service1Record17 job;
    auto document = std::make_shared<Service1Record03>();
    document->SetFileName(path);
    job.SetDocument(document);
    Service1Record06 item;
    item.SetPageNumber(1);
    item.SetStampX(20);
    item.SetStampY(10);

    QByteArray stamped = input;
    SignatureStamper::StampSignature(job, item, signatureImage(), stamped, &files, StampSizeRule::GivenSize);
    if (files.files.value(path) != stamped)
        throw std::logic_error("The stamped document answered is not the one written.");
    try {
        pdf::Document again(stamped);
    } catch (const std::exception& error) {
        throw std::logic_error(std::string("A stamped document does not load again: ") + error.what());
    }
}
