// The settings store: protected values, key texts, plain values, and the
// deployment configuration the key material comes from.
#include "app/crypto/OpensslTool.h"
#include "support/RecordingLogger.h"
#include "app/foundation/AppSettings.h"
#include "app/settings/FakeDeviceService.h"
#include "deployment/DeploymentConfig.h"
#include "platform/core/Error.h"
#include "platform/ui/DependencyService.h"
#include "support/TempDataDir.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <functional>

#include <sys/resource.h>

#include <gtest/gtest.h>

using namespace penmark;
using penmark::test::RunOpenssl;
using penmark::test::TempDataDir;

namespace {

// Masking a file's mode with these bits and comparing against empty permissions proves an
// owner-only file, whatever the owner's own bits are.
constexpr QFile::Permissions GroupOrOther = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                            | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// Replaces the whole configuration file, so a member left out of `keyMaterial` is absent
// afterwards and not kept from an earlier call. Key texts are cached, so a test that has already
// used them calls AppSettings::ResetKeyTexts() after this to see the new material.
void writeDeploymentConfig(const QJsonObject& keyMaterial)
{
    test::WriteFile(TempDataDir::File(deployment::DeploymentConfig::FileName),
                    QJsonDocument(QJsonObject{{deployment::config::KeyMaterial, keyMaterial}}).toJson());
}

// Every file write of this process fails while it lives, as on a full disk
// (the signal such a write raises is ignored meanwhile).
class FullDisk
{
public:
    // The signal is set to be ignored in the initialiser, before the body lowers the limit. By
    // default SIGXFSZ ends the process; ignored, it lets the write return an error that the code
    // under test has to handle.
    FullDisk()
        : handler(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit none = previous;
        // Only the soft limit drops to zero. The hard limit stays as it was, because a process
        // without privileges can raise its soft limit again only up to the hard one.
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    // Undoes the constructor in reverse: the limit goes back up first and the signal handler
    // returns after it, so no write can raise the signal with its default action while the limit
    // is still zero.
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, handler);
    }
    // A copy would restore the limit and the handler a second time, and could lift the limit while
    // the original object is still meant to hold it down.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    void (*handler)(int);
    rlimit previous{};
};

// What the settings file holds on disk, read by a settings object of its own
// (a copy under another name: Qt shares what it holds in memory between the
// objects of one file).
QVariant onDisk(QLatin1String key)
{
    // A missing file reads like a missing key, as an invalid QVariant, so a test can compare the
    // result before and after without asking whether the file exists.
    if (!QFile::exists(AppSettings::FilePath()))
        return QVariant();
    const QString copy = TempDataDir::File(QStringLiteral("settings-copy.ini"));
    // QFile::copy does not overwrite, so the copy left by an earlier call has to go first.
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(AppSettings::FilePath(), copy));
    return QSettings(copy, QSettings::IniFormat).value(key);
}

// Fixture with a known device, known key material and a logger that records. The two device values
// differ, so the first and the second key text differ too, and a test can tell which of them a
// value was stored under.
class AppSettingsTest : public testing::Test
{
protected:
    // AppSettings, CryptoService and DependencyService hold static state that outlives a test. The
    // device values and the configuration file are put in place before the cached key texts are
    // dropped, so the next derivation works from them and not from what an earlier test left.
    void SetUp() override
    {
        ui::DependencyService::Clear();
        device->TypeName = QStringLiteral("DeviceInfoRecord");
        device->Id = QStringLiteral("first-device");
        device->SecondId = QStringLiteral("second-device");
        ui::DependencyService::Register<IDeviceInfoService>(device);
        writeDeploymentConfig({{"settings", "material of this deployment"},
                               {"settingsSaltSuffix", "-suffix"},
                               {"settingsSaltReplacement", "replacement"},
                               {"credentialFile", "credential key"}});
        AppSettings::ResetKeyTexts();
        CryptoService::SetDeviceIdCandidatesSource({});
        CryptoService::ForgetRememberedCandidate();
    }

    void TearDown() override
    {
        AppSettings::ResetKeyTexts();
        // A test may have set a source that refers to its own local variables. These are gone once
        // the test body has ended, so the source must not stay behind.
        CryptoService::SetDeviceIdCandidatesSource({});
        ui::DependencyService::Clear();
    }

