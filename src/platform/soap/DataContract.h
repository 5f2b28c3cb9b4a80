#pragma once

#include "platform/core/NotifyPropertyChanged.h"

#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <memory>
#include <vector>

namespace penmark::soap {

class ContractList;
class ContractDescription;
class DataContract;

// The wire types a data-contract property can have. Each kind has one C++
// storage type (see ContractField.h), which the serializers read and write.
enum class FieldKind : quint8 {
    Text,             // QString; null text = nil
    Bytes,            // QByteArray, xs:base64Binary; null bytes = nil
    Int,              // qint32, xs:int
    Bool,             // bool, xs:boolean
    Float,            // float, xs:float
    Double,           // double, xs:double
    DateTime,         // soap::DateTime, xs:dateTime
    NullableDateTime, // std::optional<soap::DateTime>; no value = nil
    NullableInt,      // std::optional<qint32>; no value = nil
    Enum,             // a 32-bit enumeration, stored as qint32
    Record,           // std::shared_ptr<DataContract>; null = nil
    List,             // std::shared_ptr<ContractList>; null = nil
};

// One property of a contract class: its element (and JSON member) name, its
// kind and how to reach its storage in an object of the declaring class.
struct FieldDescription
{
    QLatin1String name;
    FieldKind kind;
    // Record and List: the description of the record or list item class.
    const ContractDescription& (*itemType)() = nullptr;
    // The field's storage in an object of the declaring class (or a class
    // derived from it). Its C++ type is the storage type of `kind`. Writers
    // only read through the pointer.
    void* (*storage)(const DataContract& record) = nullptr;
    // List: makes an empty list of the item class.
    std::shared_ptr<ContractList> (*makeList)() = nullptr;
};

// The one description of a contract class from which its wire forms come.
class ContractDescription
{
public:
    ContractDescription(QLatin1String name, QLatin1String ns, const ContractDescription* base,
                        std::initializer_list<FieldDescription> fields,
                        std::shared_ptr<DataContract> (*create)());

    // The data-contract name: the element name of an object that stands alone
    // or is an item of a list.
    const QString& Name() const { return m_name; }
    // The namespace of the class's elements.
    const QString& Namespace() const { return m_ns; }
    const ContractDescription* Base() const { return m_base; }
    // The class's own fields in declaration order.
    const std::vector<FieldDescription>& OwnFields() const { return m_ownFields; }
    // All fields, those of the base classes first.
    const std::vector<const FieldDescription*>& Fields() const { return m_allFields; }
    // The name of the field at Fields()[index], and the namespace of the
    // class that declares it: the field's element name and namespace.
    const QString& FieldName(std::size_t index) const { return m_fieldNames.at(index); }
    const QString& FieldNamespace(std::size_t index) const { return m_fieldNamespaces.at(index); }
    // The index of the field named `name` in Fields(), searched from `from`
    // on and then from the start; -1 when there is none.
    qsizetype FindField(QStringView name, std::size_t from = 0) const;

    // A new empty object of the class.
    std::shared_ptr<DataContract> Create() const { return m_create(); }
    // True when this class is `other` or derives from it.
    bool IsA(const ContractDescription& other) const;

private:
    QString m_name;
    QString m_ns;
    const ContractDescription* m_base;
    std::vector<FieldDescription> m_ownFields;
    std::vector<const FieldDescription*> m_allFields;
    std::vector<QString> m_fieldNames;
    std::vector<QString> m_fieldNamespaces;
    std::shared_ptr<DataContract> (*m_create)();
};

// Base of every data-contract record: a property-change notifier that knows
// its description. Records are plain values filled and read by one thread at
// a time; they are shared between owners through std::shared_ptr.
class DataContract : public NotifyPropertyChanged
{
public:
    ~DataContract() override;

    virtual const ContractDescription& ContractType() const = 0;

protected:
    DataContract();

    // Raises PropertyChanged for the named property. Derived records raise
    // through this one method, so a handler attached to an object sees the
    // changes of every class in its hierarchy.
    void RaisePropertyChanged(const QString& propertyName) { OnPropertyChanged(propertyName); }
};

} // namespace penmark::soap
