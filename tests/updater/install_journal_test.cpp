// The update's journal trusts only what lies inside the installation folder it recovers (never what lies
// behind a link in it), follows that folder when it is renamed, is kept for the next start when it cannot
// be acted on now (also when this user may not read it), refuses at once what is no regular file, and a
// termination signal while unpacking or during the commit leaves the installation whole.

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "core/install_journal.h"
#include "platform/system/path_beneath.h"
#include "tests/unwritable_folder.h"
#include "tests/updater/recovery_in_child.h"
#include "tests/updater/stopped_install.h"
#include "tests/updater/test_zip.h"

namespace {

class InstallJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_install = m_dir.filePath(QStringLiteral("install"));
        m_zip = m_dir.filePath(QStringLiteral("update.zip"));
        RestoreOldInstallation(m_install);
        m_oldTree = DescribeTree(m_install);
        ASSERT_TRUE(WriteTestZip(m_zip, {
                                            {"Vistal", "new client"},
                                            {"language/language.eng", "new texts"},
                                            {"skins/new.bmp", "new picture"},
                                            {"skins/deeper/more.bmp", "more"},
                                            {"readme.txt", "new file"},
                                        }));
        m_steps = CountInstallSteps(m_zip, m_install);
        m_newTree = DescribeTree(m_install);
        RestoreOldInstallation(m_install);
    }
    // The installation as every test starts from: the client and its English texts.
    static void RestoreOldInstallation(const QString& folder) { ASSERT_TRUE(WriteOldInstallation(folder)); }
    QString Journal(const QString& folder) const { return folder + QLatin1Char('/') + INSTALL_JOURNAL_NAME; }
    // The installation's hidden files: temporary files, old files moved aside, the journal.
    QStringList HiddenFiles() const {
        QStringList hidden;
        for (QDirIterator it(m_install, QDir::Files | QDir::Hidden | QDir::System,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            if (QFileInfo(path).fileName().startsWith(QLatin1Char('.')))
                hidden << path;
        }
        return hidden;
    }

    QTemporaryDir m_dir;
    QString m_install;
    QString m_zip;
    QString m_oldTree;
    QString m_newTree;
    int m_steps = 0;
    // The package's steps: 5 entries unpacked, then the commit (the plan, 2 old files aside, 5 moved in,
    // done, 2 old removed, the journal removed).
    static constexpr int kFirstCommitStep = 5;
};

// A journal that names anything outside the folder (climbing out, absolute, the folder's own journal, or
// in the older form a path in another folder) is refused whole: nothing is touched, the file outside
// survives, the journal stays and the refusal says which path.
TEST_F(InstallJournalTest, RecoveryRefusesAJournalNamingPathsOutsideTheFolder) {
    const QString outside = m_dir.filePath(QStringLiteral("outside.txt"));
    const QString sibling = m_dir.filePath(QStringLiteral("install-other/outside.txt"));
    const QByteArray mark = "vistal-install-journal 2\n";
    const QByteArray abs = QFile::encodeName(outside).toPercentEncoding();
    const QByteArray inside =
        QFile::encodeName(m_install + QStringLiteral("/.Vistal.Ab12Cd")).toPercentEncoding();
    struct Case {
        const char* what;
        QByteArray journal;
        QString named;  // what the refusal names
    };
    const Case cases[] = {
        {"climbing temporary", mark + "temp ..%2Foutside.txt\n", QStringLiteral("../outside.txt")},
        {"climbing folder", mark + "folder language/../../outside.txt\n",
         QStringLiteral("language/../../outside.txt")},
        {"absolute path in the relative form", mark + "temp " + abs + "\n", outside},
        {"finished move onto a file outside", mark + "move .Vistal.Ab12Cd ../outside.txt -\nplan-end\ndone\n",
         QStringLiteral("../outside.txt")},
        {"undone move from outside", mark + "move Vistal .Vistal.new ../outside.txt\nplan-end\n",
         QStringLiteral("../outside.txt")},
        {"the journal itself", mark + "temp .vistal-update.journal\n",
         QStringLiteral(".vistal-update.journal")},
        {"older form, another folder", "temp " + inside + "\ntemp " + abs + "\n", outside},
        {"older form, a folder of the same beginning",
         "temp " + QFile::encodeName(sibling).toPercentEncoding() + "\n", sibling},
        {"older form, climbing out",
         "temp " + QFile::encodeName(m_install + QStringLiteral("/../outside.txt")).toPercentEncoding() +
             "\n",
         m_install + QStringLiteral("/../outside.txt")},
        {"older form, a relative path", "temp Vistal\n", QStringLiteral("Vistal")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteWholeFile(outside, "keep me"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(sibling).path()));
        ASSERT_TRUE(WriteWholeFile(sibling, "keep me too"));
        ASSERT_TRUE(WriteWholeFile(Journal(m_install), c.journal));
        const QString before = DescribeTree(m_install);
        QString problem;
        EXPECT_EQ(RecoverInstall(m_install, &problem), RECOVERY_REFUSED);
        EXPECT_TRUE(problem.contains(c.named)) << problem.toStdString();
        EXPECT_EQ(ReadWholeFile(outside), "keep me");
        EXPECT_EQ(ReadWholeFile(sibling), "keep me too");
        EXPECT_EQ(DescribeTree(m_install), before);
        // Nothing may be unpacked over it either.
        EXPECT_EQ(InstallPackage(m_zip, m_install), 0);
        EXPECT_EQ(DescribeTree(m_install), before);
        QFile::remove(Journal(m_install));
    }
}