    // Reads the raw entry without decrypting it: Base64 text for a protected setting, the plain
    // text for a switch or a plain number.
    static QString stored(QLatin1String key) { return AppSettings::Settings()->value(key).toString(); }
    // Writes a raw entry past the accessors, so a test can plant text that they would refuse or
    // never produce, such as a value under a foreign key or one for a read-only setting.
    static void store(QLatin1String key, const QString& value)
    {
        auto settings = AppSettings::Settings();
        settings->setValue(key, value);
        settings->sync();
    }
    // Builds the stored form of a protected value: its UTF-8 bytes encrypted under `keyText`, then
    // Base64. Equal input gives equal text, which is what lets a test compare a stored entry with
    // the result directly.
    static QString protect(const QString& value, const QString& keyText)
    {
        return QString::fromLatin1(AppSettings::Crypto().EncryptBytes(value.toUtf8(), keyText)->toBase64());
    }

    // The fixture keeps its own pointer to the registered service, so a test can change the device
    // values after SetUp and the settings code sees the change.
    std::shared_ptr<test::FakeDeviceService> device = std::make_shared<test::FakeDeviceService>();
    test::RecordingLogger logger;
};

// Key text = PBKDF2-HMAC-SHA1(Base64(SHA-256(material)), device value + suffix),
// with the replacement as salt when that is empty; checked with openssl.
TEST_F(AppSettingsTest, KeyTextsMatchOpensslDerivation)
{
    struct Case { QString firstId; QString secondId; QString suffix; QString firstSalt; QString secondSalt; };
    // The first row is the ordinary case, device value plus suffix. In the second row the first
    // device value and the suffix are both empty, so the first salt would be empty and the
    // replacement steps in, while the second salt is just "only-second".
    const Case cases[] = {
        {"first-device", "second-device", "-suffix", "first-device-suffix", "second-device-suffix"},
        {"", "only-second", "", "replacement", "only-second"},
    };
    // The PBKDF2 password is the Base64 text itself, 44 characters for the 32 digest bytes, and
    // not the digest. That is why the text is turned into hex below without being decoded first.
    const QByteArray passwordPart = RunOpenssl({"dgst", "-sha256", "-binary"}, "material of this deployment").toBase64();
    // Password and salt go to openssl as hex so that their exact bytes survive the command line.
    // The 32 derived bytes are compared in Base64, the form in which AppSettings hands out key
    // texts.
    const auto expectedFor = [&](const QString& salt) {
        return QString::fromLatin1(RunOpenssl({"kdf", "-keylen", "32", "-binary", "-kdfopt", "digest:SHA1",
                                               "-kdfopt", "hexpass:" + QString::fromLatin1(passwordPart.toHex()),
                                               "-kdfopt", "hexsalt:" + QString::fromLatin1(salt.toUtf8().toHex()),
                                               "-kdfopt", "iter:5000", "PBKDF2"})
                                       .toBase64());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstSalt.toStdString());
        device->Id = c.firstId;
        device->SecondId = c.secondId;
        writeDeploymentConfig({{"settings", "material of this deployment"},
                               {"settingsSaltSuffix", c.suffix},
                               {"settingsSaltReplacement", "replacement"}});
        // Without this the second row would still see the key texts cached for the first one.
        AppSettings::ResetKeyTexts();
        EXPECT_EQ(AppSettings::FirstKeyText(), expectedFor(c.firstSalt));
        EXPECT_EQ(AppSettings::SecondKeyText(), expectedFor(c.secondSalt));
        // DeriveKeyText takes the bare device value and adds the suffix itself; passing it
        // "second-device-suffix" would apply the suffix twice.
        EXPECT_EQ(AppSettings::DeriveKeyText(c.secondId), AppSettings::SecondKeyText());
    }
    EXPECT_FALSE(logger.AllText().contains(QStringLiteral("material of this deployment")));
}

