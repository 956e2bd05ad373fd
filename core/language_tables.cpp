#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <new>

#include "core/record_list.h"

#include "core/app_version.h"
#include "core/language_list.h"
#include "core/save_failure.h"
#include "core/system_settings.h"
#include "core/tarvik_app.h"
#include "core/text_files.h"
#include "platform/system/paths.h"
#include "resources/language/added_language_texts.h"
#include "resources/language/builtin_language.h"

LanguageList g_languageList;

namespace {

const char LANGUAGE_INI_DEFAULT_TEXT[] =
    "[LANGUAGE]\n"
    "Number=3\n"
    "\n"
    "[0]\n"
    "File=.\\language\\language.eng\n"
    "[1]\n"
    "File=.\\language\\language.chs\n"
    "[2]\n"
    "File=.\\language\\language.cht\n";
static_assert(sizeof(LANGUAGE_INI_DEFAULT_TEXT) - 1 == 120, "language.ini default text");

constexpr const char* kBuiltinFileNames[3] = {"language.eng", "language.chs", "language.cht"};

// A value that begins with "." loses its first two characters and is taken inside the program folder.
QString ApplyPathRule(const QString& appDir, const QString& value) {
    if (value.startsWith(QLatin1Char('.')))
        return appDir + value.mid(2, 255);
    return value;
}

QString LanguageIniPath(const CTarvikApp& app) {
    return app.m_strAppDir + QStringLiteral("language.ini");
}

}  // namespace

int DefaultLanguageFromLocale() {
    QByteArray locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = qgetenv(name);
        if (!locale.isEmpty())
            break;
    }
    QByteArray l = locale.toLower();
    if (!l.startsWith("zh"))
        return 0;
    if (l.startsWith("zh_tw") || l.startsWith("zh_hk") || l.startsWith("zh_mo"))
        return 2;
    return 1;
}

void CTarvikApp::InitLanguageIni(const QString& path) {
    const QString text = QString::fromLatin1(LANGUAGE_INI_DEFAULT_TEXT);
    int error = 0;
    if (!PathExists(path)) {
        error = CreateUtf16FileIfAbsent(path, text);
    } else if (QFile(ToNativePath(path)).open(QIODevice::ReadOnly) &&
               (HoldsNoText(path) || CIniFile(path).GetInt("LANGUAGE", "Number", -1) < 0)) {
        // A file left empty or cut before its count lists no language: it is made again as a missing one
        // is (a file that cannot be read is kept).
        error = ReplaceUtf16File(path, text);
    }
    if (error != 0)
        ReportUnsavedFile(path, error);
}

void CTarvikApp::DeployLanguageFiles() {
    const QString programVersion = QString::fromLatin1(IDS_APP_VERSION);
    bool differs[3];
    for (int i = 0; i < 3; ++i) {
        CIniFile file(m_strLanguageDir + QString::fromLatin1(kBuiltinFileNames[i]));
        differs[i] =
            file.GetText("TEXT", "Version", "0.0.0").compare(programVersion, Qt::CaseInsensitive) != 0;
    }
    for (int i = 0; i < 3; ++i) {
        if (!differs[i])
            continue;
        QString target = m_strLanguageDir + QString::fromLatin1(kBuiltinFileNames[i]);
        // A file that is there but cannot be read is not replaced.
        if (PathExists(target) && !QFile(ToNativePath(target)).open(QIODevice::ReadOnly))
            continue;
        int error = ReplaceUtf16File(target, QString::fromUtf8(BuiltinLanguageText(i)));
        if (error == 0)
            error = CIniFile(target).WriteString("TEXT", "Version", programVersion);
        if (error != 0)
            ReportUnsavedFile(target, error);
    }
}

QString CTarvikApp::ResolveLanguageFile(int language, const QString& key) {
    CIniFile ini(LanguageIniPath(*this));
    QString value = ini.GetText(QString::number(language), key);
    if (value.isEmpty())
        return QString();
    return ApplyPathRule(m_strAppDir, value);
}

namespace {

// The Name of built-in language file `index` (as its [TEXT] section gives it).
QString BuiltinLanguageName(int index) {
    const QString text = QString::fromUtf8(BuiltinLanguageText(index));
    const QString mark = QStringLiteral("\nName=");
    const qsizetype at = text.indexOf(mark);
    if (at < 0)
        return QString();
    const qsizetype from = at + mark.size();
    return text.mid(from, text.indexOf(QLatin1Char('\n'), from) - from);
}

// 1 or 2 when the language in use is the built-in simplified or traditional Chinese (by its name), else 0.
int BuiltinChineseInUse() {
    static const QString simplified = BuiltinLanguageName(1), traditional = BuiltinLanguageName(2);
    const QString name = theApp.m_iniLanguage.GetText("TEXT", "Name");
    return name.isEmpty() ? 0 : name == simplified ? 1 : name == traditional ? 2 : 0;
}

}  // namespace

QString GetLanguageText(const QString& key, const QString& def) {
    // A key the built-in files lack falls back on its Chinese text under the Chinese languages.
    const QByteArray latin = key.toLatin1();
    if (AddedLanguageText(latin.constData(), 1) != nullptr) {
        if (const int chinese = BuiltinChineseInUse())
            return theApp.m_iniLanguage.GetText(
                "TEXT", key, QString::fromUtf8(AddedLanguageText(latin.constData(), chinese)));
    }
    return theApp.m_iniLanguage.GetText("TEXT", key, def);
}

int BuildLanguageList() {
    FreeLanguageList();
    CIniFile ini(LanguageIniPath(theApp));
    int number = std::min(ini.GetInt("LANGUAGE", "Number", 0), LANGUAGE_LIST_MAX);
    DVRLanguageInfo* tail = nullptr;
    for (int i = 0; i < number; ++i) {
        auto* info = new (std::nothrow) DVRLanguageInfo();
        if (info == nullptr)
            return -1;
        info->index = i;
        QString file = ApplyPathRule(theApp.m_strAppDir, ini.GetText(QString::number(i), "File"));
        if (!file.isEmpty())
            CIniFile(file).CopyString(256, info->name, "TEXT", "Name");
        AppendRecord(&g_languageList, &tail, info);
    }
    return 0;
}

void FreeLanguageList() {
    FreeRecordList(&g_languageList);
}