// A journal of the older form, whose absolute paths all lie inside the folder, is still acted on.
TEST_F(InstallJournalTest, AnOlderJournalInsideTheFolderIsStillRecovered) {
    const QString client = m_install + QStringLiteral("/Vistal");
    const QString aside = m_install + QStringLiteral("/.Vistal.old-As1de0");
    const QString staged = m_install + QStringLiteral("/.Vistal.Qw3rTy");
    const QString folder = m_install + QStringLiteral("/skins");
    auto word = [](const QString& path) { return QFile::encodeName(path).toPercentEncoding(); };
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(WriteWholeFile(folder + QStringLiteral("/.new.bmp.Zx98Yw"), "new picture"));
    ASSERT_TRUE(QFile::rename(client, aside));
    ASSERT_TRUE(WriteWholeFile(client, "new client"));
    // Stopped after the client was moved in, before the picture was.
    ASSERT_TRUE(WriteWholeFile(
        Journal(m_install), "folder " + word(folder) + "\ntemp " + word(staged) + "\ntemp " +
                                word(folder + QStringLiteral("/.new.bmp.Zx98Yw")) + "\nmove " + word(staged) +
                                ' ' + word(client) + ' ' + word(aside) + "\nmove " +
                                word(folder + QStringLiteral("/.new.bmp.Zx98Yw")) + ' ' +
                                word(folder + QStringLiteral("/new.bmp")) + " -\nplan-end\n"));
    EXPECT_EQ(RecoverInstall(m_install + QStringLiteral("/")), RECOVERY_ROLLED_BACK);
    EXPECT_EQ(DescribeTree(m_install).toStdString(), m_oldTree.toStdString());
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// Stopped at every step, the folder renamed, then started again: the start in the new place leaves the
// whole old or the whole new installation there.
TEST_F(InstallJournalTest, AFolderRenamedAfterAStopIsRecoveredInItsNewPlace) {
    ASSERT_EQ(m_steps, 17);
    const QString moved = m_dir.filePath(QStringLiteral("moved/elsewhere"));
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("moved"))));
    int finished = 0;
    for (int stop = 0; stop < m_steps; ++stop) {
        SCOPED_TRACE(stop);
        QDir(moved).removeRecursively();
        RestoreOldInstallation(m_install);
        ASSERT_EQ(InstallInChild(m_zip, m_install, stop), 3);
        ASSERT_TRUE(QDir().rename(m_install, moved));
        const InstallRecovery recovery = RecoverInstall(moved);
        const QString after = DescribeTree(moved);
        if (after == m_newTree) {
            EXPECT_EQ(recovery, RECOVERY_FINISHED);
            ++finished;
        } else {
            EXPECT_EQ(after.toStdString(), m_oldTree.toStdString());
        }
        EXPECT_FALSE(QFileInfo::exists(m_install));
    }
    EXPECT_EQ(finished, 3);
}