TEST_F(AppSettingsTest, ProtectedTextIsStoredEncryptedInOwnerOnlyFile)
{
    AppSettings::SetUserName(QStringLiteral("alice"));
    AppSettings::SetPassword(QStringLiteral("s3cret pässword"));

    EXPECT_EQ(AppSettings::UserName(), QStringLiteral("alice"));
    EXPECT_EQ(AppSettings::Password(), QStringLiteral("s3cret pässword"));
    // Pins down the write key: new values are encrypted under the second key text, although
    // reading accepts the first one as well.
    EXPECT_EQ(stored(deployment::settings::UserName), protect("alice", AppSettings::SecondKeyText()));

    // The file's bytes are searched directly, so a clear value would be found under whatever key
    // it had been written.
    const QByteArray file = test::ReadFile(AppSettings::FilePath());
    EXPECT_FALSE(file.contains("alice"));
    EXPECT_FALSE(file.contains("s3cret"));
    EXPECT_EQ(QFile::permissions(AppSettings::FilePath()) & GroupOrOther, QFile::Permissions());
    EXPECT_FALSE(logger.AllText().contains(QStringLiteral("s3cret")));

    // An empty value is stored as one encrypted block and reads back empty.
    AppSettings::SetProxyPassword(QString());
    // One block of 16 bytes takes six Base64 groups of four characters, which makes 24. An empty
    // value stored without encryption would have length 0.
    EXPECT_EQ(stored(deployment::settings::ProxyPassword).size(), 24);
    EXPECT_EQ(AppSettings::ProxyPassword(), QString());
}

// The values are planted raw, since the setters write under the second key only. What cannot be
// opened or understood reads as if it were absent: an empty string for text and 0 for a number.
// That covers a foreign key, text that is not Base64, and a value that opens properly but holds no
// number.
TEST_F(AppSettingsTest, ReadsValuesUnderEitherKeyAndNothingUnderAnother)
{
    store(deployment::settings::ProxyUserName, protect("under first", AppSettings::FirstKeyText()));
    store(deployment::settings::ProtectedTextE, protect("under second", AppSettings::SecondKeyText()));
    store(deployment::settings::UserName, protect("under neither", QStringLiteral("some other key")));
    store(deployment::settings::ProtectedNumberA, protect("42", AppSettings::FirstKeyText()));
    store(deployment::settings::ProtectedNumberB, protect("43", QStringLiteral("some other key")));
    store(deployment::settings::ProtectedNumberC, protect("not a number", AppSettings::SecondKeyText()));
    store(deployment::settings::Password, QStringLiteral("*not base64*"));

    EXPECT_EQ(AppSettings::ProxyUserName(), QStringLiteral("under first"));
    EXPECT_EQ(AppSettings::ProtectedTextE(), QStringLiteral("under second"));
    EXPECT_EQ(AppSettings::UserName(), QString());
    EXPECT_EQ(AppSettings::Password(), QString());
    EXPECT_EQ(AppSettings::ProtectedNumberA(), 42);
    EXPECT_EQ(AppSettings::ProtectedNumberB(), 0);
    EXPECT_EQ(AppSettings::ProtectedNumberC(), 0);
    EXPECT_EQ(AppSettings::ProtectedNumberD(), 0); // absent

    AppSettings::SetProtectedNumberD(-17);
    EXPECT_EQ(AppSettings::ProtectedNumberD(), -17);
}

// With the other key tried first, about one value in 256 would open under
// it to garbage (the padding check passes by chance).
TEST_F(AppSettingsTest, ValuesWrittenUnderWriteKeyAlwaysReadBackRight)
{
    // With equal key texts the order in which they are tried would make no difference, and the
    // loop below would prove nothing.
    ASSERT_NE(AppSettings::FirstKeyText(), AppSettings::SecondKeyText());
    auto* random = QRandomGenerator::global();
    // At one chance in 256, trying the wrong key first would misread about 12 of 3000 values (3000
    // / 256 = 11.7), so a wrong order is practically certain to show. The random values give each
    // round a new ciphertext and with it a new chance.
    for (int i = 0; i < 3000; ++i) {
        const QString value = QString::number(random->generate64(), 36) + QString::number(i);
        AppSettings::SetProtectedTextE(value);
        ASSERT_EQ(AppSettings::ProtectedTextE(), value) << "try " << i;
    }
}

TEST_F(AppSettingsTest, SwitchesAndPlainNumbersReadTheirAbsentValues)
{
    // Only an empty text and "false" switch off, with case and surrounding spaces ignored. Any
    // other text here switches on, even "no" and "0".
    const std::pair<QString, bool> switches[] = {
        {"", false}, {"false", false}, {" FALSE ", false}, {"true", true}, {"no", true}, {"0", true}};
    for (const auto& [text, expected] : switches) {
        store(deployment::settings::SignatureCheckEnabled, text);
        EXPECT_EQ(AppSettings::SignatureCheckEnabled(), expected) << text.toStdString();
    }
    EXPECT_FALSE(AppSettings::SignatureRequirePressure()); // absent
    EXPECT_TRUE(AppSettings::UseRequestEndpoint());        // absent: on by default
    store(deployment::settings::UseRequestEndpoint, QStringLiteral(" False"));
    EXPECT_FALSE(AppSettings::UseRequestEndpoint());

    // Text that is not a number falls back to -1, just like an absent entry, so a stored "-1"
    // could not be told from either. Surrounding spaces are accepted.
    const std::pair<QString, int> numbers[] = {{"", -1}, {"abc", -1}, {"12", 12}, {" 7 ", 7}, {"-3", -3}};
    for (const auto& [text, expected] : numbers) {
        store(deployment::settings::SignatureThresholdA, text);
        EXPECT_EQ(AppSettings::SignatureThresholdA(), expected) << text.toStdString();
    }
    EXPECT_EQ(AppSettings::SignatureThresholdB(), -1); // absent

    AppSettings::SetSignatureThresholdA(99); // read-only: refused
    AppSettings::SetSignatureCheckEnabled(true);
    // The last row of the loop above left "-3" behind, and that is what must still be there after
    // the refused write of 99.
    EXPECT_EQ(AppSettings::SignatureThresholdA(), -3);
    // The raw text is compared because the "0" left by the switch loop already reads as true;
    // reading the switch could not show whether the write of true had been refused.
    EXPECT_EQ(stored(deployment::settings::SignatureCheckEnabled), QStringLiteral("0"));
}

// Every row of the settings table, through the accessors it makes: the key
// they read, what an absent entry reads as, the stored form of the kind, and
// the refusal of a read-only setting.
struct Accessors
{
    // The table's own description of the row: its key, kind, default and whether it is read-only.
    SettingDefinition setting;
    // Getter and setter both go through QVariant, so that rows of different value types fit into
    // one array and one loop can drive them all.
    std::function<QVariant()> read;
    std::function<void(const QVariant&)> write;
};

// Turns one table row into an Accessors entry. Name is pasted into both the getter and the `Set`
// call, and Kind picks the C++ type the QVariant is converted to. Default and ReadOnly are not
// used here, but the table passes four arguments to its macro; the test takes both from the
// SettingDefinition instead.
#define PENMARK_TEST_ACCESSORS(Name, Kind, Default, ReadOnly)                                             \
    Accessors{settingsKeys::Name, [] { return QVariant::fromValue(AppSettings::Name()); },              \
              [](const QVariant& value) {                                                                 \
                  AppSettings::Set##Name(value.value<SettingValue<SettingKind::Kind>>());                 \
              }},
const Accessors tableAccessors[] = {PENMARK_SETTINGS_TABLE(PENMARK_TEST_ACCESSORS)};
#undef PENMARK_TEST_ACCESSORS

TEST_F(AppSettingsTest, EveryRowOfTheKeyTableDrivesItsAccessors)
{
    // For each kind: `absent` is read when nothing is stored, `plainForm` is a stored text before
    // any encryption, `sample` is what it must read as, and `other` is a different value to write,
    // so that a write that took effect can be told from a refused one.
    struct KindCase { SettingKind kind; QVariant absent; QVariant sample; QString plainForm; QVariant other; };
    const KindCase kinds[] = {
        {SettingKind::ProtectedText, QString(), QStringLiteral("stored text"), "stored text", QStringLiteral("new")},
        {SettingKind::ProtectedNumber, 0, 42, "42", -7},
        {SettingKind::Switch, false, true, "yes", false},
        {SettingKind::PlainNumber, -1, 12, "12", 99},
    };
    // Ties the rows expanded here to the list of keys, so a key that is in one and not in the
    // other is noticed.
    ASSERT_EQ(std::size(tableAccessors), settingsKeys::All.size());
    for (const Accessors& row : tableAccessors) {
        const SettingDefinition& setting = row.setting;
        SCOPED_TRACE(setting.Key.data());
        // The result is used without a check, so a new SettingKind needs its own row in `kinds`
        // before a setting of that kind enters the table.
        const KindCase& kind = *std::find_if(std::begin(kinds), std::end(kinds),
                                             [&](const KindCase& c) { return c.kind == setting.Kind; });
        const bool isProtected = setting.Kind == SettingKind::ProtectedText
                                 || setting.Kind == SettingKind::ProtectedNumber;

        // Switches and plain numbers read their table default when absent.
        const QVariant absent = setting.Kind == SettingKind::Switch ? QVariant(setting.Default != 0)
                                : setting.Kind == SettingKind::PlainNumber ? QVariant(setting.Default)
                                                                           : kind.absent;
        EXPECT_EQ(row.read(), absent);
        // Protected kinds are planted encrypted and the others as plain text. A number row thus
        // holds "42" under the second key, while a switch holds a bare "yes", which reads as true.
        store(setting.Key, isProtected ? protect(kind.plainForm, AppSettings::SecondKeyText()) : kind.plainForm);
        EXPECT_EQ(row.read(), kind.sample);

        // Cleared after the reads, so that what is logged from here on comes from the write alone.
        logger.lines.clear();
        const QString before = stored(setting.Key);
        row.write(kind.other);
        if (setting.ReadOnly) {
            // Both the raw entry and the value read are checked: the refused write must neither
            // reach the store nor change what the accessor returns.
            EXPECT_EQ(stored(setting.Key), before);
            EXPECT_EQ(row.read(), kind.sample);
            EXPECT_TRUE(logger.Contains(setting.Key + QStringLiteral(" is read-only")));
        } else {
            EXPECT_EQ(row.read(), kind.other);
            EXPECT_NE(stored(setting.Key), kind.other.toString()); // never stored in the clear
            EXPECT_TRUE(logger.lines.isEmpty());
        }
    }
}

// Without usable key material nothing is written, and nothing falls back
// to a key built into the program.
TEST_F(AppSettingsTest, BrokenKeyMaterialStoresNothing)
{
    // The file exists but does not parse, which is not the same as a missing file: that one leads
    // to generated installation keys. The reset makes sure that key texts cached earlier cannot
    // hide the broken material.
    test::WriteFile(TempDataDir::File(deployment::DeploymentConfig::FileName), "{ not json");
    AppSettings::ResetKeyTexts();

    AppSettings::SetUserName(QStringLiteral("alice"));
    EXPECT_TRUE(stored(deployment::settings::UserName).isEmpty());
    EXPECT_EQ(AppSettings::UserName(), QString());
    EXPECT_FALSE(logger.errors.isEmpty());
    // The failed write is logged, but the value that could not be stored must not appear in that
    // log.
    EXPECT_FALSE(logger.AllText().contains(QStringLiteral("alice")));
}

TEST_F(AppSettingsTest, DecryptTextTriesBothKeysThenEarlierDevicesAndNeverEchoesInput)
{
    EXPECT_EQ(CryptoService::DecryptText(protect("by write key", AppSettings::SecondKeyText())),
              QStringLiteral("by write key"));
    EXPECT_EQ(CryptoService::DecryptText(protect("by first key", AppSettings::FirstKeyText())),
              QStringLiteral("by first key"));
    // Input that is not Base64 is an error and throws, whereas well-formed input that no key opens
    // gives nullopt, as below. Callers have to deal with both.
    EXPECT_THROW(CryptoService::DecryptText(QStringLiteral("not base64!")), Error);

    // Under an earlier device's key only text that begins with this marker is accepted, and it is
    // returned with the marker still in front. Text without it gives nullopt even though the key
    // is the right one.
    const QString marked = QStringLiteral("penmark-protected:old value");
    const QString underOld = protect(marked, AppSettings::DeriveKeyText("old-device"));
    const QString unmarked = protect("no marker", AppSettings::DeriveKeyText("old-device"));
    EXPECT_EQ(CryptoService::DecryptText(underOld), std::nullopt); // no candidate source

    // Counts how often the source is consulted: once for each of the two calls below, and not at
    // all for the decryptions above, which ran before it was set.
    int asked = 0;
    CryptoService::SetDeviceIdCandidatesSource([&]() -> std::optional<QStringList> {
        ++asked;
        // The matching device comes second on purpose, so the search has to go on after a
        // candidate whose key does not fit.
        return QStringList{"other-device", "old-device"};
    });
    EXPECT_EQ(CryptoService::DecryptText(underOld), marked);
    EXPECT_EQ(CryptoService::DecryptText(unmarked), std::nullopt);
    EXPECT_EQ(asked, 2);
    // The cached settings keys stay as they were.
    EXPECT_EQ(AppSettings::SecondKeyText(), AppSettings::DeriveKeyText("second-device"));
}

