#pragma once

// How a C++ property type maps onto a field kind and its storage, the value
// rule of the setters, and the making of a FieldDescription from a member.

#include "platform/soap/ContractList.h"
#include "platform/soap/DataContract.h"
#include "platform/soap/DateTime.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <memory>
#include <optional>
#include <type_traits>

namespace penmark::soap {

// FieldTraits<T>: Kind, Storage, Load (storage -> T) and Store (T -> storage)
// for every C++ type a contract property may have.
template<class T, class = void>
struct FieldTraits;

template<class T, FieldKind K>
struct PlainFieldTraits
{
    static constexpr FieldKind Kind = K;
    using Storage = T;
    static const T& Load(const T& stored) { return stored; }
    static T Store(T value) { return value; }
};

template<> struct FieldTraits<QString> : PlainFieldTraits<QString, FieldKind::Text> {};
template<> struct FieldTraits<QByteArray> : PlainFieldTraits<QByteArray, FieldKind::Bytes> {};
template<> struct FieldTraits<qint32> : PlainFieldTraits<qint32, FieldKind::Int> {};
template<> struct FieldTraits<bool> : PlainFieldTraits<bool, FieldKind::Bool> {};
template<> struct FieldTraits<float> : PlainFieldTraits<float, FieldKind::Float> {};
template<> struct FieldTraits<double> : PlainFieldTraits<double, FieldKind::Double> {};
template<> struct FieldTraits<DateTime> : PlainFieldTraits<DateTime, FieldKind::DateTime> {};
template<> struct FieldTraits<std::optional<DateTime>>
    : PlainFieldTraits<std::optional<DateTime>, FieldKind::NullableDateTime> {};
template<> struct FieldTraits<std::optional<qint32>>
    : PlainFieldTraits<std::optional<qint32>, FieldKind::NullableInt> {};

// 32-bit enumerations are stored as their number.
template<class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>>
{
    static_assert(sizeof(E) == sizeof(qint32), "contract enumerations are 32-bit");
    static constexpr FieldKind Kind = FieldKind::Enum;
    using Storage = qint32;
    static E Load(qint32 stored) { return static_cast<E>(stored); }
    static qint32 Store(E value) { return static_cast<qint32>(value); }
};

// A record of contract class T.
template<class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<DataContract, T>>>
{
    static constexpr FieldKind Kind = FieldKind::Record;
    using Storage = std::shared_ptr<DataContract>;
    static std::shared_ptr<T> Load(const Storage& stored) { return std::static_pointer_cast<T>(stored); }
    static Storage Store(std::shared_ptr<T> value) { return value; }
    static const ContractDescription& ItemType() { return T::Description(); }
};

// A list of records of contract class T.
template<class T>
struct FieldTraits<std::shared_ptr<RecordList<T>>>
{
    static constexpr FieldKind Kind = FieldKind::List;
    using Storage = std::shared_ptr<ContractList>;
    static std::shared_ptr<RecordList<T>> Load(const Storage& stored)
    {
        return std::static_pointer_cast<RecordList<T>>(stored);
    }
    static Storage Store(std::shared_ptr<RecordList<T>> value) { return value; }
    static const ContractDescription& ItemType() { return T::Description(); }
    static std::shared_ptr<ContractList> MakeList() { return std::make_shared<RecordList<T>>(); }
};

// The setters' value rule: true when storing `value` over `stored` is no
// change. Texts and bytes compare by value, null and empty being different
// values (they travel differently: nil against an empty element); records and
// lists by identity; date-times by tick count alone (kind not compared);
// floating-point numbers numerically (+0 equals -0) with NaN equal to NaN; a
// nullable without a value equals only another without a value.
inline bool SameValue(const QString& stored, const QString& value)
{
    return stored.isNull() == value.isNull() && stored == value;
}
inline bool SameValue(const QByteArray& stored, const QByteArray& value)
{
    return stored.isNull() == value.isNull() && stored == value;
}
inline bool SameValue(qint32 stored, qint32 value) { return stored == value; }
inline bool SameValue(bool stored, bool value) { return stored == value; }
inline bool SameValue(float stored, float value)
{
    return stored == value || (std::isnan(stored) && std::isnan(value));
}
inline bool SameValue(double stored, double value)
{
    return stored == value || (std::isnan(stored) && std::isnan(value));
}
inline bool SameValue(const DateTime& stored, const DateTime& value) { return stored.Ticks() == value.Ticks(); }
template<class T>
bool SameValue(const std::optional<T>& stored, const std::optional<T>& value)
{
    if (stored.has_value() != value.has_value())
        return false;
    return !stored.has_value() || SameValue(*stored, *value);
}
template<class T>
bool SameValue(const std::shared_ptr<T>& stored, const std::shared_ptr<T>& value)
{
    return stored == value;
}

// Stores `value` into `stored` unless it is the same by the value rule;
// returns whether it stored (and the caller must notify).
template<class T>
bool SetField(typename FieldTraits<T>::Storage& stored, T value)
{
    auto converted = FieldTraits<T>::Store(std::move(value));
    if (SameValue(stored, converted))
        return false;
    stored = std::move(converted);
    return true;
}

namespace detail {

template<class M>
struct MemberOf;
template<class C, class S>
struct MemberOf<S C::*>
{
    using Class = C;
    using Storage = S;
};

template<auto Member>
void* storageOf(const DataContract& record)
{
    using Info = MemberOf<decltype(Member)>;
    const auto& object = static_cast<const typename Info::Class&>(record);
    return const_cast<typename Info::Storage*>(&(object.*Member));
}

} // namespace detail

// The description of a property of C++ type T whose storage is Member.
template<class T, auto Member>
FieldDescription MakeField(const char* name)
{
    using Traits = FieldTraits<T>;
    static_assert(std::is_same_v<typename detail::MemberOf<decltype(Member)>::Storage, typename Traits::Storage>);
    FieldDescription field{QLatin1String(name), Traits::Kind};
    field.storage = &detail::storageOf<Member>;
    if constexpr (Traits::Kind == FieldKind::Record || Traits::Kind == FieldKind::List)
        field.itemType = &Traits::ItemType;
    if constexpr (Traits::Kind == FieldKind::List)
        field.makeList = &Traits::MakeList;
    return field;
}

// The description of a contract class's base, or null for DataContract.
template<class Base>
const ContractDescription* BaseDescription()
{
    if constexpr (std::is_same_v<Base, DataContract>)
        return nullptr;
    else
        return &Base::Description();
}

} // namespace penmark::soap
