/*
 * Declares three data contracts from field-list macros and gathers their descriptions in one
 * registry, which the envelope tests hand to the reader as the known contracts.
 * PENMARK_DATA_CONTRACT receives the class, its base, its namespace and the name of its field
 * list.
 */
#pragma once

// Small records of every field kind for the serializer tests.

#include "platform/soap/ContractRegistry.h"
#include "platform/soap/DataContractMacros.h"

namespace penmark::test {

inline constexpr QLatin1String SampleNamespace{"urn:test"};
inline constexpr QLatin1String SpecialNamespace{"urn:test:special"};

enum class SampleEnum : qint32 { First = 1, Second = 2 };

// F is a macro supplied by the code that expands the list, and gets the field's name and C++ type.
#define PENMARK_FIELDS_SampleItem(F) \
    F(Name, QString)                 \
    F(Count, qint32)

class SampleItem : public soap::DataContract
{
    PENMARK_DATA_CONTRACT(SampleItem, soap::DataContract, SampleNamespace, PENMARK_FIELDS_SampleItem)
};

// A class derived from SampleItem, declared in a namespace of its own.
#define PENMARK_FIELDS_SpecialItem(F) \
    F(Extra, QString)

// Name and Count are inherited; the list above names Extra alone.
class SpecialItem : public SampleItem
{
    PENMARK_DATA_CONTRACT(SpecialItem, SampleItem, SpecialNamespace, PENMARK_FIELDS_SpecialItem)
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

inline const soap::ContractRegistry& SampleContracts()
{
    // Built on the first call and kept until the program ends, so the pointer a test stores in its
    // read options stays valid.
    static const soap::ContractRegistry registry{&SampleItem::Description(), &SpecialItem::Description(),
                                                 &SampleRecord::Description()};
    return registry;
}

} // namespace penmark::test
