/*
 * Builds the names a SOAP exchange needs. The name that OperationName gives, not the identifier,
 * is what the action, answer and result texts must be built on, or the exceptions in its table are
 * lost.
 */
#include "deployment/ServiceOperationTexts.h"

namespace penmark::deployment {

QString OperationName(QLatin1String identifier)
{
    if (identifier == QLatin1String("Service1Op10") || identifier == QLatin1String("Service2Op04"))
        return SharedTextOperationName;
    if (identifier == QLatin1String("Service1Op05"))
        return Service1Op05Name;
    if (identifier == QLatin1String("Service1Op27"))
        return Service1Op27Name;
    if (identifier == QLatin1String("Service2Op05"))
        return Service2Op05Name;
    // An identifier outside the table, even an unknown one, comes back unchanged; nothing here
    // reports it.
    return identifier;
}

QString SoapAction(QLatin1String serviceNamespace, QLatin1String contractName, const QString& operationName)
{
    return serviceNamespace + u'/' + contractName + u'/' + operationName;
}

QString ResponseElementName(const QString& operationName)
{
    return operationName + QLatin1String("Response");
}

QString ResultElementName(const QString& operationName)
{
    return operationName + QLatin1String("Result");
}

QString ArgumentElementName(int index)
{
    return QStringLiteral("arg%1").arg(index);
}

} // namespace penmark::deployment
