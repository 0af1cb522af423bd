#pragma once
// A power cut under SQLite, for the tests of what survives one: a file layer (a VFS of its own,
// made the default while the object lives) over the system's, which passes every call through
// and remembers each file as it stood at its last sync. cut() is the moment the power goes: from
// then on nothing reaches the disk (writes, syncs, deletions are dropped, as a machine that is
// off writes nothing). restart() then leaves on the disk only what had been synced (a file never
// synced since it was made is gone, the shared-memory index with it) and lets writes through
// again, as the next start finds the disk. A kill differs: what the system was handed survives
// it; here only what was synced does.
//
// Files the program writes itself (not through SQLite) are outside this layer.
#include <QString>

namespace darsova::testing {

class PowerCut {
  public:
    PowerCut();   // registered as the default VFS; the files it sees are those opened from now on
    ~PowerCut();  // the previous default again
    PowerCut(const PowerCut&) = delete;
    PowerCut& operator=(const PowerCut&) = delete;

    void cut();
    // Every connection must be closed first (the engine disposed).
    void restart();
    // How many syncs reached the disk since the object was made.
    int syncs() const;
};

}  // namespace darsova::testing
