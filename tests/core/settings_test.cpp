/*
 * Tests how CTarvikApp creates, upgrades and reads system.ini and language.ini, and how it deploys
 * the built-in language files, each test in a fresh temporary folder. SettingsTest aims a private
 * CTarvikApp at the folder. WriteSystemIni replaces system.ini with given text, and Load binds
 * m_iniSystem to that file before LoadSystemSettings fills the app's members and the global
 * g_systemSettings. LanguageTest instead works on the global theApp, whose SetUp makes the
 * language folder and a fresh language.ini. DefaultLanguage checks the locale mapping through
 * LANG.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "core/app_version.h"
#include "core/language_list.h"
#include "core/system_settings.h"
#include "core/tarvik_app.h"
#include "core/text_files.h"
#include "resources/language/builtin_language.h"

namespace {

// An unopenable file gives an empty array, so a comparison with a made file fails rather than
// throws.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The settings fields are null-terminated UTF-16, so they are converted to QString for comparison.
QString Text(const char16_t* s) {
    return QString::fromUtf16(s);
}

class SettingsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    CTarvikApp app;
    QString ini;
    void SetUp() override {
        // ini and other paths are formed by appending a file name to m_strAppDir, so the trailing
        // separator is required.
        app.m_strAppDir = dir.path() + "/";
        ini = app.m_strAppDir + "system.ini";
    }
    void WriteSystemIni(const QString& text) {
        // CreateUtf16FileIfAbsent writes only when no file exists, so without this removal the
        // previous case's file would stay.
        QFile::remove(ini);
        ASSERT_EQ(CreateUtf16FileIfAbsent(ini, text), 0);
    }
    void Load() {
        app.m_iniSystem.SetPath(ini);
        app.LoadSystemSettings();
    }
};

// An upgrade rewrites Version to IDS_APP_VERSION, keeps existing values such as RecordDir, and
// adds missing keys, for example ShowDevice=1 and an empty USER/ScreenNum. A version with no
// greater program component, such as 9.9.9, is left untouched. An unparsable one such as "x.y"
// upgrades.
TEST_F(SettingsTest, UpgradesOnlyWhenAComponentOfTheProgramVersionIsGreater) {
    struct Case {
        const char* stored;
        bool upgrades;
    } cases[] = {{"4.4.2", false}, {"5.0.0", true}, {"4.4.3", false}, {"4.5.1", true},
                 {"0.0.1", true},  {"x.y", true},   {"9.9.9", false}};
    for (const Case& c : cases) {
        WriteSystemIni(QStringLiteral("[SYSTEM]\nVersion=%1\nRecordDir=Mine\n").arg(c.stored));
        app.InitSystemIni(ini);
        CIniFile file(ini);
        EXPECT_EQ(file.GetText("SYSTEM", "Version"),
                  c.upgrades ? QString(IDS_APP_VERSION) : QString(c.stored))
            << c.stored;
        EXPECT_EQ(file.GetText("SYSTEM", "RecordDir"), "Mine");
        EXPECT_EQ(file.GetText("SYSTEM", "ShowDevice", "absent"), c.upgrades ? "1" : "absent") << c.stored;
        EXPECT_EQ(file.GetText("USER", "ScreenNum", "absent"), c.upgrades ? "" : "absent") << c.stored;
    }
}

// The upgrade of an 8-bit file keeps the bytes of the values it writes back unchanged, even those the
// code page lacks, so the folders made from the settings keep matching the file.
TEST_F(SettingsTest, UpgradeKeepsTheStoredBytesOfAnEightBitFile) {
    // CP1252 leaves 0x81 and 0x8D undefined, so these bytes check that the upgrade writes them
    // back raw instead of through a lossy conversion.
    qputenv("VISTAL_CODEPAGE", "CP1252");
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file has no byte-order mark and uses CRLF line ends, which makes it an 8-bit file.
    // Version 0.0.1 forces the upgrade.
    file.write("[SYSTEM]\r\nVersion=0.0.1\r\nRecordDir=Rec\x81rds\r\n; caf\xE9 \x8D\r\n");
    file.close();
    app.InitSystemIni(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray after = file.readAll();
    QByteArray expected =
        QByteArray("[SYSTEM]\r\nVersion=") + IDS_APP_VERSION + "\r\nRecordDir=Rec\x81rds\r\n";
    EXPECT_TRUE(after.startsWith(expected)) << after.toStdString();
    EXPECT_TRUE(after.contains("\r\n; caf\xE9 \x8D\r\n")) << after.toStdString();
    EXPECT_EQ(CIniFile(ini).GetText("SYSTEM", "ShowDevice"), "1");
    qunsetenv("VISTAL_CODEPAGE");
}

// system.ini holds passwords: a new file is its owner's alone, and one left readable by others is
// tightened when it is written, with the bytes a write gives either way.
TEST_F(SettingsTest, OnlyItsOwnerMayReadTheFile) {
    // QFileInfo reports the current user's rights as the User flags next to the Owner ones, so a
    // file owned by the test user shows both pairs.
    const QFileDevice::Permissions ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    // With no file yet, InitSystemIni creates one, and it must already be owner-only.
    app.InitSystemIni(ini);
    EXPECT_EQ(QFileInfo(ini).permissions(), ownerOnly);
    WriteSystemIni(QStringLiteral("[SYSTEM]\nVersion=0.0.1\n\n[USER]\nPassword=cHc=\n"));
    // The file is widened to group and other readers, so the upgrade below has to narrow it again.
    ASSERT_TRUE(QFile::setPermissions(ini, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    app.InitSystemIni(ini);  // an upgrade: one write
    EXPECT_EQ(QFileInfo(ini).permissions(), ownerOnly);
    // The upgrade keeps the stored Password text exactly.
    EXPECT_EQ(CIniFile(ini).GetText("USER", "Password"), "cHc=");
    QFile written(ini);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    written.close();
    // The write goes through the app's own m_iniSystem, bound to the same path.
    app.m_iniSystem.SetPath(ini);
    EXPECT_EQ(app.m_iniSystem.WriteString("USER", "Password", "cHc="), 0);  // the same value: the same bytes
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Writing an unchanged value reproduces the file byte for byte, and the permissions stay
    // owner-only after this second write too.
    EXPECT_EQ(written.readAll(), bytes);
    EXPECT_EQ(QFileInfo(ini).permissions(), ownerOnly);
}

TEST_F(SettingsTest, NeverRecreatesAFileThatCannotBeRead) {
    // A directory at the path exists but can't be read as a file. InitSystemIni must leave it
    // alone, so every value Load reads falls back to its default.
    QDir().mkpath(ini);  // there, but no readable file
    app.InitSystemIni(ini);
    EXPECT_TRUE(QFileInfo(ini).isDir());
    Load();  // every value its read default
    EXPECT_EQ(Text(g_systemSettings.RecordDisks), "C");
    EXPECT_EQ(Text(g_systemSettings.SnapshotPath), "C:\\Snapshots\\");
    EXPECT_EQ(g_systemSettings.ScrollInterval, 5);
    EXPECT_EQ(app.m_bShowDevice, 1);
}

TEST_F(SettingsTest, ReadsValuesIntoTheSettings) {
    // In these cases, SnapshotPath always gains a trailing backslash, even when empty. An empty
    // SystemUser becomes "admin". Only Destination=0 sets LAN mode and only ShowDevice=1 turns
    // devices on. A 40-letter RecordDisks is cut to 31 characters.
    struct Case {
        const char* lines;
        std::function<void(const CTarvikApp&)> check;
    } cases[] = {
        {"SnapshotPath=D:\\Pics",
         [](const CTarvikApp&) { EXPECT_EQ(Text(g_systemSettings.SnapshotPath), "D:\\Pics\\"); }},
        {"SnapshotPath=", [](const CTarvikApp&) { EXPECT_EQ(Text(g_systemSettings.SnapshotPath), "\\"); }},
        {"SystemUser=\nSystemPassword=",
         [](const CTarvikApp& a) {
             EXPECT_EQ(a.m_strSystemUser, "admin");
             EXPECT_EQ(a.m_strSystemPassword, "");
         }},
        {"SystemUser=b3BlcmF0b3I=\nSystemPassword=c2VjcmV0",
         [](const CTarvikApp& a) {
             EXPECT_EQ(a.m_strSystemUser, "operator");
             EXPECT_EQ(a.m_strSystemPassword, "secret");
         }},
        {"Destination=0", [](const CTarvikApp& a) { EXPECT_EQ(a.m_bLanMode, 1); }},
        {"Destination=-1", [](const CTarvikApp& a) { EXPECT_EQ(a.m_bLanMode, 0); }},
        {"Destination=1", [](const CTarvikApp& a) { EXPECT_EQ(a.m_bLanMode, 0); }},
        {"ShowDevice=2", [](const CTarvikApp& a) { EXPECT_EQ(a.m_bShowDevice, 0); }},
        {"ShowDevice=1", [](const CTarvikApp& a) { EXPECT_EQ(a.m_bShowDevice, 1); }},
        {"RecordDisks=CDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnop",
         [](const CTarvikApp&) { EXPECT_EQ(Text(g_systemSettings.RecordDisks).size(), 31); }},
        {"ScrollInterval=12\nEnableRGB=1\nLanguage=2",
         [](const CTarvikApp&) {
             EXPECT_EQ(g_systemSettings.ScrollInterval, 12);
             EXPECT_EQ(g_systemSettings.EnableRGB, 1);
             EXPECT_EQ(g_systemSettings.Language, 2);
         }},
    };
    for (const Case& c : cases) {
        // Each case rewrites the whole file, so keys from earlier cases never carry over. Loading
        // into the same app shows that every value read is reassigned.
        WriteSystemIni(QStringLiteral("[SYSTEM]\n%1\n[USER]\n").arg(c.lines));
        Load();
        c.check(app);
    }
}

TEST_F(SettingsTest, ReadsTheUserSection) {
    // PointStart packs two 16-bit halves into one int. For 0xFFFE0064 the low half 0x0064 is x =
    // 100 and the high half 0xFFFE is y = -2, while PointStop=-1 gives -1 for both.
    WriteSystemIni(QStringLiteral("[USER]\nRememberPassword=1\nAutoLogin=1\nName=am9obg==\nPassword=\n"
                                  "ScreenNum=16\nPointStart=%1\nPointStop=-1\n")
                       .arg(static_cast<int>(0xFFFE0064)));
    Load();
    EXPECT_EQ(app.m_bRememberPassword, 1);
    EXPECT_EQ(app.m_bAutoLogin, 1);
    EXPECT_EQ(app.m_strUserName, "john");
    // Unlike an empty SystemUser, an empty Password stays empty.
    EXPECT_EQ(app.m_strUserPassword, "");
    EXPECT_EQ(app.m_nScreenNum, 16);
    EXPECT_EQ(app.m_ptStart.x, 100);
    EXPECT_EQ(app.m_ptStart.y, -2);
    EXPECT_EQ(app.m_ptStop.x, -1);
    EXPECT_EQ(app.m_ptStop.y, -1);
}

// A system.ini that a cut write left empty (or with its mark alone) is made again as a missing one is:
// the new file's text, owner-only, the language from the locale. One with text is never replaced.
TEST_F(SettingsTest, AnEmptyFileIsMadeAgainAsAMissingOne) {
    // The first call on a missing file gives the reference bytes. Each damaged form, zero bytes or
    // the UTF-16LE mark FF FE alone, must come back as exactly those bytes with owner-only
    // permissions.
    app.InitSystemIni(ini);
    const QByteArray made = ReadAll(ini);
    for (const QByteArray& damaged : {QByteArray(), QByteArray("\xFF\xFE", 2)}) {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        file.close();
        app.InitSystemIni(ini);
        EXPECT_EQ(ReadAll(ini), made) << damaged.size();
        EXPECT_EQ(QFileInfo(ini).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadUser | QFileDevice::WriteUser);
    }
}

class LanguageTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    void SetUp() override {
        // These tests set up the global theApp, since the lookups checked below follow the file
        // set on theApp.m_iniLanguage.
        theApp.m_strAppDir = dir.path() + "/";
        // m_strLanguageDir keeps a backslash separator, as the paths ResolveLanguageFile returns
        // show. The real folder is made with a forward slash below.
        theApp.m_strLanguageDir = theApp.m_strAppDir + "language\\";
        QDir().mkpath(dir.path() + "/language");
        theApp.InitLanguageIni(theApp.m_strAppDir + "language.ini");
    }
    QString Eng() { return dir.path() + "/language/language.eng"; }
};

// A language.ini left empty, or cut before its count, lists no language: it is made again. One that holds
// its count is kept as it is.
TEST_F(LanguageTest, AnEmptyOrCutListIsMadeAgain) {
    const QString path = theApp.m_strAppDir + "language.ini";
    const QByteArray made = ReadAll(path);
    ASSERT_FALSE(made.isEmpty());
    // language.ini is UTF-16LE, so the key "Num" appears as bytes with zeros between them. Cutting
    // just before it keeps everything except the count and the lines after it.
    const QByteArray cut = made.left(made.indexOf(QByteArray("N\0u\0m", 6)));
    for (const QByteArray& damaged : {QByteArray(), QByteArray("\xFF\xFE", 2), cut}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        file.close();
        theApp.InitLanguageIni(path);
        EXPECT_EQ(ReadAll(path), made) << damaged.size();
    }
    // A file whose count was changed, here to 4, is valid and must be kept byte for byte; only a
    // file with no count is made again.
    EXPECT_EQ(CIniFile(path).WriteInt("LANGUAGE", "Number", 4), 0);
    const QByteArray extended = ReadAll(path);
    theApp.InitLanguageIni(path);
    EXPECT_EQ(ReadAll(path), extended);
}

// Deploying writes language.eng and language.chs with Version set to IDS_APP_VERSION. A file whose
// Version matches keeps its edits, while a file with a different Version, or a missing file, is
// written afresh.
TEST_F(LanguageTest, DeploysTheBuiltInFilesWhenTheirVersionDiffers) {
    theApp.DeployLanguageFiles();
    CIniFile eng(Eng());
    EXPECT_EQ(eng.GetText("TEXT", "Version"), IDS_APP_VERSION);
    EXPECT_EQ(eng.GetText("TEXT", "Name"), "English");
    EXPECT_EQ(CIniFile(dir.path() + "/language/language.chs").GetText("TEXT", "Name"),
              QString::fromUtf8("简体中文"));

    // An edit survives while the version matches ...
    EXPECT_EQ(eng.WriteString("TEXT", "DLGMAIN_BUTTON_EXIT", "Leave"), 0);
    theApp.DeployLanguageFiles();
    EXPECT_EQ(eng.GetText("TEXT", "DLGMAIN_BUTTON_EXIT"), "Leave");
    // ... and is replaced once the version differs.
    EXPECT_EQ(eng.WriteString("TEXT", "Version", "4.4.1"), 0);
    theApp.DeployLanguageFiles();
    EXPECT_NE(eng.GetText("TEXT", "DLGMAIN_BUTTON_EXIT"), "Leave");
    // A deleted file comes back.
    QFile::remove(Eng());
    theApp.DeployLanguageFiles();
    EXPECT_EQ(CIniFile(Eng()).GetText("TEXT", "Version"), IDS_APP_VERSION);
}

TEST_F(LanguageTest, LooksTextsUpInTheActiveFileWithEnglishDefaults) {
    theApp.DeployLanguageFiles();
    // Index 1 resolves to the simplified Chinese file deployed above.
    theApp.m_iniLanguage.SetPath(theApp.ResolveLanguageFile(1));
    EXPECT_EQ(GetLanguageText("TEXT_THAT_IS_NOT_THERE", "Fallback"), "Fallback");
    QString first = GetLanguageText("DLGMAIN_BUTTON_EXIT", "Exit");
    QString second = GetLanguageText("DLGMAIN_BUTTON_SETUP", "Setup");
    EXPECT_NE(first, "Exit");  // the simplified Chinese text
    EXPECT_NE(first, second);  // each lookup returns its own copy

    // Lookups in a file with no such section return the given default, or an empty string when
    // none is passed.
    theApp.m_iniLanguage.SetPath(theApp.ResolveLanguageFile(7));  // no such section
    EXPECT_EQ(GetLanguageText("DLGMAIN_BUTTON_EXIT", "Exit"), "Exit");
    EXPECT_EQ(GetLanguageText("DLGSETUP_TAB_0"), "");
}

TEST_F(LanguageTest, AppliesThePathRule) {
    CIniFile ini(theApp.m_strAppDir + "language.ini");
    // A ".." prefix is dropped and the rest appended to the app folder, so "..\\x.lng" becomes
    // m_strAppDir + "\\x.lng". An absolute path is returned unchanged, and index 5 with no section
    // gives "".
    EXPECT_EQ(ini.WriteString("3", "File", "..\\x.lng"), 0);
    EXPECT_EQ(ini.WriteString("4", "File", "/opt/lang/de.lng"), 0);
    EXPECT_EQ(theApp.ResolveLanguageFile(0), theApp.m_strAppDir + "language\\language.eng");
    EXPECT_EQ(theApp.ResolveLanguageFile(3), theApp.m_strAppDir + "\\x.lng");
    EXPECT_EQ(theApp.ResolveLanguageFile(4), "/opt/lang/de.lng");
    EXPECT_EQ(theApp.ResolveLanguageFile(5), "");
}

TEST_F(LanguageTest, BuildsTheListOfRegisteredLanguages) {
    theApp.DeployLanguageFiles();
    CIniFile ini(theApp.m_strAppDir + "language.ini");
    EXPECT_EQ(ini.WriteInt("LANGUAGE", "Number", 4), 0);  // index 3 has no file: it still gets a record
    ASSERT_EQ(BuildLanguageList(), 0);
    // Records follow index order: English, simplified Chinese, traditional Chinese, then an empty
    // name for index 3.
    ASSERT_EQ(g_languageList.count, 4);
    QStringList names;
    for (DVRLanguageInfo* l = g_languageList.head; l != nullptr; l = l->next)
        names << Text(l->name);
    EXPECT_EQ(names,
              (QStringList{"English", QString::fromUtf8("简体中文"), QString::fromUtf8("繁體中文"), ""}));
    // A damaged count builds no more records than a language file list can hold.
    for (int number : {LANGUAGE_LIST_MAX + 1, 2000000000}) {
        EXPECT_EQ(ini.WriteInt("LANGUAGE", "Number", number), 0);
        ASSERT_EQ(BuildLanguageList(), 0);
        EXPECT_EQ(g_languageList.count, LANGUAGE_LIST_MAX) << number;
    }
    // A count of 0 leaves an empty list with a null head.
    EXPECT_EQ(ini.WriteInt("LANGUAGE", "Number", 0), 0);
    BuildLanguageList();
    EXPECT_EQ(g_languageList.count, 0);
    EXPECT_EQ(g_languageList.head, nullptr);
}

TEST(DefaultLanguage, FollowsTheLocale) {
    struct Case {
        const char* lang;
        int language;
    } cases[] = {{"zh_CN.UTF-8", 1}, {"zh_SG", 1},       {"zh_TW.UTF-8", 2},
                 {"zh_HK.Big5", 2},  {"en_US.UTF-8", 0}, {"C", 0}};
    // LC_ALL and LC_MESSAGES take precedence over LANG for messages, so both are unset for LANG
    // alone to decide. zh_CN and zh_SG map to 1, zh_TW and zh_HK map to 2, anything else maps to
    // 0, and the encoding suffix plays no part.
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    QByteArray saved = qgetenv("LANG");
    for (const Case& c : cases) {
        qputenv("LANG", c.lang);
        EXPECT_EQ(DefaultLanguageFromLocale(), c.language) << c.lang;
    }
    qputenv("LANG", saved);
}

}  // namespace
