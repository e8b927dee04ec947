#pragma once

#include <QString>
#include <QStringList>

namespace kestova {

// The Quorvel button library's unregistration, bound by name at run time as
// the exits of the main window call it. The result is ignored; a library
// that cannot be loaded, or has no such export, means nothing happens.
//
// The program is linked with the library, so the export is taken from that
// copy. Loading the library again from another file (a copied program
// directory holds one beside the executable) would put a second copy of
// its state into the process. Only a process without the library loaded
// tries the candidates.
void callQuorvelUnregister();

// The same with the given candidates for a process without the library.
// True when the function was found and called.
bool unregisterQuorvel(const QStringList &candidates);

// The library's file name as the program is linked with it ("libquorvel.so.8").
QString quorvelLinkedName();

// Calls DllUnregisterServer of the library already loaded under that name;
// false, loading nothing, when no such library is in the process.
bool callLoadedDllUnregisterServer(const QString &loadedName);

// The candidates tried in order: libquorvel.so next to the executable, then
// the library by its versioned and plain names through the loader's search.
QStringList quorvelLibraryCandidates();

// Loads the first candidate that loads and calls its DllUnregisterServer.
// True when the function was found and called.
bool callDllUnregisterServer(const QStringList &candidates);

} // namespace kestova
