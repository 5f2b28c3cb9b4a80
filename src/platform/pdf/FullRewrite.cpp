/*
 * Runs a document through QPDFWriter into memory, either dropping its encryption or taking over
 * that of another document. Whatever qpdf throws leaves as a PdfError carrying its message.
 */
#include "platform/pdf/FullRewrite.h"

#include "platform/pdf/PdfError.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

namespace penmark::pdf {

namespace {

QByteArray written(QPDFWriter& writer)
{
    // The output has to be chosen before write(), and the buffer exists only after it. The bytes
    // are copied because the buffer is released on return.
    writer.setOutputMemory();
    writer.write();
    std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

PdfError failure(const std::exception& error)
{
    return PdfError(QStringLiteral("The document cannot be rewritten: %1").arg(QString::fromUtf8(error.what())));
}

} // namespace

QByteArray FullRewrite::Plain(QPDF& source)
{
    try {
        QPDFWriter writer(source);
        // The writer keeps a source's encryption unless told otherwise.
        writer.setPreserveEncryption(false);
        return written(writer);
    } catch (const std::exception& error) {
        throw failure(error);
    }
}

QByteArray FullRewrite::Encrypted(const QByteArray& plain, QPDF& encryptedSource)
{
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        // qpdf reads from this memory without copying it, so `plain` must stay unchanged until the
        // writer is done, which it is before this method returns.
        document.processMemoryFile("stamped document", plain.constData(), size_t(plain.size()));
        QPDFWriter writer(document);
        writer.copyEncryptionParameters(encryptedSource);
        return written(writer);
    } catch (const std::exception& error) {
        throw failure(error);
    }
}

} // namespace penmark::pdf