// A folder that cannot be written after a stop mid-commit: recovery says so, changes nothing and keeps
// the journal; once the folder can be written again the next recovery undoes the run.
TEST_F(InstallJournalTest, ARecoveryThatCannotRunKeepsTheJournalForTheNextStart) {
    // Stopped after the old files went aside and two new ones came in.
    ASSERT_EQ(InstallInChild(m_zip, m_install, kFirstCommitStep + 1 + 2 + 2), 3);
    const QString mixed = DescribeTree(m_install);
    ASSERT_NE(mixed, m_oldTree);
    {
        UnwritableFolder readOnly(m_install);
        if (!readOnly.Holds())
            GTEST_SKIP()
                << "neither the folder's mode nor the immutable flag keeps this process from writing";
        QString problem;
        EXPECT_EQ(RecoverInstall(m_install, &problem), RECOVERY_FAILED);
        EXPECT_TRUE(problem.contains(m_install)) << problem.toStdString();
        EXPECT_EQ(DescribeTree(m_install), mixed);
        // Nothing may be unpacked over it.
        EXPECT_EQ(InstallPackage(m_zip, m_install), 0);
        EXPECT_EQ(DescribeTree(m_install), mixed);
    }
    EXPECT_EQ(RecoverInstall(m_install), RECOVERY_ROLLED_BACK);
    EXPECT_EQ(DescribeTree(m_install).toStdString(), m_oldTree.toStdString());
}

// A termination signal at any step of the unpacking or the commit ends the program by that signal, after
// the unpacking's temporary files, folders and journal were removed, or the commit was undone (before every
// new file was in) or finished (after): nothing is left for the next start, and the signal handler's own
// folder is gone.
TEST_F(InstallJournalTest, ATerminationSignalDuringTheCommitUndoesOrFinishesIt) {
    const QString signalFolder = m_dir.filePath(QStringLiteral("updater-temp"));
    int finished = 0;
    for (int stop = 0; stop < m_steps; ++stop) {
        SCOPED_TRACE(stop);
        RestoreOldInstallation(m_install);
        ASSERT_TRUE(QDir().mkpath(signalFolder));
        EXPECT_EQ(InstallInChild(m_zip, m_install, stop, StopBy::TerminationSignal, signalFolder),
                  128 + SIGTERM);
        EXPECT_FALSE(QFileInfo::exists(signalFolder));
        // Nothing is left for the next start: no journal, no temporary file.
        EXPECT_EQ(HiddenFiles(), QStringList());
        EXPECT_EQ(RecoverInstall(m_install), RECOVERY_NONE);
        const QString after = DescribeTree(m_install);
        if (after == m_newTree)
            ++finished;
        else
            EXPECT_EQ(after.toStdString(), m_oldTree.toStdString());
    }
    // Signalled once every new file was in (at the done mark, the removal of either old file or of the
    // journal), the commit was finished.
    EXPECT_EQ(finished, 4);
}

// A termination signal sent from outside while a large package unpacks, with hundreds of temporary files
// made, ends the program by it once those files, the folder made for them and the journal are gone.
int g_unpackReadyFd = -1;
constexpr int kManyEntries = 400;
constexpr int kSignalledAtEntry = 300;

TEST_F(InstallJournalTest, ATerminationSignalWhileUnpackingLeavesNoTemporaryFile) {
    const QString zip = m_dir.filePath(QStringLiteral("many.zip"));
    const QString signalFolder = m_dir.filePath(QStringLiteral("updater-temp"));
    std::vector<TestZipEntry> entries;
    for (int i = 0; i < kManyEntries; ++i)
        entries.push_back(
            {"many/file" + QByteArray::number(i) + ".bin", QByteArray(2048, char('a' + i % 26))});
    ASSERT_TRUE(WriteTestZip(zip, entries));
    ASSERT_TRUE(QDir().mkpath(signalFolder));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        g_unpackReadyFd = ready[1];
        if (ArmTempFolderCleanup(signalFolder, {}) != 0)
            _exit(4);
        // Before the given entry comes out: tell the parent, then wait (bounded) for its signal.
        SetInstallStepHook([](const char* step) {
            static int unpacked = 0;
            if (std::strcmp(step, "unpack") != 0 || ++unpacked != kSignalledAtEntry)
                return;
            if (write(g_unpackReadyFd, "r", 1) == 1)
                poll(nullptr, 0, 30000);
        });
        _exit(InstallPackage(zip, m_install) == 1 ? 0 : 1);
    }
    close(ready[1]);
    ASSERT_GT(child, 0);
    pollfd readable = {ready[0], POLLIN, 0};
    char byte = 0;
    const bool reached = poll(&readable, 1, 60000) == 1 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    EXPECT_TRUE(reached);
    // The temporary files of the entries before, and the journal.
    EXPECT_EQ(HiddenFiles().size(), reached ? kSignalledAtEntry : 0);
    ASSERT_EQ(kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(HiddenFiles(), QStringList());
    EXPECT_EQ(DescribeTree(m_install).toStdString(), m_oldTree.toStdString());
    EXPECT_FALSE(QFileInfo::exists(signalFolder));
}

