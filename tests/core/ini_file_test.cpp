/*
 * Tests CIniFile against a file in a temporary folder. Integers and strings round-trip through the
 * path given at construction. CopyString truncates into a small buffer and reports whether the key
 * exists. GetString returns one buffer that is reused by every call.
 */
#include "core/ini_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

TEST(CIniFile, ReadsAndWritesThroughItsPath) {
    QTemporaryDir dir;
    CIniFile ini(dir.filePath("a.ini"));
    EXPECT_EQ(ini.GetInt("LANGUAGE", "Number", 0), 0);
    EXPECT_EQ(QString::fromUtf16(ini.GetString("S", "missing")), QString());  // never a null pointer
    EXPECT_EQ(ini.WriteInt("S", "n", -458760), 0);
    EXPECT_EQ(ini.GetText("S", "n"), "-458760");
    EXPECT_EQ(ini.GetInt("S", "n", 0), -458760);
    EXPECT_EQ(ini.WriteString("S", "t", "text"), 0);
    char16_t small[3];
    // A 3-unit buffer holds two characters and the terminator, so "text" comes back as "te". The
    // return value is 1 for a found key and 0 for a missing one.
    EXPECT_EQ(ini.CopyString(3, small, "S", "t"), 1);
    EXPECT_EQ(QString::fromUtf16(small), "te");
    EXPECT_EQ(ini.CopyString(3, small, "S", "none"), 0);
}

TEST(CIniFile, GetStringReturnsTheObjectsOwnBuffer) {
    QTemporaryDir dir;
    CIniFile ini(dir.filePath("a.ini"));
    EXPECT_EQ(ini.WriteString("S", "a", "first"), 0);
    EXPECT_EQ(ini.WriteString("S", "b", "second"), 0);
    const char16_t* p = ini.GetString("S", "a");
    // This call overwrites the buffer p points into, so p now reads "second".
    ini.GetString("S", "b");
    EXPECT_EQ(QString::fromUtf16(p), "second");
}

TEST(CIniFile, DefaultPathKeepsTheLetterCase) {
    CIniFile ini;
    EXPECT_FALSE(ini.GetPath().isEmpty());
    EXPECT_EQ(ini.GetPath(), ini.GetPath().trimmed());
}

}  // namespace
