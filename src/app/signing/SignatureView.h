#pragma once

#include "app/signing/IntPair.h"
#include "app/signing/SignatureResult.h"

#include <QObject>
#include <QVariant>

namespace penmark {

// The signature pad as the shared page code sees it: no drawing of its own,
// only requests from the page to the native pad and the exported result back.
// Its native widget comes from the renderer registry (the host registers the
// pad's renderer for this type).
//
// Events are Qt signals; plain events carry no data (the view is the sender).
// Raise* methods emit them; with nobody connected nothing happens. All of it
// runs on the main thread, and the renderer answers ExportRequested with a
// direct connection: SignatureExported has been raised before
// RaiseExportRequested returns.
class SignatureView : public QObject
{
    Q_OBJECT

public:
    explicit SignatureView(QObject* parent = nullptr);
    ~SignatureView() override;

    // A value the capture page keeps on the view for its signing item; the
    // view and the renderer never read it.
    QVariant ItemTag;

    // True once a renderer has attached to the view.
    bool HasRenderer() const { return m_hasRenderer; }
    void SetHasRenderer(bool value) { m_hasRenderer = value; }

    void RaiseExportRequested();
    void RaiseClearRequested();
    void RaiseCloseRequested();
    void RaiseNotifyA();
    void RaiseNotifyB();
    // Wraps (first, second) into an IntPair, in this order.
    void RaiseIntPairReported(qint32 first, qint32 second);
    void RaiseSignatureExported(const SignatureResult& result);

Q_SIGNALS:
    // Request to export the signature; the renderer answers it.
    void ExportRequested();
    // Request to clear the ink; the renderer answers it.
    void ClearRequested();
    // The page's request to close without a result; the native side never raises it.
    void CloseRequested();
    void NotifyA();
    void NotifyB();
    void IntPairReported(const penmark::IntPair& value);
    // The exported signature, raised by the renderer.
    void SignatureExported(const penmark::SignatureResult& result);

private:
    bool m_hasRenderer = false;
};

} // namespace penmark
