#pragma once

// The members that every line of an operation table gives the contract
// interfaces, channels, clients and task wrappers. Each macro takes a table
// line (identifier, result type, (argument types)); the class that expands
// it names its own type `Self` and its contract interface `Contract`.

#include "service_client/clients/OperationMacros.h"

// The contract's asynchronous pair of an operation.
#define PENMARK_CONTRACT_MEMBERS(Id, R, Args)                                                              \
    virtual ::penmark::soap::AsyncResultPtr Begin##Id(PENMARK_OP_PARAMS(Args),                             \
                                                      ::penmark::soap::AsyncCallback callback,             \
                                                      QVariant asyncState) = 0;                            \
    virtual R End##Id(const ::penmark::soap::AsyncResultPtr& result) = 0;

// The channel's halves: the argument array under the operation's name, and
// the result converted to the operation's type.
#define PENMARK_CHANNEL_MEMBERS(Id, R, Args)                                                               \
    ::penmark::soap::AsyncResultPtr Begin##Id(PENMARK_OP_PARAMS(Args), ::penmark::soap::AsyncCallback callback, \
                                              QVariant asyncState) override                                \
    {                                                                                                      \
        return BeginInvoke(::penmark::OperationNameOf<Id##Operation>(),                                    \
                           ::penmark::PackArguments<Id##Operation>(Id##Operation::Arguments{PENMARK_OP_NAMES(Args)}), \
                           std::move(callback), std::move(asyncState));                                    \
    }                                                                                                      \
    R End##Id(const ::penmark::soap::AsyncResultPtr& result) override                                      \
    {                                                                                                      \
        return ::penmark::soap::SoapValueTraits<R>::FromValue(                                             \
            EndInvoke(::penmark::OperationNameOf<Id##Operation>(), {}, result));                           \
    }

// The client's public members: the contract pair (forwarded to its channel),
// the event-based start in both forms, and the completed event.
#define PENMARK_CLIENT_MEMBERS(Id, R, Args)                                                                \
    ::penmark::soap::AsyncResultPtr Begin##Id(PENMARK_OP_PARAMS(Args), ::penmark::soap::AsyncCallback callback, \
                                              QVariant asyncState) override                                \
    {                                                                                                      \
        return Channel().Begin##Id(PENMARK_OP_NAMES(Args), std::move(callback), std::move(asyncState));    \
    }                                                                                                      \
    R End##Id(const ::penmark::soap::AsyncResultPtr& result) override { return Channel().End##Id(result); } \
    void Id##Async(PENMARK_OP_PARAMS(Args)) { Id##Async(PENMARK_OP_NAMES(Args), QVariant()); }            \
    void Id##Async(PENMARK_OP_PARAMS(Args), QVariant userState)                                            \
    {                                                                                                      \
        if (!onBegin##Id##Delegate) {                                                                      \
            onBegin##Id##Delegate = [this](const ::penmark::soap::ObjectArray& inValues,                   \
                                           ::penmark::soap::AsyncCallback callback, QVariant state) {      \
                return OnBegin##Id(inValues, std::move(callback), std::move(state));                       \
            };                                                                                             \
        }                                                                                                  \
        if (!onEnd##Id##Delegate)                                                                          \
            onEnd##Id##Delegate = [this](const ::penmark::soap::AsyncResultPtr& result) { return OnEnd##Id(result); }; \
        if (!on##Id##CompletedDelegate) {                                                                  \
            on##Id##CompletedDelegate = [this](const ::penmark::soap::InvokeAsyncCompletedEventArgs& state) { \
                On##Id##Completed(state);                                                                  \
            };                                                                                             \
        }                                                                                                  \
        InvokeAsync(onBegin##Id##Delegate,                                                                 \
                    ::penmark::PackObjectArray<Id##Operation>(Id##Operation::Arguments{PENMARK_OP_NAMES(Args)}), \
                    onEnd##Id##Delegate, on##Id##CompletedDelegate, std::move(userState));                 \
    }                                                                                                      \
    ::penmark::soap::Event<Self&, const Id##CompletedEventArgs&> Id##Completed;

// The client's adaptors of the event-based form and their cached delegates.
#define PENMARK_CLIENT_ADAPTORS(Id, R, Args)                                                               \
    ::penmark::soap::AsyncResultPtr OnBegin##Id(const ::penmark::soap::ObjectArray& inValues,              \
                                                ::penmark::soap::AsyncCallback callback, QVariant state)   \
    {                                                                                                      \
        return std::apply(                                                                                 \
            [&](auto&&... arguments) {                                                                     \
                return static_cast<Contract&>(*this).Begin##Id(arguments..., std::move(callback), std::move(state)); \
            },                                                                                             \
            ::penmark::UnpackArguments<Id##Operation>(inValues));                                          \
    }                                                                                                      \
    ::penmark::soap::ObjectArray OnEnd##Id(const ::penmark::soap::AsyncResultPtr& result)                  \
    {                                                                                                      \
        return ::penmark::ResultArray<Id##Operation>(static_cast<Contract&>(*this).End##Id(result));      \
    }                                                                                                      \
    void On##Id##Completed(const ::penmark::soap::InvokeAsyncCompletedEventArgs& state)                    \
    {                                                                                                      \
        Id##Completed.RaiseWith([&] {                                                                      \
            return std::tuple<Self&, Id##CompletedEventArgs>(                                              \
                *this, Id##CompletedEventArgs(state.Results(), state.Error(), state.Cancelled(), state.UserState())); \
        });                                                                                                \
    }                                                                                                      \
    ::penmark::soap::ClientBase::BeginOperationDelegate onBegin##Id##Delegate;                             \
    ::penmark::soap::ClientBase::EndOperationDelegate onEnd##Id##Delegate;                                 \
    ::penmark::soap::ClientBase::SendOrPostCallback on##Id##CompletedDelegate;

// The completed-event record type of an operation.
#define PENMARK_COMPLETED_EVENT_ARGS(Id, R, Args) \
    using Id##CompletedEventArgs = ::penmark::OperationCompletedEventArgs<Id##Operation>;

// A task wrapper's task method: starts the call at once (before it returns)
// and completes with the end half's result or failure, unchanged. The
// coroutine holds the client until the call has ended.
#define PENMARK_TASK_METHOD(Id, R, Args)                                                                   \
    QCoro::Task<R> Id##TaskAsync(PENMARK_OP_PARAMS(Args)) { return Id##Task(service, PENMARK_OP_NAMES(Args)); } \
                                                                                                           \
private:                                                                                                   \
    static QCoro::Task<R> Id##Task(std::shared_ptr<Contract> contract, PENMARK_OP_PARAMS(Args))            \
    {                                                                                                      \
        const ::penmark::soap::AsyncResultPtr started = contract->Begin##Id(PENMARK_OP_NAMES(Args), {}, {}); \
        co_await *started;                                                                                 \
        co_return contract->End##Id(started);                                                              \
    }                                                                                                      \
                                                                                                           \
public:
