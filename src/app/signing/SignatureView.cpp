/*
 * Turns plain method calls into Qt signals, so that the callers need not know who is connected.
 */
#include "app/signing/SignatureView.h"

namespace penmark {

SignatureView::SignatureView(QObject* parent)
    : QObject(parent)
{
}

SignatureView::~SignatureView() = default;

void SignatureView::RaiseExportRequested() { Q_EMIT ExportRequested(); }
void SignatureView::RaiseClearRequested() { Q_EMIT ClearRequested(); }
void SignatureView::RaiseCloseRequested() { Q_EMIT CloseRequested(); }
void SignatureView::RaiseNotifyA() { Q_EMIT NotifyA(); }
void SignatureView::RaiseNotifyB() { Q_EMIT NotifyB(); }

void SignatureView::RaiseIntPairReported(qint32 first, qint32 second)
{
    Q_EMIT IntPairReported(IntPair{first, second});
}

// A slot on a direct connection sees the caller's own object and has to copy what it keeps.
void SignatureView::RaiseSignatureExported(const SignatureResult& result)
{
    Q_EMIT SignatureExported(result);
}

} // namespace penmark
