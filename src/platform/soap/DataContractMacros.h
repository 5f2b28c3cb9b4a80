#pragma once

// Declaring a data-contract class from one field list.
//
// A class lists its properties once, as an X-macro of (Name, C++ type) pairs
// in declaration order (one F(...) per line, each line continued with a
// backslash):
//
//     #define PENMARK_FIELDS_Point(F)  F(X, qint32)  F(Label, QString)
//
//     class Point : public soap::DataContract
//     {
//         PENMARK_DATA_CONTRACT(Point, soap::DataContract, QLatin1String("urn:example"), PENMARK_FIELDS_Point)
//     };
//
// Each pair yields the getter Name(), the setter SetName(value) (stores and
// raises PropertyChanged("Name") unless the value is the same by the rule of
// SameValue) and the field's entry in the description, from which the XML and
// JSON forms come. The name is the element and member name on the wire.
// Property types: QString, QByteArray, qint32, bool, float, double,
// soap::DateTime, std::optional<soap::DateTime>, std::optional<qint32>, a
// 32-bit enum, std::shared_ptr<Record>, soap::RecordListPtr<Record>.

#include "platform/soap/ContractField.h"

#include <QStringLiteral>

#include <utility>

#define PENMARK_DATA_CONTRACT_PROPERTY(Name, Type)                                    \
public:                                                                               \
    decltype(auto) Name() const { return ::penmark::soap::FieldTraits<Type>::Load(m_##Name); } \
    void Set##Name(Type value)                                                        \
    {                                                                                 \
        if (::penmark::soap::SetField<Type>(m_##Name, std::move(value)))              \
            RaisePropertyChanged(QStringLiteral(#Name));                              \
    }                                                                                 \
                                                                                      \
private:                                                                              \
    ::penmark::soap::FieldTraits<Type>::Storage m_##Name{};

#define PENMARK_DATA_CONTRACT_FIELD(Name, Type) ::penmark::soap::MakeField<Type, &ThisContract::m_##Name>(#Name),

// Declares the class's constructor, description and properties. `Base` is
// the base record class (soap::DataContract for a class without one); `Ns`
// the namespace of the class's elements.
#define PENMARK_DATA_CONTRACT(Class, Base, Ns, Fields)                                \
public:                                                                               \
    using ContractBase = Base;                                                        \
    Class() = default;                                                                \
    static const ::penmark::soap::ContractDescription& Description()                  \
    {                                                                                 \
        using ThisContract [[maybe_unused]] = Class;                                  \
        static const ::penmark::soap::ContractDescription description(                \
            QLatin1String(#Class), Ns, ::penmark::soap::BaseDescription<Base>(),      \
            {Fields(PENMARK_DATA_CONTRACT_FIELD)},                                    \
            []() -> std::shared_ptr<::penmark::soap::DataContract> { return std::make_shared<Class>(); }); \
        return description;                                                           \
    }                                                                                 \
    const ::penmark::soap::ContractDescription& ContractType() const override { return Description(); } \
    Fields(PENMARK_DATA_CONTRACT_PROPERTY)                                            \
                                                                                      \
private:
