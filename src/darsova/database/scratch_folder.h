#pragma once
// The process's private scratch folder in the system's temporary folder ("darsova-XXXXXX"), where
// documents are drawn before their note is on the disk and old files are set aside for removal;
// only this account may enter it (the temporary folder itself is open to every account).
// It holds pupils' and families' details, and a killed process leaves it behind: the next start
// removes the folders whose process is gone.
//
// Its owner is known to be gone by a lock: the folder's lock file ".verrou" is locked by its
// process from just after the folder is made until the process ends (the system lets go of the
// lock of a process that is killed). A folder whose lock can be taken has no owner left.
#include <QString>
#include <QTemporaryDir>

namespace darsova::db {

// One such folder, made in the system's temporary folder, locked while the object lives and
// removed with it.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    // Empty when it could not be made or locked.
    QString path() const;

  private:
    QTemporaryDir dir_;
    int fd_ = -1;
};

// The process's own, made on first use and removed when the program ends; empty when it cannot
// be made.
QString scratch_folder();

// Removes, from `temporary_folder` (the system's by default), the scratch folders of this
// program whose process is gone: only entries named "darsova-" and six letters or digits that are
// folders themselves (not links), owned by this account; one whose lock file is locked (its
// process, or another instance, is at work) is left alone, as is one without a lock file (an
// older version's, or one being made) unless nothing in it changed for a day. Returns how many
// were removed.
int sweep_scratch_folders(const QString& temporary_folder = {});

}  // namespace darsova::db
