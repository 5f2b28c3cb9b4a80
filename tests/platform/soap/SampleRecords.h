#pragma once

// Small records of every field kind for the serializer tests.

#include "platform/soap/DataContractMacros.h"

namespace penmark::test {

inline constexpr QLatin1String SampleNamespace{"urn:test"};

enum class SampleEnum : qint32 { First = 1, Second = 2 };

#define PENMARK_FIELDS_SampleItem(F) \
    F(Name, QString)                 \
    F(Count, qint32)

class SampleItem : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(SampleItem, soap::DataContract, SampleNamespace, PENMARK_FIELDS_SampleItem)
};

#define PENMARK_FIELDS_SampleRecord(F)                  \
    F(Text, QString)                                    \
    F(Bytes, QByteArray)                                \
    F(Number, qint32)                                   \
    F(Flag, bool)                                       \
    F(Single, float)                                    \
    F(Real, double)                                     \
    F(When, soap::DateTime)                             \
    F(MaybeWhen, std::optional<soap::DateTime>)         \
    F(MaybeNumber, std::optional<qint32>)               \
    F(Choice, SampleEnum)                               \
    F(Item, std::shared_ptr<SampleItem>)                \
    F(Items, soap::RecordListPtr<SampleItem>)

class SampleRecord : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(SampleRecord, soap::DataContract, SampleNamespace, PENMARK_FIELDS_SampleRecord)
};

} // namespace penmark::test
