// The local peer's scenario file serves the request endpoint and the JSON
// command service, as penmark-peer does for the demo.
#include "app/models/DataRecord12.h"
#include "app/models/SharedRecord04.h"
#include "app/services/EndpointPeerTest.h"
#include "app/services/HeaderHttpClient.h"
#include "app/services/RestServiceClient.h"
#include "deployment/CommandTexts.h"
#include "peer/PeerScenario.h"
#include "support/RunTask.h"

using namespace penmark;
namespace cmd = penmark::deployment::command;

namespace {

class PeerServicesScenarioTest : public test::EndpointPeerTest
{
};

TEST_F(PeerServicesScenarioTest, AScenarioScriptsTheEndpointPerHeaderAndTheCommandsPerName)
{
    const QString folder = test::TempDataDir::Path();
    QFile pdf(test::TempDataDir::File(QStringLiteral("export.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4 export");
    pdf.close();
    QFile png(test::TempDataDir::File(QStringLiteral("page.png")));
    ASSERT_TRUE(png.open(QIODevice::WriteOnly));
    png.write("\x89PNG\r\n");
    png.close();
    const QByteArray json = R"({
      "requestEndpoint": {
        "path": "/requests",
        "answers": {
          "X-Penmark-Sign": [{"body": "Refused: no seat"}, {"body": "OK"}],
          "*": [{"status": 500}]
        }
      },
      "commandService": {
        "basePath": "/portal",
        "commands": {
          "SignIn": [{"data": [{"Member01": "acc-1", "Member03": "Account one"}]}],
          "CountDocuments": [{"errorText": "No access"}, {"data": 4, "delayMs": 10}],
          "ExportDocument": [{"exportFile": "export.pdf"}],
          "PageImage": [{"base64File": "page.png"}]
        }
      }
    })";
    peer::PeerScenario::Parse(json, folder).Apply(Peer());

    QUrl address = BaseAddress();
    address.setPath(QStringLiteral("/requests"));
    HeaderHttpClient endpoint(address.toString());
    EXPECT_EQ(test::RunTask(endpoint.Request04Async("r")), QStringLiteral("Refused: no seat"));
    EXPECT_EQ(test::RunTask(endpoint.Request04Async("r")), QString());
    EXPECT_THROW(test::RunTask(endpoint.Request02Async("r")), HttpError);

    RestServiceClient commands;
    address.setPath(QStringLiteral("/portal/"));
    commands.SetBaseAddress(address.toString());
    const auto send = [&commands](const QString& name) {
        CommandRecord command;
        command.SetName(name);
        return test::RunTask(commands.SendCommandAsync(QStringLiteral("t"), command));
    };
    EXPECT_EQ(send(cmd::SignIn).As<QList<SharedRecord04>>()->at(0).Member03(), QStringLiteral("Account one"));
    EXPECT_THROW(send(cmd::CountDocuments), Error);
    EXPECT_EQ(send(cmd::CountDocuments).As<QString>(), QStringLiteral("4"));
    EXPECT_EQ(send(cmd::ExportDocument).As<DataRecord12>()->Text1(), QByteArray("%PDF-1.4 export"));
    EXPECT_EQ(QByteArray::fromBase64(send(cmd::PageImage).As<QString>()->toLatin1()), QByteArray("\x89PNG\r\n"));
    const Error unscripted = [&] {
        try {
            send(cmd::QueryPersons);
        } catch (const Error& error) {
            return error;
        }
        return Error(QString());
    }();
    EXPECT_TRUE(unscripted.Message().contains(QString(cmd::QueryPersons)));
}

} // namespace
