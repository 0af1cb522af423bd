#pragma once
// What a backup or a restore stopped half-way (the process killed, the computer switched off)
// leaves behind, and how the next start-up settles it, so that the data folder is as the last
// completed operation left it and the backup folders hold only whole archives.
//
// An archive is written under a pending note (pending_files.h), which the start-up settles; what
// a program of before the notes left ("<archive>.zip.XXXXXX", libzip's own temporary name) is
// removed from the backup folders by its name.
//
// A restore unpacks the archive into a working folder of the data folder (".restauration_XXXXXX"),
// which its restore holds locked. Before the live database is replaced, the unpacked database is
// marked (its "user_version", which the program uses for nothing else, takes a random value also
// written in the folder's state file): the copy carries the mark into the live database in the
// same SQLite transaction as the data. The attachments are swapped next and the mark cleared.
// At the next start, a working folder left unlocked is finished when the live database carries its
// mark (the copy was made: the attachments swap is completed), and is removed in every case.
#include <QString>
#include <memory>

namespace darsova::db {

class Session;

inline constexpr const char* RESTORE_WORKING_PREFIX = ".restauration_";

class RestoreWorkingFolder {
  public:
    // Creates ".restauration_XXXXXX" in data_dir, owner-only, and locks it. Throws
    // std::runtime_error when it cannot.
    explicit RestoreWorkingFolder(const QString& data_dir);
    // Removes the folder with everything in it, unless kept.
    ~RestoreWorkingFolder();
    RestoreWorkingFolder(const RestoreWorkingFolder&) = delete;
    RestoreWorkingFolder& operator=(const RestoreWorkingFolder&) = delete;

    QString path() const;
    // Where the archive's entries are unpacked.
    QString content() const;
    // Marks the unpacked database file and writes the state file naming the folder that the live
    // attachments will be moved to (a name of the data folder). Throws DatabaseError or
    // std::runtime_error.
    void mark(const QString& database, const QString& previous_name);
    // After the copy into the live database: moves the live attachments aside to the previous
    // folder, the unpacked ones into their place (an empty folder when the archive had none), then
    // clears the mark of the live database. Throws what the file system or SQLite throw.
    void finish(const QString& live_database);
    // Leaves the folder in place at destruction (unlocked), for the next start-up to settle.
    void keep() { kept_ = true; }

  private:
    bool kept_ = false;
    QString path_;
    QString data_dir_;
    QString previous_;
    int lock_ = -1;
};

// Start-up, before the engine opens the live database: settles every working folder that no
// restore holds any more, as above. Returns how many were settled.
int recover_interrupted_restores(const QString& live_database, const QString& data_dir = {});

// Start-up: removes from the backup folders (the data folder's "backups" and the one that the
// setting "sauvegarde.dossier" names) the temporary files that an archive writer of before the
// pending notes left ("darsova_<kind>_<stamp>.zip.XXXXXX"). Returns how many were removed.
int sweep_archive_leftovers(Session& s);

}  // namespace darsova::db
