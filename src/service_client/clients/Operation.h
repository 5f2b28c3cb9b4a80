#pragma once

// What the clients, channels, completed-event records and task wrappers do
// for any operation, driven by its tag type from an operation table:
//
//     struct Service1Op18Operation {
//         static constexpr QLatin1String Identifier{"Service1Op18"};
//         using Result = soap::RecordListPtr<Service1Record10>;
//         using Arguments = std::tuple<QString, QString, QString, qint32, qint32>;
//     };

#include "deployment/ServiceOperationTexts.h"
#include "service_client/clients/OperationMacros.h"
#include "platform/soap/OperationDescription.h"
#include "platform/soap/SoapErrors.h"
#include "platform/soap/SoapValue.h"

#include <QLatin1String>
#include <QList>
#include <QString>

#include <cstddef>
#include <memory>
#include <tuple>
#include <utility>

// Declares the tag type of one operation (used with an operation table).
#define PENMARK_DECLARE_OPERATION(Id, R, Args)                 \
    struct Id##Operation                                       \
    {                                                          \
        static constexpr QLatin1String Identifier{#Id};        \
        using Result = R;                                      \
        using Arguments = std::tuple<PENMARK_OP_TYPES(Args)>; \
    };

namespace penmark {

// The operation's name on the wire (the same in both halves of a call).
template<class Op>
const QString& OperationNameOf()
{
    static const QString name = deployment::OperationName(Op::Identifier);
    return name;
}

// How the operation travels: its action, element names, parameters and
// result.
template<class Op>
soap::OperationDescription DescribeOperation(QLatin1String serviceNamespace, QLatin1String contractName)
{
    const QString& name = OperationNameOf<Op>();
    soap::OperationDescription operation;
    operation.Name = name;
    operation.Action = deployment::SoapAction(serviceNamespace, contractName, name);
    operation.RequestElementName = name;
    operation.ResponseElementName = deployment::ResponseElementName(name);
    [&operation]<std::size_t... I>(std::index_sequence<I...>) {
        (operation.Parameters.push_back(soap::ParameterDescription::Of<std::tuple_element_t<I, typename Op::Arguments>>(
             deployment::ArgumentElementName(int(I)))),
         ...);
    }(std::make_index_sequence<std::tuple_size_v<typename Op::Arguments>>());
    operation.Result = soap::ParameterDescription::Of<typename Op::Result>(deployment::ResultElementName(name));
    return operation;
}

// The argument array of a call, in the operation's argument order.
template<class Op>
QList<soap::SoapValue> PackArguments(const typename Op::Arguments& arguments)
{
    return std::apply(
        [](const auto&... values) {
            return QList<soap::SoapValue>{soap::SoapValueTraits<std::decay_t<decltype(values)>>::ToValue(values)...};
        },
        arguments);
}

template<class Op>
soap::ObjectArray PackObjectArray(const typename Op::Arguments& arguments)
{
    return std::make_shared<QList<soap::SoapValue>>(PackArguments<Op>(arguments));
}

// The arguments of an argument array, each element checked (the length
// before it is read, then its type) as the begin adaptors do.
template<class Op>
typename Op::Arguments UnpackArguments(const soap::ObjectArray& inValues)
{
    using Arguments = typename Op::Arguments;
    if (!inValues)
        throw soap::InvalidOperationError(QStringLiteral("%1 got no argument array.").arg(Op::Identifier));
    const auto element = [&inValues](std::size_t index) -> const soap::SoapValue& {
        if (qsizetype(index) >= inValues->size()) {
            throw soap::InvalidOperationError(
                QStringLiteral("The argument array of %1 has no element %2.").arg(Op::Identifier).arg(index));
        }
        return inValues->at(qsizetype(index));
    };
    return [&element]<std::size_t... I>(std::index_sequence<I...>) {
        return Arguments{soap::SoapValueTraits<std::tuple_element_t<I, Arguments>>::FromValue(element(I))...};
    }(std::make_index_sequence<std::tuple_size_v<Arguments>>());
}

// The one-element result array of a completed call.
template<class Op>
soap::ObjectArray ResultArray(const typename Op::Result& result)
{
    return std::make_shared<QList<soap::SoapValue>>(
        QList<soap::SoapValue>{soap::SoapValueTraits<typename Op::Result>::ToValue(result)});
}

} // namespace penmark
