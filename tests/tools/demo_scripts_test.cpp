// The demo scripts refuse a second run on a folder a run already uses, before they build or start
// anything: the first run's files stay as they are.

#include <gtest/gtest.h>
#include <sys/file.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

TEST(DemoScripts, DemoUpdaterRefusesASecondRunOnTheSameFolder) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The first run's lock and log.
    QFile lock(home.filePath(QStringLiteral("demo-updater.lock")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    ASSERT_EQ(flock(lock.handle(), LOCK_EX | LOCK_NB), 0);
    QFile log(home.filePath(QStringLiteral("updsrv.log")));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("updsrv listening on 127.0.0.1:1 (the first run)\n");
    log.close();

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VISTAL_HOME"), home.path());
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(VISTAL_SOURCE_DIR "/scripts/demo-updater"), {});
    ASSERT_TRUE(second.waitForStarted(10000));
    // Refused at once: it builds nothing and starts no server.
    const bool ended = second.waitForFinished(30000);
    if (!ended)
        second.kill();
    ASSERT_TRUE(ended);
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(second.readAllStandardError().contains("another demo-updater runs on"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("updsrv listening on 127.0.0.1:1 (the first run)\n"));
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("Vistal"))));
}

}  // namespace
