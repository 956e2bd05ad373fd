// Every writer of the programs' saved files, on a disk that fails: full (ENOSPC), past the file-size limit
// (EFBIG) and read-only. Each time the old file keeps every byte (or a file that was missing stays
// missing), no temporary file is left in the folder, and the caller gets the reason.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <vector>

#include "core/ini_file.h"
#include "core/system_settings.h"
#include "core/text_files.h"
#include "dvr/device_list_node.h"
#include "dvr/device_tree.h"
#include "platform/system/autostart.h"
#include "platform/system/profile.h"
#include "platform/system/whole_file_writer.h"
#include "tests/scoped_env.h"
#include "tests/scratch_disk.h"
#include "tests/unwritable_folder.h"
#include "ui/dialogs/config_settings.h"
#include "ui/view_file.h"

namespace {

// The old bytes a test puts in place of each file before the write: none of the writers would make them.
const QByteArray kOldBytes = QByteArray("\xFF\xFE", 2) + QByteArray("[OLD]\nkept=as it was\n").repeated(8);

struct Writer {
    const char* name;
    const char* file;  // below the folder
    bool oldFile;      // false: the file is missing before the write (a writer that only makes new files)
    // Writes the file in folder; the caller's result as errno (0: written).
    std::function<int(const QString& folder)> write;
};

QString LongText() {
    return QString(300, QLatin1Char('x'));
}

DeviceTreeNode TreeRecord(int id) {
    DeviceTreeNode node{};
    node.type = NODE_DVR;
    node.id = id;
    SetNodeText(node.name, QStringLiteral("DVR %1").arg(id));
    SetNodeText(node.host, QStringLiteral("127.0.0.1"));
    node.port = 5000 + id;
    return node;
}

std::vector<Writer> Writers() {
    return {
        {"the profile engine (system.ini, language.ini, drives.ini)", "system.ini", true,
         [](const QString& folder) {
             const QString path = folder + QStringLiteral("/system.ini");
             SetProfileOwnerOnly(path);
             return CIniFile(path).WriteStrings({{"USER", "Name", LongText()}, {"USER", "AutoLogin", "1"}});
         }},
        {"the client settings page", "system.ini", true,
         [](const QString& folder) {
             CIniFile ini(folder + QStringLiteral("/system.ini"));
             SystemSettings settings{};
             SetNodeText(settings.RecordDisks, QStringLiteral("C"));
             SetNodeText(settings.RecordDir, LongText());
             return SaveConfigSettings(ini, settings);
         }},
        {"the device tree file", "tree.dat", true,
         [](const QString& folder) {
             return WriteDeviceTreeFile(folder + QStringLiteral("/tree.dat"), {TreeRecord(1), TreeRecord(2)});
         }},
        {"view.dat", "view.dat", true,
         [](const QString& folder) {
             ViewEntry views[GRID_SCREENS];
             ClearViews(views);
             views[0] = ViewEntry{1, 0};
             return SaveViewFile(folder + QStringLiteral("/view.dat"), views);
         }},
        {"a language file deployed again", "language.eng", true,
         [](const QString& folder) {
             return ReplaceUtf16File(folder + QStringLiteral("/language.eng"),
                                     QStringLiteral("[TEXT]\nName=") + LongText());
         }},
        {"a file made at start-up when missing", "language.ini", false,
         [](const QString& folder) {
             return CreateUtf16FileIfAbsent(folder + QStringLiteral("/language.ini"),
                                            QStringLiteral("[LANGUAGE]\nNumber=") + LongText());
         }},
        {"the autostart entry", "autostart/vistal.desktop", true,
         [](const QString& folder) {
             ScopedEnv config("XDG_CONFIG_HOME", QFile::encodeName(folder));
             return SetAutorun(1);
         }},
    };
}

enum class Fault { DiskFull, FileTooLarge, ReadOnly };

const char* FaultName(Fault fault) {
    switch (fault) {
        case Fault::DiskFull:
            return "disk full";
        case Fault::FileTooLarge:
            return "file too large";
        case Fault::ReadOnly:
            return "read-only";
    }
    return "";
}

// Every name in the folder and its subfolders, the filler of a full disk left out.
QStringList Listing(const QString& folder) {
    QStringList names;
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (name == ScratchDisk::FillerName())
            continue;
        names << name;
        if (QFileInfo(dir.filePath(name)).isDir()) {
            for (const QString& inner : Listing(dir.filePath(name)))
                names << name + QLatin1Char('/') + inner;
        }
    }
    names.sort();
    return names;
}

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A full disk without a file system of its own: each write fails as a full disk's would.
int FullDiskWrites(WholeFileStep step) {
    return step == WholeFileStep::Write ? ENOSPC : 0;
}

