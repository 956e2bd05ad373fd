// Keys the client uses beyond the built-in language files: each has its Chinese texts, and the text shown
// follows the language in use (a language file that has the key still wins).

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <cstring>

#include "core/tarvik_app.h"
#include "core/text_files.h"
#include "resources/language/added_language_texts.h"
#include "resources/language/builtin_language.h"

namespace {

QSet<QString> BuiltinKeys() {
    QSet<QString> keys;
    const QString text = QString::fromUtf8(BuiltinLanguageText(0));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            keys.insert(line.left(eq));
    }
    return keys;
}

// Every whole key the program's sources look a language text up by: in a call, or in a table row of a
// control id, the key and its English text.
QSet<QString> KeysUsedInTheSources() {
    static const QRegularExpression lookup(QStringLiteral(
        R"re((?:(?:GetLanguageText|LanguageText|GetLanguageFormat)\(\s*(?:QStringLiteral\()?\s*|\{\s*\w+,\s*)"([A-Z][A-Z0-9_]*_[A-Z0-9_]*[A-Z0-9])")re"));
    QSet<QString> keys;
    for (const char* area : {"app", "core", "dvr", "media", "platform", "ui", "updater"}) {
        QDirIterator files(QStringLiteral(VISTAL_SOURCE_DIR "/") + QLatin1String(area), {"*.cpp", "*.h"},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            auto matches = lookup.globalMatch(QString::fromUtf8(file.readAll()));
            while (matches.hasNext())
                keys.insert(matches.next().captured(1));
        }
    }
    return keys;
}

TEST(AddedLanguageTexts, EveryKeyBeyondTheBuiltinFilesHasBothChineseTexts) {
    const QSet<QString> builtin = BuiltinKeys();
    const QSet<QString> used = KeysUsedInTheSources();
    ASSERT_GT(used.size(), 250);  // the scan found the sources
    for (const QString& key : used) {
        if (builtin.contains(key))
            continue;
        const QByteArray latin = key.toLatin1();
        EXPECT_NE(AddedLanguageText(latin.constData(), 1), nullptr) << latin.constData();
        EXPECT_NE(AddedLanguageText(latin.constData(), 2), nullptr) << latin.constData();
    }
    // And no added key duplicates one of the built-in files.
    for (const char* const* key = AddedLanguageKeys(); *key != nullptr; ++key)
        EXPECT_FALSE(builtin.contains(QString::fromLatin1(*key))) << *key;
}

TEST(AddedLanguageTexts, TheTextShownFollowsTheLanguageInUse) {
    const QString english = QStringLiteral("The text is empty, please input again!");
    struct Case {
        const char* language;  // a built-in file's index as text, or a file of our own
        QString shown;
    };
    const Case cases[] = {
        {"0", english},
        {"1", QString::fromUtf8(AddedLanguageText("SYSTEM_MSG_TEXT_EMPTY", 1))},
        {"2", QString::fromUtf8(AddedLanguageText("SYSTEM_MSG_TEXT_EMPTY", 2))},
        {"own", QStringLiteral("Leer")},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("language.txt"));
        const QString text =
            std::strcmp(c.language, "own") == 0
                ? QString::fromUtf8(BuiltinLanguageText(1)) + QStringLiteral("SYSTEM_MSG_TEXT_EMPTY=Leer\n")
                : QString::fromUtf8(BuiltinLanguageText(c.language[0] - '0'));
        ASSERT_EQ(ReplaceUtf16File(path, text), 0);
        theApp.m_iniLanguage.SetPath(path);
        EXPECT_EQ(GetLanguageText(QStringLiteral("SYSTEM_MSG_TEXT_EMPTY"), english), c.shown) << c.language;
        // A key of the built-in files is read from the file as before.
        EXPECT_FALSE(
            GetLanguageText(QStringLiteral("DLGMAIN_BUTTON_SNAPSHOT"), QStringLiteral("x")).isEmpty());
        theApp.m_iniLanguage.SetPath(QString());
    }
}

}  // namespace
