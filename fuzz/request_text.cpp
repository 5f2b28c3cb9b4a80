// Request texts, read the way the root page reads the text of a link. Each
// input is tried as the text itself and as the bytes such a text carries
// (plain XML or gzip data, Base64-encoded here), so that mutations reach the
// XML and the compressed data directly. A definition that was read goes
// through the JSON form the local database stores.
#include "fuzz/FuzzTarget.h"

#include "app/foundation/RequestHolder.h"

PENMARK_FUZZ_TARGET(request_text)
{
    using penmark::RequestHolder;
    for (const QString& text : {QString::fromUtf8(input), QString::fromLatin1(input.toBase64())}) {
        const RequestHolder holder(text);
        penmark::fuzz::Attempt([&] { RequestHolder::FromJson(holder.ToJson()); });
    }
}
