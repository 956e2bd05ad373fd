// view.dat: exact bytes, round trip, and damaged files that load only what is valid.

#include "ui/view_file.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

namespace {

// Builds one eight-byte record: the device id and then the channel, each written as four bytes
// with the lowest byte first. A -1 becomes FF FF FF FF.
QByteArray Record(int32_t deviceId, int32_t channel) {
    QByteArray out;
    for (int32_t v : {deviceId, channel}) {
        auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            out.append(static_cast<char>((u >> (8 * i)) & 0xFF));
    }
    return out;
}

// The two-byte mark that must open a file for it to load.
const QByteArray kMark("\xFF\xFE", 2);

// Builds the mark plus 64 records, giving screen i device i / 16 and channel i % 16. Every pair is
// distinct, and the total size is 2 + 64 * 8 = 514 bytes.
QByteArray FullFile() {
    QByteArray bytes = kMark;
    for (int i = 0; i < GRID_SCREENS; ++i)
        bytes += Record(i / 16, i % 16);
    return bytes;
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

TEST(ViewFile, SavesTheMarkAndSixtyFourRecordsAndLoadsThemBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("view.dat");
    ViewEntry views[GRID_SCREENS];
    // Cleared entries are saved as (-1, -1), as the record checked for screen 1 shows.
    ClearViews(views);
    views[0] = {7, 3};
    views[5] = {12, 0};
    views[63] = {0, 255};
    ASSERT_EQ(SaveViewFile(path, views), 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    ASSERT_EQ(bytes.size(), VIEW_FILE_SIZE);
    EXPECT_EQ(bytes.left(2), kMark);
    // Record k starts at byte 2 + 8k, so screen 1 is at byte 10 and screen 63 at byte 506.
    EXPECT_EQ(bytes.mid(2, 8), Record(7, 3));
    EXPECT_EQ(bytes.mid(10, 8), Record(-1, -1));
    EXPECT_EQ(bytes.mid(2 + 63 * 8, 8), Record(0, 255));

    ViewEntry loaded[GRID_SCREENS];
    // The result is the number of screens that show something: the three set above.
    EXPECT_EQ(LoadViewFile(path, loaded), 3);
    for (int i = 0; i < GRID_SCREENS; ++i) {
        EXPECT_EQ(loaded[i].deviceId, views[i].deviceId) << i;
        EXPECT_EQ(loaded[i].channel, views[i].channel) << i;
    }
    // Saving again replaces the file whole, and no temporary file is left beside it.
    views[0] = {-1, -1};
    ASSERT_EQ(SaveViewFile(path, views), 0);
    EXPECT_EQ(LoadViewFile(path, loaded), 2);
    // Only view.dat remains in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"view.dat"});
}

TEST(ViewFile, DamagedFilesLoadWhatIsValid) {
    struct Case {
        const char* name;
        QByteArray bytes;
        int result;
        std::vector<std::pair<int, ViewEntry>> expected;  // screens that show something
    };
    QByteArray full = FullFile();
    // Screen 2 repeats screen 0's device and channel, so it is dropped. Screen 3 has the same
    // device but a different channel, so it stays: three screens load.
    QByteArray duplicate = kMark + Record(1, 2) + Record(3, 4) + Record(1, 2) + Record(1, 3);
    // Only device ids of 0 or more paired with channels 0 to 255 survive, which here are screens 4
    // and 5. Ids of -5, -1 and INT32_MIN, and channels of 256 and -1, are all dropped.
    QByteArray ranges = kMark + Record(-5, 1) + Record(2, 256) + Record(2, -1) + Record(-1, 4) +
                        Record(9, 255) + Record(INT32_MAX, 0) + Record(4, INT32_MIN);
    // Extra bytes after 514 are ignored. A missing or wrong mark, or a file shorter than the mark,
    // fails with -1. A trailing record of under 8 bytes is skipped.
    const Case cases[] = {
        {"full", full, 64, {{0, {0, 0}}, {17, {1, 1}}, {63, {3, 15}}}},
        {"longer than 514 bytes", full + Record(5, 5) + "junk", 64, {{63, {3, 15}}}},
        {"wrong mark", QByteArray("\xFE\xFF", 2) + full.mid(2), -1, {}},
        {"no mark", full.mid(2), -1, {}},
        {"empty", QByteArray(), -1, {}},
        {"one byte", QByteArray("\xFF", 1), -1, {}},
        {"mark only", kMark, 0, {}},
        {"short last record",
         kMark + Record(1, 1) + Record(2, 2) + Record(3, 3).left(6),
         2,
         {{0, {1, 1}}, {1, {2, 2}}}},
        {"one channel on two screens", duplicate, 3, {{0, {1, 2}}, {1, {3, 4}}, {3, {1, 3}}}},
        {"ids out of range", ranges, 2, {{4, {9, 255}}, {5, {INT32_MAX, 0}}}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = dir.filePath("view.dat");
        ASSERT_TRUE(WriteBytes(path, c.bytes)) << c.name;
        ViewEntry views[GRID_SCREENS];
        // Filled in first so the test can show that loading clears it, even when the load fails.
        views[10] = {77, 77};  // whatever was there before is cleared
        EXPECT_EQ(LoadViewFile(path, views), c.result) << c.name;
        int shown = 0;
        for (int i = 0; i < GRID_SCREENS; ++i)
            shown += views[i].deviceId >= 0 ? 1 : 0;
        // The count of screens showing something matches the result, and is zero after a failure.
        EXPECT_EQ(shown, c.result < 0 ? 0 : c.result) << c.name;
        for (const auto& [screen, entry] : c.expected) {
            EXPECT_EQ(views[screen].deviceId, entry.deviceId) << c.name << " screen " << screen;
            EXPECT_EQ(views[screen].channel, entry.channel) << c.name << " screen " << screen;
        }
        // Each entry ends up either empty, as (-1, -1), or fully valid; no half-set pair is left.
        for (const ViewEntry& e : views)
            EXPECT_TRUE((e.deviceId == -1 && e.channel == -1) || (e.deviceId >= 0 && e.channel >= 0))
                << c.name;
    }
}

TEST(ViewFile, MissingFileAndUnwritableFolderFailCleanly) {
    QTemporaryDir dir;
    ViewEntry views[GRID_SCREENS];
    // A missing file fails with -1 and still leaves the entries cleared.
    EXPECT_EQ(LoadViewFile(dir.filePath("absent.dat"), views), -1);
    EXPECT_EQ(views[0].deviceId, -1);
    // Saving into a folder that does not exist returns the errno value ENOENT, not -1.
    EXPECT_EQ(SaveViewFile(dir.filePath("no/such/folder/view.dat"), views), ENOENT);
}

}  // namespace
