#pragma once
// Files the program has finished with, removed on a thread of their own. Removing the last name of
// a file whose blocks reached the disk frees them, and on some file systems (ext4 mounted with
// "discard") that waits for the disk: about 3 ms a file here, where a name that leaves the folder
// by a rename takes a twentieth of that. A document's settlement moves such names out of sight at
// once and leaves their removal to this thread.
#include <QString>

namespace darsova::db {

// Removes the file `path` later, then closes `descriptor` (-1 for none): a note keeps its lock
// until its file is gone. The file must be one the program made, by a name it made.
void remove_later(const QString& path, int descriptor = -1);

// Returns once every removal asked for so far is done.
void finish_removals();

}  // namespace darsova::db