// A symbolic link inside the folder that leads out of it: a journal naming any path through it (every kind
// of line, both forms, a link deeper in, a link to a folder inside) is refused whole, whether the kernel
// resolves the paths (openat2) or the walk with O_NOFOLLOW does; nothing outside or inside changes, and
// nothing may be unpacked over it. A link named as the last part of a path is acted on itself, never
// followed.
TEST_F(InstallJournalTest, RecoveryRefusesAJournalNamingPathsThroughALink) {
    const QString outside = m_dir.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside + QStringLiteral("/sub")));
    ASSERT_TRUE(WriteWholeFile(outside + QStringLiteral("/victim.txt"), "outside victim"));
    ASSERT_TRUE(QFile::link(outside, m_install + QStringLiteral("/link")));
    ASSERT_TRUE(QFile::link(outside, m_install + QStringLiteral("/language/deep")));
    ASSERT_TRUE(QFile::link(m_install + QStringLiteral("/language"), m_install + QStringLiteral("/inner")));
    ASSERT_TRUE(WriteWholeFile(m_install + QStringLiteral("/payload.txt"), "payload"));
    ASSERT_TRUE(WriteWholeFile(m_install + QStringLiteral("/.Vistal.Ab12Cd"), "new client"));
    const QString outsideTree = DescribeTree(outside);
    const QString installTree = DescribeTree(m_install);
    const QByteArray mark = "vistal-install-journal 2\n";
    const QByteArray older =
        QFile::encodeName(m_install + QStringLiteral("/link/victim.txt")).toPercentEncoding();
    struct Case {
        const char* what;
        QByteArray journal;
        const char* named;  // what the refusal names
    };
    const Case cases[] = {
        {"temporary", mark + "temp link/victim.txt\n", "link/victim.txt"},
        {"folder", mark + "folder link/sub\n", "link/sub"},
        {"undone move of a new file", mark + "move .Vistal.Ab12Cd link/victim.txt -\nplan-end\n",
         "link/victim.txt"},
        {"undone move of an old file", mark + "move .Vistal.Ab12Cd Vistal link/victim.txt\nplan-end\n",
         "link/victim.txt"},
        {"finished move onto the outside file", mark + "move payload.txt link/victim.txt -\nplan-end\ndone\n",
         "link/victim.txt"},
        {"finished move of the outside file in",
         mark + "move link/victim.txt payload.txt -\nplan-end\ndone\n", "link/victim.txt"},
        {"finished move, old copy removed",
         mark + "move .Vistal.Ab12Cd Vistal link/victim.txt\nplan-end\ndone\n", "link/victim.txt"},
        {"a link deeper in", mark + "temp language/deep/victim.txt\n", "language/deep/victim.txt"},
        {"a link to a folder inside", mark + "temp inner/language.eng\n", "inner/language.eng"},
        {"a later line", mark + "temp .Vistal.Ab12Cd\nfolder link/sub\n", "link/sub"},
        {"older form", "temp " + older + "\n", "link/victim.txt"},
    };
    for (const bool walk : {false, true}) {
        ForceBeneathWalk(walk);
        SCOPED_TRACE(walk ? "walk with O_NOFOLLOW" : "openat2 where the kernel has it");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            ASSERT_TRUE(WriteWholeFile(Journal(m_install), c.journal));
            QString problem;
            EXPECT_EQ(RecoverInstall(m_install, &problem), RECOVERY_REFUSED);
            EXPECT_TRUE(problem.contains(QLatin1String(c.named))) << problem.toStdString();
            EXPECT_TRUE(problem.contains(QLatin1String("symbolic link"))) << problem.toStdString();
            EXPECT_EQ(DescribeTree(outside), outsideTree);
            EXPECT_EQ(InstallPackage(m_zip, m_install), 0);
            ASSERT_TRUE(QFile::remove(Journal(m_install)));
            EXPECT_EQ(DescribeTree(m_install), installTree);
        }
        if (!walk)
            std::printf("paths resolved by %s\n", BeneathUsesOpenat2() ? "openat2" : "the walk (no openat2)");
        // The links themselves, named last: the folder line keeps the link (it is no folder), the
        // temporary line removes a link to an outside file, not the file.
        ASSERT_TRUE(
            QFile::link(outside + QStringLiteral("/victim.txt"), m_install + QStringLiteral("/.x.Zz")));
        ASSERT_TRUE(WriteWholeFile(Journal(m_install), mark + "temp .x.Zz\nfolder link\n"));
        EXPECT_EQ(RecoverInstall(m_install), RECOVERY_CLEANED);
        EXPECT_EQ(DescribeTree(outside), outsideTree);
        EXPECT_EQ(DescribeTree(m_install), installTree);
    }
    ForceBeneathWalk(false);
}

// The unpacking never writes through a link inside the folder (its journal would name a path recovery
// refuses): an entry below a link, or a folder to be made below one, fails the update with nothing changed.
TEST_F(InstallJournalTest, AnUpdateNeverUnpacksThroughALink) {
    const QString outside = m_dir.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(WriteWholeFile(outside + QStringLiteral("/victim.txt"), "outside victim"));
    ASSERT_TRUE(QFile::link(outside, m_install + QStringLiteral("/link")));
    const QString outsideTree = DescribeTree(outside);
    const QString installTree = DescribeTree(m_install);
    const QString zip = m_dir.filePath(QStringLiteral("through.zip"));
    for (const bool walk : {false, true}) {
        ForceBeneathWalk(walk);
        for (const char* entry : {"link/victim.txt", "link/made/new.txt"}) {
            SCOPED_TRACE(entry);
            ASSERT_TRUE(WriteTestZip(zip, {{"readme.txt", "new file"}, {entry, "new"}}));
            EXPECT_EQ(InstallPackage(zip, m_install), 0);
            EXPECT_EQ(DescribeTree(outside), outsideTree);
            EXPECT_EQ(DescribeTree(m_install), installTree);
        }
    }
    ForceBeneathWalk(false);
}

