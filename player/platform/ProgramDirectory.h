#pragma once

#include <QString>

namespace kestova {

// The two channel-list files of the program directory.
inline constexpr char PlainListFileName[] = "av.txt";
inline constexpr char ScrambledListFileName[] = "tv.zqv";

// The folder the start-up reads "av.txt" and "tv.zqv" from:
// - the executable's own folder when it holds a list file and is writable
//   (a build tree, a portable copy);
// - otherwise the per-user data folder when it holds a list file (one the
//   update or an import wrote there, or the seed below);
// - otherwise the executable's folder when it holds a list file that this
//   user cannot write (a shared or system-wide copy): read in place, while
//   the update writes its list to the per-user folder (listWriteDirectory);
// - otherwise the per-user folder, seeded once from the installed default
//   lists so the update can always write there.
QString programDirectory();

// The rule itself, for tests: exeDir and the installed lists' folder in,
// the chosen folder out (the per-user folder is created and seeded as needed).
QString chooseProgramDirectory(const QString &exeDir, const QString &userDataDir,
                               const QString &installedListsDir);

// The player's per-user data folder (<data home>/Orvane/Kestova, its data
// location as the player names itself).
QString userDataDirectory();

// The player's per-user cache folder (<cache home>/Orvane/Kestova, its cache
// location as the player names itself): what can be fetched again, such as
// programme guides.
QString userCacheDirectory();

// Where the list update writes "tv.zqv" when the lists were read from
// programDir: that folder while it is writable, otherwise the per-user
// folder (created as needed). The rule above prefers a per-user folder that
// holds a list to an executable's folder the user cannot write, so a list
// written there is the one the next start reads.
QString listWriteDirectory(const QString &programDir, const QString &userDataDir);

// Copies into toDir the list files and demo clips of fromDir that toDir
// lacks; nothing present in toDir is overwritten. Creates toDir as needed.
void copyMissingListFiles(const QString &fromDir, const QString &toDir);

// "av.txt" / "tv.zqv" joined to a directory.
QString listFilePath(const QString &directory, const QString &fileName);

} // namespace kestova
