// Binary object streams: the generic reader, and the signature records the
// app reads from such streams (with and without their text prefix).
#include "fuzz/FuzzTarget.h"

#include "app/signing/SignatureBinaryFormat.h"
#include "app/signing/SignatureSerializer.h"
#include "platform/nrbf/FormatError.h"
#include "platform/nrbf/Reader.h"

#include <stdexcept>

namespace {

using namespace penmark;

// A stream the reader accepted refers only to objects it holds, and every
// member of a class can be asked for by name.
void walk(const nrbf::Document& document)
{
    document.Root();
    for (const nrbf::Object& object : document.Objects()) {
        try {
            for (const nrbf::Value& value : object.values) {
                if (value.IsReference())
                    document.Get(value.reference);
            }
            if (object.kind == nrbf::Object::Kind::Class && object.classInfo
                && object.values.size() == object.classInfo->members.size()) {
                for (const nrbf::MemberInfo& member : object.classInfo->members)
                    object.Member(member.name);
            }
        } catch (const nrbf::FormatError& error) {
            throw std::logic_error(std::string("The reader accepted a stream it cannot answer for: ") + error.what());
        }
    }
}

} // namespace

PENMARK_FUZZ_TARGET(nrbf)
{
    fuzz::Attempt([&] { walk(nrbf::Reader::Read(input)); });
    fuzz::Attempt([&] { SignatureBinaryFormat::ReadPoints(input); });
    fuzz::Attempt([&] { SignatureBinaryFormat::ReadSignatureData(input); });
    fuzz::Attempt([&] { SignatureBinaryFormat::ReadPoints(SignatureSerializer::SplitTextPrefix(input).Stream); });
}
