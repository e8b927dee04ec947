// Files written in pieces and replaced in one step, and files read in pieces.
#include "platform/FileAccess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <thread>

using namespace kestova;

namespace {

// A file that cannot be read comes back as "<missing>", so an absent file fails a comparison with
// a readable value instead of passing as empty content.
QByteArray contentOf(const QString &path)
{
    return readWholeFile(path).value_or(QByteArray("<missing>"));
}

// Hidden files are listed too, so a staged copy kept beside the target is counted even if its name
// starts with a dot.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

TEST(StagedFile, ReplacesTheOldFileOnlyOnCommit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The "cache" folder does not exist yet, so the first block also checks that StagedFile makes
    // it.
    const QString path = dir.filePath("cache/guide.xml");

    {
        // Nothing there yet: the folder is made, the file appears on commit.
        StagedFile staged(path);
        ASSERT_TRUE(staged.isOpen()) << staged.error().toStdString();
        EXPECT_TRUE(staged.append("first "));
        EXPECT_TRUE(staged.append("version"));
        // 13 is "first " (6 bytes) plus "version" (7 bytes).
        EXPECT_EQ(staged.size(), 13);
        EXPECT_FALSE(QFileInfo::exists(path));
        ASSERT_TRUE(staged.commit()) << staged.error().toStdString();
    }
    EXPECT_EQ(contentOf(path), "first version");
    EXPECT_EQ(entriesOf(dir.filePath("cache")), QStringList{"guide.xml"});

    {
        // Dropped half-way: the old file stays and no copy is left behind.
        StagedFile staged(path);
        ASSERT_TRUE(staged.isOpen());
        EXPECT_TRUE(staged.append("half of a new"));
        // While the copy is open it lives in the same folder as the target, so there are two
        // entries: the old guide.xml and the copy.
        EXPECT_EQ(entriesOf(dir.filePath("cache")).size(), 2);
    }
    EXPECT_EQ(contentOf(path), "first version");
    EXPECT_EQ(entriesOf(dir.filePath("cache")), QStringList{"guide.xml"});

    // Made on one thread, committed on another.
    auto staged = std::make_unique<StagedFile>(path);
    ASSERT_TRUE(staged->append("second version"));
    bool committed = false;
    // Both the commit and the destruction happen on the other thread, and join() ends it before
    // the checks run.
    std::thread([&] { committed = staged->commit(); staged.reset(); }).join();
    EXPECT_TRUE(committed);
    EXPECT_EQ(contentOf(path), "second version");
    EXPECT_EQ(entriesOf(dir.filePath("cache")), QStringList{"guide.xml"});
}

TEST(StagedFile, AFolderThatCannotBeWrittenGivesAClosedCopyWithAReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A plain file stands where the folder should be, so the folder for guide.xml cannot be made.
    QFile blocker(dir.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    StagedFile staged(dir.filePath("not-a-folder/guide.xml"));
    EXPECT_FALSE(staged.isOpen());
    EXPECT_FALSE(staged.error().isEmpty());
    EXPECT_FALSE(staged.append("x"));
    EXPECT_FALSE(staged.commit());
}

TEST(ReadFileInPieces, HandsTheFileOverInBoundedPiecesAndStopsWhenAsked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray content;
    for (int i = 0; i < 10000; ++i)
        content += QByteArray::number(i) + ',';
    const QString path = dir.filePath("data");
    ASSERT_TRUE(replaceFileAtomically(path, content));

    struct Case
    {
        qsizetype pieceBytes;
        int stopAfter; // pieces taken before the receiver says stop; 0: never
    };
    // The cases are 4096-byte pieces, one-byte pieces (one call per byte), a piece twice the
    // file's size (the whole 48890-byte file in one call), and a stop after the third 4096-byte
    // piece.
    for (const Case c : {Case{4096, 0}, Case{1, 0}, Case{content.size() * 2, 0}, Case{4096, 3}}) {
        QByteArray joined;
        int pieces = 0;
        qsizetype largest = 0;
        const bool read = readFileInPieces(path, c.pieceBytes, [&](QByteArrayView piece) {
            joined += piece.toByteArray();
            largest = std::max(largest, piece.size());
            // After the increment, the count is 1 or more, so stopAfter 0 never matches and the
            // read never stops early.
            return ++pieces != c.stopAfter;
        });
        // A stop asked for by the receiver still counts as a successful read.
        EXPECT_TRUE(read);
        EXPECT_LE(largest, c.pieceBytes);
        if (c.stopAfter) {
            EXPECT_EQ(pieces, c.stopAfter);
            // Every piece before the stop is full, so stopping after 3 pieces of 4096 bytes gives
            // the first 12288 bytes.
            EXPECT_EQ(joined, content.left(c.stopAfter * c.pieceBytes));
        } else {
            EXPECT_EQ(joined, content) << c.pieceBytes;
        }
    }

    QString why;
    // The optional last argument gets the reason for the failure.
    EXPECT_FALSE(readFileInPieces(dir.filePath("absent"), 4096, [](QByteArrayView) { return true; }, &why));
    EXPECT_FALSE(why.isEmpty());
}