TEST_F(AppSettingsTest, InstallationKeyMaterialIsCreatedOnceOwnerOnly)
{
    // SetUp wrote a configuration file with key material; without it, Load() has to make key
    // material of its own.
    QFile::remove(TempDataDir::File(deployment::DeploymentConfig::FileName));
    const auto first = deployment::DeploymentConfig::Load();
    const QString keysFile = TempDataDir::File(deployment::DeploymentConfig::InstallationKeysFileName);
    ASSERT_TRUE(QFile::exists(keysFile));
    EXPECT_EQ(QFile::permissions(keysFile) & GroupOrOther, QFile::Permissions());
    // 44 characters is the length of 32 bytes in Base64: eleven groups of four.
    EXPECT_EQ(first.SettingsKeyMaterial().size(), 44);
    EXPECT_FALSE(first.SettingsSaltReplacement().isEmpty());
    EXPECT_FALSE(first.CredentialKeyText().isEmpty());

    // The second load must find the stored keys again. New ones on each start would make
    // everything encrypted before unreadable.
    const auto second = deployment::DeploymentConfig::Load();
    EXPECT_EQ(second.SettingsKeyMaterial(), first.SettingsKeyMaterial());
    EXPECT_EQ(second.CredentialKeyText(), first.CredentialKeyText());
    // Settings and credential file get keys of their own, not one value used twice.
    EXPECT_NE(first.SettingsKeyMaterial(), first.CredentialKeyText());
}

TEST_F(AppSettingsTest, DeploymentConfigReadsItsMembersAndRejectsBadShapes)
{
    const QString path = TempDataDir::File(QStringLiteral("custom.json"));
    test::WriteFile(path, R"({"keyMaterial": {"settings": "m", "settingsSaltReplacement": "r", "credentialFile": "c"},
                              "trustedHosts": ["a.example", "b.example"],
                              "push": {"apiKey": "k", "senderId": "s", "applicationId": "i"},
                              "maxUploadBytes": 1000})");
    qputenv(deployment::ConfigPathVariable, path.toUtf8());
    const auto config = deployment::DeploymentConfig::Load();
    // The variable applies to the whole process, so it is removed as soon as the load is done;
    // otherwise later loads would read this custom file too.
    qunsetenv(deployment::ConfigPathVariable);
    EXPECT_EQ(config.SettingsKeyMaterial(), QStringLiteral("m"));
    EXPECT_EQ(config.TrustedHosts(), QStringList({"a.example", "b.example"}));
    EXPECT_EQ(config.Push().SenderId, QStringLiteral("s"));
    EXPECT_EQ(config.MaxUploadBytes(), 1000);
    EXPECT_EQ(deployment::DeploymentConfig().MaxUploadBytes(), deployment::DeploymentConfig::DefaultMaxUploadBytes);
    // A configuration that brings its own key material must not cause an installation key file to
    // be made.
    EXPECT_FALSE(QFile::exists(TempDataDir::File(deployment::DeploymentConfig::InstallationKeysFileName)));

    // Each text is valid JSON of a wrong shape: an array at the top, a string for a list, a number
    // for a key, an array for an object. The upload limit has to be a positive whole number given
    // as a JSON number, so 0, 2.5 and "10" are all refused.
    for (const char* bad : {"[1, 2]", R"({"trustedHosts": "a.example"})", R"({"keyMaterial": {"settings": 5}})",
                            R"({"push": []})", R"({"maxUploadBytes": 0})", R"({"maxUploadBytes": 2.5})",
                            R"({"maxUploadBytes": "10"})"}) {
        test::WriteFile(path, bad);
        EXPECT_THROW(deployment::DeploymentConfig::Load(path, TempDataDir::Path()), Error) << bad;
    }
}

