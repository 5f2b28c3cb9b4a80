// The desktop device-information service and the snapshot taken from it.
#include "support/RecordingLogger.h"
#include "app/foundation/DeviceInformation.h"
#include "app/settings/FakeDeviceService.h"
#include "deployment/SettingsTexts.h"
#include "host/DeviceInfoRecord.h"
#include "host/DeviceServices.h"
#include "platform/core/Error.h"
#include "platform/ui/DependencyService.h"
#include "support/TempDataDir.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <functional>

using namespace penmark;
using penmark::host::DeviceInfoRecord;
using penmark::test::TempDataDir;

namespace {

// Checks how the device identifier is chosen and how device texts reach the application.
// DeviceInfoRecord gets its machine id and settings path from injected sources, and
// ResolveDeviceId weighs a stored identifier against one derived from the machine.
// DeviceInformation takes its texts from the IDeviceInfoService found in DependencyService when it
// is constructed, so a service has to be registered first. LiveValue is the exception and asks the
// service at the time of the call.
const QByteArray MachineId("0123456789abcdef0123456789abcdef");

// The machine id is passed as a function so that a test can make reading it throw. The settings
// path is the same settings.ini that the precedence test fills.
DeviceInfoRecord recordWith(std::function<QByteArray()> machineId)
{
    return DeviceInfoRecord(DeviceInfoRecord::Sources{
        std::move(machineId), [] { return TempDataDir::File(QStringLiteral("settings.ini")); }});
}

// One row is one state left on disk, together with the identifier it should lead to. The name
// becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct PrecedenceCase
{
    const char* name;
    // An empty function means that nothing was stored; the test checks for it, since calling an
    // empty std::function throws.
    std::function<void(QSettings&)> store; // what an earlier installation left
    bool machineIdReadable;
    QString expectedStored;                // "" or the stored text
    bool expectVendor;                     // DeviceId is the vendor id
};

class DevicePrecedenceTest : public testing::TestWithParam<PrecedenceCase>
{
};

TEST_P(DevicePrecedenceTest, StoredIdentifierWinsOverMachineDerivedOne)
{
    const PrecedenceCase& c = GetParam();
    {
        // The inner block destroys this QSettings before the record is made, which writes pending
        // changes to the file. The unrelated key gives the file content even in rows that store no
        // identifier.
        QSettings settings(TempDataDir::File(QStringLiteral("settings.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Other/Key"), QStringLiteral("x"));
        if (c.store)
            c.store(settings);
    }
    // The Error thrown here must be handled inside ResolveDeviceId; if it escaped, the test would
    // fail.
    DeviceInfoRecord record = recordWith([&]() -> QByteArray {
        if (!c.machineIdReadable)
            throw Error(QStringLiteral("unreadable"));
        return MachineId;
    });
    record.ResolveDeviceId();

    EXPECT_EQ(record.StoredDeviceId(), c.expectedStored);
    // QString compares null and empty as equal, so the check above cannot tell them apart and this
    // one is needed.
    EXPECT_FALSE(record.StoredDeviceId().isNull());
    if (c.machineIdReadable) {
        // The vendor id has the same length as MachineId but must not contain it, so the raw
        // machine id is not given out.
        EXPECT_EQ(record.VendorId().size(), 32);
        EXPECT_FALSE(record.VendorId().contains(QLatin1Char('-')));
        EXPECT_FALSE(record.VendorId().contains(QString::fromLatin1(MachineId), Qt::CaseInsensitive));
    } else {
        EXPECT_EQ(record.VendorId(), QString());
    }
    // In StoredTextWins the vendor id is still worked out, but DeviceId is "EARLIER-ID". In
    // NoMachineIdNothingStored the vendor id is empty, and so is DeviceId.
    EXPECT_EQ(record.DeviceId(), c.expectVendor ? record.VendorId() : c.expectedStored);
    EXPECT_EQ(record.CurrentDeviceId(), record.DeviceId());
}

// Takes a QVariant so that a row can also store something that is not text. The slash makes
// QSettings put the key inside the group.
void storeId(QSettings& s, const QVariant& value)
{
    s.setValue(deployment::settings::DeviceGroupKey + QStringLiteral("/") + deployment::settings::DeviceIdKey, value);
}

// Unusable entries count as nothing stored: an empty text, a plain text where the group should be,
// and a list where the identifier should be all fall back to the vendor id. A usable stored text
// wins whether or not the machine id can be read.
INSTANTIATE_TEST_SUITE_P(
    Cases, DevicePrecedenceTest,
    testing::Values(
        PrecedenceCase{"NothingStored", {}, true, "", true},
        PrecedenceCase{"StoredTextWins", [](QSettings& s) { storeId(s, QStringLiteral("EARLIER-ID")); }, true,
                       "EARLIER-ID", false},
        PrecedenceCase{"StoredEmptyText", [](QSettings& s) { storeId(s, QString()); }, true, "", true},
        PrecedenceCase{"FirstKeyNotAMap",
                       [](QSettings& s) { s.setValue(deployment::settings::DeviceGroupKey, QStringLiteral("EARLIER-ID")); },
                       true, "", true},
        PrecedenceCase{"SecondLevelNotAText",
                       [](QSettings& s) { storeId(s, QStringList{QStringLiteral("a"), QStringLiteral("b")}); }, true,
                       "", true},
        PrecedenceCase{"NoMachineIdNothingStored", {}, false, "", true},
        PrecedenceCase{"NoMachineIdStoredWins", [](QSettings& s) { storeId(s, QStringLiteral("EARLIER-ID")); }, false,
                       "EARLIER-ID", false}),
    [](const testing::TestParamInfo<PrecedenceCase>& info) { return std::string(info.param.name); });

TEST(DeviceInfoRecordTest, VendorIdIsStablePerMachine)
{
    DeviceInfoRecord a = recordWith([] { return MachineId; });
    DeviceInfoRecord b = recordWith([] { return MachineId; });
    DeviceInfoRecord other = recordWith([] { return QByteArray("fedcba9876543210fedcba9876543210"); });
    a.ResolveDeviceId();
    b.ResolveDeviceId();
    other.ResolveDeviceId();
    // VendorId is compared and not DeviceId, because a stored identifier would take precedence
    // there and hide the derived value.
    EXPECT_EQ(a.VendorId(), b.VendorId());
    EXPECT_NE(a.VendorId(), other.VendorId());
}

TEST(DeviceInfoRecordTest, SummaryHasFiveLinesInOrderAlsoWhenEmpty)
{
    // ResolveDeviceId is not called here: the labels must appear even when no value was ever set.
    DeviceInfoRecord empty;
    const QStringList lines = empty.SummaryLines();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.at(0), QStringLiteral("Device ID: "));
    EXPECT_EQ(lines.at(1), QStringLiteral("Device name: "));
    EXPECT_TRUE(lines.at(4).startsWith(QStringLiteral("Version: ")));

    DeviceInfoRecord record;
    record.SetDeviceId(QStringLiteral("ID"));
    record.SetInfo13(QStringLiteral("name"));
    record.SetInfo7(QStringLiteral("system"));
    record.SetInfo12(QStringLiteral("model"));
    // The numbered setters fill the lines as listed: 13 the name, 7 the system and 12 the model.
    // The fifth line, the version, is left out of this comparison.
    EXPECT_EQ(record.SummaryLines().mid(0, 4),
              QStringList({"Device ID: ID", "Device name: name", "System: system", "Model: model"}));
}

class DeviceInformationTest : public testing::Test
{
protected:
    // Registrations outlive a single test, so they are cleared on both sides: before, against
    // leftovers, and after, so that none reach the next test.
    void SetUp() override { ui::DependencyService::Clear(); }
    void TearDown() override { ui::DependencyService::Clear(); }
    test::RecordingLogger logger;
};

TEST_F(DeviceInformationTest, RegisteredDesktopServiceSuppliesEveryText)
{
    host::RegisterDeviceServices();
    auto service = ui::DependencyService::Get<IDeviceInfoService>();
    ASSERT_TRUE(service);
    // This name matters beyond identification: DeviceInformation chooses by it where some of its
    // texts come from.
    EXPECT_EQ(service->ServiceTypeName(), DeviceInformation::FullServiceTypeName);

    const DeviceInformation info;
    EXPECT_EQ(info.DeviceId(), service->CurrentDeviceId());
    EXPECT_EQ(info.SecondDeviceId(), service->SecondDeviceId());
    EXPECT_EQ(info.Device11(), info.Device12() + DeviceInformation::Separator + info.Device13());
    EXPECT_FALSE(info.Device12().isEmpty());
    EXPECT_EQ(info.SummaryLines().size(), 5);
    EXPECT_TRUE(logger.errors.isEmpty());
}

TEST_F(DeviceInformationTest, TypeNameDecidesWhereDescriptionAndSecondIdComeFrom)
{
    auto fake = std::make_shared<test::FakeDeviceService>();
    fake->Id = QStringLiteral("id-1");
    fake->SecondId = QStringLiteral("second-1");
    ui::DependencyService::Register<IDeviceInfoService>(fake);

    // The name must be set before the snapshot is constructed. With this one, the second
    // identifier and the description are taken from the service.
    fake->TypeName = QStringLiteral("DeviceInfoRecord");
    const DeviceInformation full;
    EXPECT_EQ(full.SecondDeviceId(), QStringLiteral("second-1"));
    EXPECT_EQ(full.Device11(), QStringLiteral("model / system"));
    EXPECT_EQ(full.Device13(), QStringLiteral("system"));

    // Under another name the same fake's second identifier is passed over and "id-1" is used for
    // both, while the description no longer comes from the fake's model and system.
    fake->TypeName = QStringLiteral("SomeOtherService");
    const DeviceInformation general;
    EXPECT_EQ(general.SecondDeviceId(), QStringLiteral("id-1"));
    EXPECT_EQ(general.Device11(), general.Device12() + DeviceInformation::Separator + general.Device13());
    EXPECT_NE(general.Device11(), QStringLiteral("model / system"));

    EXPECT_EQ(general.Device17(), QStringLiteral("app-name"));
    EXPECT_EQ(general.Device16(), QStringLiteral("1.2 / abi"));
    EXPECT_TRUE(general.Device1().isNull());
    EXPECT_EQ(general.DeviceNumber1() + general.DeviceNumber2() + general.DeviceNumber3(), 0);
    // The change comes after construction and is still seen, unlike a text copied into the
    // snapshot.
    fake->Live = QStringLiteral("live-2");
    EXPECT_EQ(general.LiveValue(), QStringLiteral("live-2"));
}

TEST_F(DeviceInformationTest, MissingServiceLeavesNullTextsAndLogsOnce)
{
    DeviceInformation info;
    EXPECT_TRUE(info.DeviceId().isNull());
    EXPECT_TRUE(info.Device11().isNull());
    EXPECT_TRUE(info.SecondDeviceId().isNull());
    EXPECT_TRUE(info.SummaryLines().isEmpty());
    // Four reads have been made by now, yet there is one error in all, so reading a missing text
    // logs nothing further.
    EXPECT_EQ(logger.errors.size(), 1);
    // There is no service to ask, and this call reports that by throwing where the copied texts
    // are merely null.
    EXPECT_THROW(info.LiveValue(), Error);
}

TEST_F(DeviceInformationTest, SnapshotsAreIndependentAndSummaryIsTakenOnce)
{
    ui::DependencyService::Register<IDeviceInfoService>(std::make_shared<test::FakeDeviceService>());
    DeviceInformation a;
    DeviceInformation b;
    // Both snapshots come from the same service, so this shows that a setter changes only its own
    // snapshot.
    a.SetDeviceId(QStringLiteral("changed"));
    EXPECT_NE(b.DeviceId(), QStringLiteral("changed"));

    // Taking the lines empties the list in this snapshot, so a second call gets nothing, while the
    // other snapshot keeps its two lines.
    EXPECT_EQ(a.TakeSummaryLines(), QStringList({"line 1", "line 2"}));
    EXPECT_TRUE(a.TakeSummaryLines().isEmpty());
    EXPECT_EQ(b.SummaryLines().size(), 2);
}

} // namespace
