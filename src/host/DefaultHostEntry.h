#pragma once

#include "host/HostEntry.h"

namespace penmark::host {

// The entry the host uses until the application shell provides its own: it
// notes what arrived (its kind and length, never the text) in the log and in
// the host trace, and opens nothing.
class DefaultHostEntry : public IHostEntry
{
public:
    void OpenLink(const QString& link, const QString& sourceApplication) override;
    void ReceivePush(const QJsonObject& payload) override;
};

} // namespace penmark::host
