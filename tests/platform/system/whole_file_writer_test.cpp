// The writer of whole files: the new bytes in place, or the old file exactly as it was, no temporary file
// left, and the errno of the step that failed.

#include "platform/system/whole_file_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

namespace {

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

mode_t ModeOf(const QString& path) {
    struct stat st;
    return stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(07777);
}

QStringList Names(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

WholeFileStep g_failingStep;
int g_failingError = 0;

int FailAtStep(WholeFileStep step) {
    return step == g_failingStep ? g_failingError : 0;
}

class HookGuard {
public:
    HookGuard() { SetWholeFileFaultHook(&FailAtStep); }
    ~HookGuard() { SetWholeFileFaultHook(nullptr); }
};

TEST(WholeFileWriter, ReplacesTheFileAndKeepsOrSetsItsMode) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("file"));
    ASSERT_EQ(WriteWholeFile(path, "first", 0644), 0);
    EXPECT_EQ(Bytes(path), "first");
    EXPECT_EQ(ModeOf(path), 0644u);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Written again: the narrower mode the file has is kept.
    ASSERT_EQ(WriteWholeFile(path, "second", 0644), 0);
    EXPECT_EQ(ModeOf(path), 0600u);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // Exactly the given mode, whatever the old file had.
    ASSERT_EQ(WriteWholeFile(path, "third", 0600, WHOLE_FILE_EXACT_MODE), 0);
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(Bytes(path), "third");
    // An empty content is a whole file too.
    ASSERT_EQ(WriteWholeFile(path, QByteArray(), 0644), 0);
    EXPECT_EQ(Bytes(path), "");
    EXPECT_EQ(Names(dir), QStringList{QStringLiteral("file")});
}

TEST(WholeFileWriter, FollowsALinkToItsFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("target"));
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_EQ(WriteWholeFile(target, "old", 0644), 0);
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_EQ(WriteWholeFile(link, "new", 0644), 0);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Bytes(target), "new");
}

TEST(WholeFileWriter, MakesANewFileOnlyWhenNoneIsThere) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("made"));
    ASSERT_EQ(WriteWholeFile(path, "made", 0600, WHOLE_FILE_CREATE_ONLY | WHOLE_FILE_EXACT_MODE), 0);
    EXPECT_EQ(Bytes(path), "made");
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(WriteWholeFile(path, "again", 0600, WHOLE_FILE_CREATE_ONLY), EEXIST);
    EXPECT_EQ(Bytes(path), "made");
    // An entry that is not a readable file is not touched either.
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(WriteWholeFile(folder, "x", 0644, WHOLE_FILE_CREATE_ONLY), EEXIST);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(Names(dir), (QStringList{QStringLiteral("folder"), QStringLiteral("made")}));
}

// Each step failing in turn, as a full or read-only disk or a failing device would make it fail.
TEST(WholeFileWriter, AFailedStepLeavesTheOldFileAndNoTemporaryFile) {
    const struct {
        WholeFileStep step;
        int error;
    } cases[] = {
        {WholeFileStep::Open, EACCES}, {WholeFileStep::Write, ENOSPC}, {WholeFileStep::Write, EFBIG},
        {WholeFileStep::Sync, EIO},    {WholeFileStep::Close, EIO},    {WholeFileStep::Rename, EROFS},
    };
    HookGuard hook;
    for (const auto& c : cases) {
        for (unsigned flags : {unsigned(WHOLE_FILE_DEFAULT), unsigned(WHOLE_FILE_CREATE_ONLY)}) {
            SCOPED_TRACE(testing::Message() << "step " << static_cast<int>(c.step) << " flags " << flags);
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString path = dir.filePath(QStringLiteral("file"));
            const bool old = flags == WHOLE_FILE_DEFAULT;
            g_failingStep = c.step;
            g_failingError = 0;
            if (old) {
                ASSERT_EQ(WriteWholeFile(path, "old contents", 0644), 0);
            }
            const QStringList before = Names(dir);
            g_failingError = c.error;
            EXPECT_EQ(WriteWholeFile(path, QByteArray(100000, 'n'), 0644, flags), c.error);
            EXPECT_EQ(Bytes(path), old ? QByteArray("old contents") : QByteArray("<missing>"));
            EXPECT_EQ(Names(dir), before);
        }
    }
}

// The folder's sync comes after the rename: the new file is in place, and the caller still learns that
// its name may not survive a power loss.
TEST(WholeFileWriter, AFailedFolderSyncIsReported) {
    HookGuard hook;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("file"));
    g_failingStep = WholeFileStep::SyncFolder;
    g_failingError = EIO;
    EXPECT_EQ(WriteWholeFile(path, "new", 0644), EIO);
    EXPECT_EQ(Bytes(path), "new");
    EXPECT_EQ(Names(dir), QStringList{QStringLiteral("file")});
}

TEST(WholeFileWriter, AMissingFolderIsReported) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(WriteWholeFile(dir.filePath(QStringLiteral("no/such/file")), "x", 0644), ENOENT);
    EXPECT_TRUE(Names(dir).isEmpty());
}

}  // namespace
