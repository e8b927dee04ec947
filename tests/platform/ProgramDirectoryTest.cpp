/*
 * Checks where the program reads and writes its lists, using folders under a temporary root as the
 * executable's, the per-user and the shared install folder. chooseProgramDirectory returns the
 * executable folder when it holds lists and is either writable or has no per-user list beside it;
 * otherwise it returns the per-user folder and fills it from the shared folder with whatever it
 * lacks. listWriteDirectory picks the executable folder only when it can be written, and
 * copyMissingListFiles does the filling without replacing a file already present. ReadOnlyFolder
 * makes the executable folder read-only, and a case is skipped where that has no effect for this
 * process.
 */
#include "platform/ProgramDirectory.h"

#include "support/ReadOnlyFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

using namespace kestova;

namespace {
// ASSERT_TRUE inside a void helper returns only from the helper, so a failed open is reported but
// the calling test goes on.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}
// Returns an empty array when the file cannot be opened, so a missing file fails any comparison
// with real content.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(ProgramDirectory, ExecutableFolderWithListsIsUsedAsItIs)
{
    QTemporaryDir root;
    const QString exe = root.filePath("bin"), user = root.filePath("user"), shared = root.filePath("share");
    QDir().mkpath(exe);
    writeFile(exe + "/tv.zqv", "x");
    EXPECT_EQ(chooseProgramDirectory(exe, user, shared), exe);
    // Reading in place leaves the per-user folder uncreated.
    EXPECT_FALSE(QDir(user).exists());
}

TEST(ProgramDirectory, InstalledCopyIsSeededIntoTheUserFolderOnce)
{
    QTemporaryDir root;
    const QString exe = root.filePath("bin"), user = root.filePath("user"), shared = root.filePath("share");
    QDir().mkpath(exe);
    QDir().mkpath(shared);
    writeFile(shared + "/av.txt", "plain");
    writeFile(shared + "/tv.zqv", "scrambled");
    QDir().mkpath(shared + "/media");
    writeFile(shared + "/media/demo.mp4", "clip");

    // With no lists beside the executable, the per-user folder is chosen and filled from the
    // shared one, media subfolder included.
    EXPECT_EQ(chooseProgramDirectory(exe, user, shared), user);
    EXPECT_EQ(readFile(user + "/av.txt"), "plain");
    EXPECT_EQ(readFile(user + "/tv.zqv"), "scrambled");
    // The lists name the demo clip relative to themselves.
    EXPECT_EQ(readFile(user + "/media/demo.mp4"), "clip");

    // An updated list in the user folder is never overwritten by the seed.
    writeFile(user + "/tv.zqv", "updated");
    // A second start finds the list already present and copies nothing over it.
    EXPECT_EQ(chooseProgramDirectory(exe, user, shared), user);
    EXPECT_EQ(readFile(user + "/tv.zqv"), "updated");
}

TEST(ProgramDirectory, TheUpdateWritesWhereTheNextStartReads)
{
    QTemporaryDir root;
    const QString exe = root.filePath("bin"), user = root.filePath("user"), shared = root.filePath("share");
    QDir().mkpath(exe);
    writeFile(exe + "/tv.zqv", "x");

    // A writable program directory takes the new list itself.
    EXPECT_EQ(listWriteDirectory(exe, user), exe);
    // A folder that does not exist counts as not writable.
    EXPECT_EQ(listWriteDirectory(root.filePath("no-such-folder"), user), user);

    // While readOnly lives, the writer must fall back to the per-user folder.
    kestova::test::ReadOnlyFolder readOnly(exe);
    if (!readOnly.effective())
        GTEST_SKIP() << "no way to make a folder read-only for this process";
    EXPECT_EQ(listWriteDirectory(exe, user), user);
    // ...and once the list is written there, the start-up's rule reads the
    // per-user folder too.
    writeFile(user + "/tv.zqv", "updated");
    EXPECT_EQ(chooseProgramDirectory(exe, user, shared), user);
}

TEST(ProgramDirectory, ListsBesideAReadOnlyProgramAreReadInPlace)
{
    // What each folder holds before the start-up, and which one it reads.
    enum Where { Exe, User };
    const struct
    {
        const char *name;
        bool exeLists, exeWritable, userList, installedLists;
        Where chosen;
    } cases[] = {
        {"portable copy", true, true, false, false, Exe},
        {"portable copy beside an old per-user list", true, true, true, false, Exe},
        {"shared copy, first start", true, false, false, false, Exe},
        {"shared copy, first start, default lists installed too", true, false, false, true, Exe},
        {"shared copy after an update wrote the per-user list", true, false, true, false, User},
        {"installed copy", false, false, false, true, User},
        {"installed copy after an update", false, false, true, true, User},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const QString exe = root.filePath("bin"), user = root.filePath("user"), shared = root.filePath("share");
        QDir().mkpath(exe);
        if (c.exeLists) {
            writeFile(exe + "/av.txt", "beside");
            writeFile(exe + "/tv.zqv", "beside");
        }
        if (c.userList) {
            QDir().mkpath(user);
            writeFile(user + "/tv.zqv", "per-user");
        }
        if (c.installedLists) {
            QDir().mkpath(shared);
            writeFile(shared + "/av.txt", "installed");
            writeFile(shared + "/tv.zqv", "installed");
        }
        // Held in an optional, so the read-only state is set only for cases that need it and is
        // dropped at the end of each iteration.
        std::optional<kestova::test::ReadOnlyFolder> readOnly;
        if (!c.exeWritable) {
            readOnly.emplace(exe);
            if (!readOnly->effective())
                GTEST_SKIP() << "no way to make a folder read-only for this process";
        }

        const QString chosen = chooseProgramDirectory(exe, user, shared);
        EXPECT_EQ(chosen, c.chosen == Exe ? exe : user);
        if (c.chosen == Exe) {
            // Nothing is copied while the lists are read in place.
            EXPECT_FALSE(QFile::exists(user + "/av.txt"));
        }
        // The start-up never overwrites an existing per-user list.
        if (c.userList)
            EXPECT_EQ(readFile(user + "/tv.zqv"), "per-user");
    }
}

TEST(ProgramDirectory, MissingListFilesAreCopiedAndPresentOnesKept)
{
    QTemporaryDir root;
    // The target is a nested path made beforehand; only files it lacks are copied.
    const QString from = root.filePath("from"), to = root.filePath("to/nested");
    QDir().mkpath(from + "/media");
    writeFile(from + "/av.txt", "plain");
    writeFile(from + "/tv.zqv", "old list");
    writeFile(from + "/media/demo.mp4", "clip");
    QDir().mkpath(to);
    writeFile(to + "/tv.zqv", "new list");

    copyMissingListFiles(from, to);
    EXPECT_EQ(readFile(to + "/av.txt"), "plain");
    EXPECT_EQ(readFile(to + "/tv.zqv"), "new list");
    EXPECT_EQ(readFile(to + "/media/demo.mp4"), "clip");
}
