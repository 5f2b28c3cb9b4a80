#pragma once

#include "platform/soap/SoapValue.h"

#include <QString>

#include <vector>

namespace penmark::soap {

// One parameter (or the result) of an operation: its element name on the
// wire and its kind; for a record the class of its slot, for a list the class
// of its items and how to make an empty one.
struct ParameterDescription
{
    QString ElementName;
    ValueKind Kind = ValueKind::Text;
    const ContractDescription* ItemType = nullptr;
    std::shared_ptr<ContractList> (*MakeList)() = nullptr;

    template<class T>
    static ParameterDescription Of(QString elementName)
    {
        using Traits = SoapValueTraits<T>;
        ParameterDescription parameter{std::move(elementName), Traits::Kind};
        if constexpr (Traits::Kind == ValueKind::Record || Traits::Kind == ValueKind::List)
            parameter.ItemType = &Traits::ItemType();
        if constexpr (Traits::Kind == ValueKind::List)
            parameter.MakeList = &Traits::MakeList;
        return parameter;
    }
};

// One operation of a service as the wire carries it (SOAP 1.1, document
// style, wrapped): the request is the element RequestElementName in the
// service's namespace holding one element per parameter, in order; the answer
// is the element ResponseElementName holding the result element.
struct OperationDescription
{
    // The name that identifies the invocation (the same in both halves).
    QString Name;
    // The SOAPAction header's value (sent quoted).
    QString Action;
    QString RequestElementName;
    QString ResponseElementName;
    std::vector<ParameterDescription> Parameters;
    ParameterDescription Result;
};

} // namespace penmark::soap