TEST_F(AppSettingsTest, ADamagedSettingsFileIsMovedAsideAndLoggedNeverOverwritten)
{
    const struct
    {
        const char* name;
        QByteArray content;
        bool damaged;
    } cases[] = {
        {"zeros left by a crash", QByteArray(4096, '\0'), true},
        {"an unterminated section", "[Credentials\nUserName=abc\n", true},
        {"text but not one setting", "these are not settings\n", true},
        {"intact", "[Other]\nValue=1\n", false},
    };
    const QDir folder(TempDataDir::Path());
    for (const auto& c : cases) {
        // The pattern also matches the files moved aside in earlier rows. Left in place, they
        // would break the count of exactly one below.
        for (const QString& name : folder.entryList({QStringLiteral("settings.ini*")}))
            QFile::remove(folder.filePath(name));
        test::WriteFile(AppSettings::FilePath(), c.content);
        logger.lines.clear();

        // An ordinary write sets off the check of the existing file. It must succeed in every row,
        // since after the move it goes into a new file.
        AppSettings::SetUserName(QStringLiteral("alice"));

        EXPECT_EQ(AppSettings::UserName(), QStringLiteral("alice")) << c.name;
        const QStringList aside = folder.entryList({QStringLiteral("settings.ini.bad-*")});
        if (!c.damaged) {
            EXPECT_TRUE(aside.isEmpty()) << c.name;
            // In an intact file the entries that the settings code does not know survive the
            // write.
            EXPECT_EQ(onDisk(QLatin1String("Other/Value")).toString(), QStringLiteral("1")) << c.name;
            continue;
        }
        ASSERT_EQ(aside.size(), 1) << c.name;
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^settings\\.ini\\.bad-\\d{8}T\\d{9}Z$")).match(aside.first()).hasMatch())
            << aside.first().toStdString();
        QFile kept(folder.filePath(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << c.name;
        // The damaged file is kept byte for byte, so whatever can still be recovered from it is
        // not lost.
        EXPECT_EQ(kept.readAll(), c.content) << c.name;
        EXPECT_TRUE(logger.Contains(QStringLiteral("was moved to ") + folder.filePath(aside.first()))) << c.name;
    }
}

// A link standing at the settings file's name is never read or written
// through: it is moved aside as it is, and the settings start in a fresh file
// of their own. What it points to keeps its bytes and its mode, and a link to
// nothing makes nothing appear where it points.
TEST_F(AppSettingsTest, ALinkAtTheSettingsFileIsMovedAsideAndWhatItPointsToStaysUntouched)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QByteArray content = "[Credentials]\nUserName=outside\n[Other]\nValue=1\n";
    // Wider than owner-only on purpose: if the settings code tightened the mode through the link,
    // the target's permissions would change and the check below would show it.
    const QFile::Permissions wide = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    const struct
    {
        const char* name;
        bool targetExists;
    } cases[] = {{"a link to a settings file elsewhere", true}, {"a link to nothing", false}};
    const QDir folder(TempDataDir::Path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A link whose target is missing is listed only with QDir::System. QFile::remove takes
        // away the link itself and not the file it points to.
        for (const QString& name : folder.entryList({QStringLiteral("settings.ini*")}, QDir::AllEntries | QDir::System))
            QFile::remove(folder.filePath(name));
        // The flag becomes part of the name, "1.ini" or "0.ini", so the second row points at a
        // file that the first one never created.
        const QString target = outside.filePath(QStringLiteral("%1.ini").arg(c.targetExists));
        if (c.targetExists) {
            test::WriteFile(target, content);
            ASSERT_TRUE(QFile::setPermissions(target, wide));
        }
        ASSERT_TRUE(QFile::link(target, AppSettings::FilePath()));

        AppSettings::SetUserName(QStringLiteral("alice"));
        AppSettings::CheckProtectedSettings();

        EXPECT_EQ(AppSettings::UserName(), QStringLiteral("alice"));
        // Other/Value exists only in the link's target. Finding it in the settings file would mean
        // that the target's content had been taken over.
        EXPECT_EQ(onDisk(QLatin1String("Other/Value")), QVariant()) << "the settings were read through the link";
        const QFileInfo settings(AppSettings::FilePath());
        // isFile() follows links and would also be true for a link to a file, so isSymLink() has
        // to be asked as well.
        EXPECT_TRUE(settings.isFile() && !settings.isSymLink());
        EXPECT_EQ(settings.permissions() & GroupOrOther, QFile::Permissions());
        if (c.targetExists) {
            QFile kept(target);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), content);
            // Besides the owner's bits Qt reports the current user's as separate flags. They were
            // not part of `wide` and are masked out before the comparison.
            EXPECT_EQ(QFileInfo(target).permissions() & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser), wide);
        } else {
            EXPECT_FALSE(QFileInfo::exists(target));
        }
        // The link itself is kept beside, still pointing where it pointed.
        const QStringList aside = folder.entryList({QStringLiteral("settings.ini.link-*")}, QDir::AllEntries | QDir::System);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^settings\\.ini\\.link-\\d{8}T\\d{9}Z$")).match(aside.first()).hasMatch())
            << aside.first().toStdString();
        EXPECT_EQ(QFileInfo(folder.filePath(aside.first())).symLinkTarget(), target);
    }
}