// What is no regular file where the journal belongs (a FIFO, which would block a reader until a writer
// came, a folder, a link to a journal) is refused at once, untouched, and said to be no journal.
TEST_F(InstallJournalTest, AJournalThatIsNoRegularFileIsRefusedAtOnce) {
    ASSERT_TRUE(WriteWholeFile(m_dir.filePath(QStringLiteral("journal")), "vistal-install-journal 2\n"));
    struct Case {
        const char* what;
        bool (*make)(const QByteArray& path, const QByteArray& elsewhere);
    };
    const Case cases[] = {
        {"FIFO",
         [](const QByteArray& path, const QByteArray&) { return mkfifo(path.constData(), 0600) == 0; }},
        {"folder",
         [](const QByteArray& path, const QByteArray&) { return mkdir(path.constData(), 0700) == 0; }},
        {"link to a journal",
         [](const QByteArray& path, const QByteArray& elsewhere) {
             return symlink(elsewhere.constData(), path.constData()) == 0;
         }},
    };
    const QByteArray path = QFile::encodeName(Journal(m_install));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.make(path, QFile::encodeName(m_dir.filePath(QStringLiteral("journal")))));
        const ChildRecovery recovery = RecoverInChild(m_install, 30000);
        ASSERT_TRUE(recovery.ended) << "the recovery hangs";
        EXPECT_EQ(recovery.result, RECOVERY_REFUSED);
        EXPECT_TRUE(recovery.problem.contains(QLatin1String("is not a regular file")))
            << recovery.problem.toStdString();
        struct stat st;
        EXPECT_EQ(lstat(path.constData(), &st), 0);
        EXPECT_EQ(remove(path.constData()), 0);
        EXPECT_EQ(DescribeTree(m_install), m_oldTree);
    }
}

// A journal this user may not read (an installation of another user, its journal 0600) is a journal all the
// same: recovery changes nothing, keeps it, says it cannot be read for want of permission and that the
// owner must start the program, and never advises removing it. The owner's next start recovers it.
TEST_F(InstallJournalTest, AJournalThisUserMayNotReadIsKeptForItsOwner) {
    // Stopped after the old files went aside and two new ones came in.
    ASSERT_EQ(InstallInChild(m_zip, m_install, kFirstCommitStep + 1 + 2 + 2), 3);
    const QString mixed = DescribeTree(m_install);
    ASSERT_NE(mixed, m_oldTree);
    ChildRecovery recovery;
    if (geteuid() == 0) {
        // Another user (nobody) who may enter the folders but not read the journal.
        constexpr int kNobody = 65534;
        ASSERT_EQ(chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
        ASSERT_EQ(chmod(QFile::encodeName(m_install).constData(), 0755), 0);
        recovery = RecoverInChild(m_install, 30000, kNobody);
        ASSERT_EQ(chmod(QFile::encodeName(m_dir.path()).constData(), 0700), 0);
    } else {
        // Without root's rights a journal of mode 0 cannot be read by its own owner either.
        const QByteArray journal = QFile::encodeName(Journal(m_install));
        ASSERT_EQ(chmod(journal.constData(), 0), 0);
        recovery = RecoverInChild(m_install, 30000);
        ASSERT_EQ(chmod(journal.constData(), 0600), 0);
    }
    ASSERT_TRUE(recovery.ended);
    EXPECT_EQ(recovery.result, RECOVERY_FAILED);
    const std::string said = recovery.problem.toStdString();
    EXPECT_TRUE(recovery.problem.contains(QLatin1String("cannot be read"))) << said;
    EXPECT_TRUE(recovery.problem.contains(QLatin1String("no permission"))) << said;
    EXPECT_TRUE(recovery.problem.endsWith(
        QLatin1String("The owner of the installation must start the program to finish or undo it.")))
        << said;
    EXPECT_FALSE(recovery.problem.contains(QLatin1String("remove"), Qt::CaseInsensitive)) << said;
    EXPECT_FALSE(recovery.problem.contains(QLatin1String("not an update journal"))) << said;
    EXPECT_EQ(DescribeTree(m_install), mixed);
    EXPECT_EQ(RecoverInstall(m_install), RECOVERY_ROLLED_BACK);
    EXPECT_EQ(DescribeTree(m_install).toStdString(), m_oldTree.toStdString());
}

}  // namespace