// Runs the write in a child whose file-size limit is below every new file's size: its result, or -1.
int WriteWithFileSizeLimit(const Writer& writer, const QString& folder) {
    pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64, 64};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(255);
        _exit(writer.write(folder) & 0xFF);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

class SavedFilesTest : public ::testing::TestWithParam<Fault> {};

TEST_P(SavedFilesTest, EveryWriterLeavesTheOldFileAndSaysWhy) {
    const Fault fault = GetParam();
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(std::string(writer.name) + ", " + FaultName(fault));
        ScratchDisk disk(256 * 1024);
        const QString folder = disk.Path();
        const QString path = folder + QLatin1Char('/') + QLatin1String(writer.file);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        if (writer.oldFile) {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            ASSERT_EQ(old.write(kOldBytes), kOldBytes.size());
            old.close();
        }
        const QByteArray before = Bytes(path);
        const QStringList listed = Listing(folder);

        int result = 0;
        std::vector<int> reasons;
        if (fault == Fault::DiskFull) {
            reasons = {ENOSPC};
            if (disk.Mounted()) {
                ASSERT_EQ(disk.Fill(), 0);
                result = writer.write(folder);
            } else {
                SetWholeFileFaultHook(&FullDiskWrites);
                result = writer.write(folder);
                SetWholeFileFaultHook(nullptr);
            }
        } else if (fault == Fault::FileTooLarge) {
            reasons = {EFBIG};
            result = WriteWithFileSizeLimit(writer, folder);
        } else if (disk.Mounted()) {
            reasons = {EROFS};
            ASSERT_EQ(disk.SetReadOnly(true), 0);
            result = writer.write(folder);
            ASSERT_EQ(disk.SetReadOnly(false), 0);
        } else {
            // A folder without write permission (or, for root, with the immutable flag).
            reasons = {EACCES, EPERM};
            UnwritableFolder locked(QFileInfo(path).absolutePath());
            if (!locked.Holds())
                GTEST_SKIP() << "no way to make a folder read-only here";
            result = writer.write(folder);
        }
        EXPECT_NE(std::find(reasons.begin(), reasons.end(), result), reasons.end()) << "result " << result;
        EXPECT_EQ(Bytes(path), before);
        EXPECT_EQ(Listing(folder), listed);

        // With room again the same writer replaces the file (the fault, not the writer, stopped it).
        disk.Free();
        EXPECT_EQ(writer.write(folder), 0);
        EXPECT_NE(Bytes(path), before);
        EXPECT_EQ(Listing(folder).size(), listed.size() + (writer.oldFile ? 0 : 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, SavedFilesTest,
                         ::testing::Values(Fault::DiskFull, Fault::FileTooLarge, Fault::ReadOnly),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                             switch (info.param) {
                                 case Fault::DiskFull:
                                     return std::string("DiskFull");
                                 case Fault::FileTooLarge:
                                     return std::string("FileTooLarge");
                                 case Fault::ReadOnly:
                                     return std::string("ReadOnly");
                             }
                             return std::string();
                         });

}  // namespace