TEST_F(AppSettingsTest, ARefusedWriteIsNeitherReadBackNorStoredByALaterWrite)
{
    const struct
    {
        const char* name;
        QString before; // null: nothing stored
    } cases[] = {{"a value replaced", QStringLiteral("before")}, {"a new value", QString()}};
    for (const auto& c : cases) {
        // Each row starts without a settings file, so in the second one the refused value would be
        // the first ever stored.
        QFile::remove(AppSettings::FilePath());
        if (!c.before.isNull())
            AppSettings::SetUserName(c.before);
        // Taken from disk before the failing write, as the state to be found again at the end. It
        // is an invalid QVariant in the row that stores nothing first.
        const QVariant stored = onDisk(deployment::settings::UserName);
        logger.lines.clear();
        {
            // The inner scope ends the full disk right after the one write. The checks below need
            // a working disk themselves: onDisk() makes a copy and SetPassword() has to succeed.
            const FullDisk full;
            AppSettings::SetUserName(QStringLiteral("refused"));
        }
        EXPECT_TRUE(logger.Contains(QStringLiteral("Storing the setting Credentials/UserName failed"))) << c.name;
        // QSettings keeps a set value in memory even when it cannot write it out, so the refused
        // value has to be withdrawn there too; the reading must be the earlier value, or empty if
        // there was none.
        EXPECT_EQ(AppSettings::UserName(), c.before.isNull() ? QString() : c.before) << c.name;

        // Another setting written later does not carry the refused value along.
        AppSettings::SetPassword(QStringLiteral("later"));
        EXPECT_EQ(AppSettings::Password(), QStringLiteral("later")) << c.name;
        EXPECT_EQ(onDisk(deployment::settings::UserName), stored) << c.name;
        EXPECT_EQ(AppSettings::UserName(), c.before.isNull() ? QString() : c.before) << c.name;
    }
}

TEST_F(AppSettingsTest, ProtectedSettingsTheKeysCanNoLongerOpenAreFoundOnce)
{
    // The key material comes from the installation key file.
    writeDeploymentConfig({});
    AppSettings::ResetKeyTexts();
    EXPECT_FALSE(AppSettings::CheckProtectedSettings()) << "nothing stored yet";
    // A text and a number are stored, so that the check is seen to cover both protected kinds.
    AppSettings::SetProxyPassword(QStringLiteral("proxy secret"));
    AppSettings::SetProtectedNumberA(7);
    EXPECT_FALSE(AppSettings::CheckProtectedSettings());

    // The key file goes; the next start makes a new one.
    ASSERT_TRUE(QFile::remove(TempDataDir::File(deployment::DeploymentConfig::InstallationKeysFileName)));
    // Dropping the cached key texts stands in for a restart: the next use loads the configuration
    // again and, with the key file gone, gets new key material.
    AppSettings::ResetKeyTexts();
    logger.lines.clear();
    EXPECT_TRUE(AppSettings::CheckProtectedSettings());
    // The message names the settings affected, separated by commas, so the user's loss can be
    // traced, while the values stay out of the log.
    EXPECT_TRUE(logger.Contains(QStringLiteral("Credentials/ProxyPassword, Protected/NumberA cannot be opened")))
        << logger.AllText().toStdString();
    EXPECT_FALSE(logger.AllText().contains(QStringLiteral("proxy secret")));
    EXPECT_EQ(AppSettings::ProxyPassword(), QString());

    // Found once: the next start knows the keys in force.
    AppSettings::ResetKeyTexts();
    // The two old entries were not stored anew in between, yet the check no longer reports them,
    // so a loss is announced at one start and not at every later one.
    EXPECT_FALSE(AppSettings::CheckProtectedSettings());
}

} // namespace
