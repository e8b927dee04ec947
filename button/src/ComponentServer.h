// The library's component-server side: the class id, the registry entries
// it writes, the class object that makes DravoButton instances, and the
// count of live objects behind "can the library be unloaded".
//
// The four entry points are exported with C linkage (see QuorvelServer.h);
// this header is the C++ side the library and its tests use.
#pragma once

#include <QString>

namespace quorvel::server {

// Live DravoButton instances and class objects, and server locks.
void objectCreated();
void objectDestroyed();
int liveObjects();
void lockServer(bool lock);

// The per-user component registry file register and unregister edit.
QString registryFilePath();
// The file this library was loaded from.
QString libraryPath();

} // namespace quorvel::server
