#pragma once
// Files written for a journal record, put in place only once the record is committed, and what a
// crash left of them finished or removed at the next start-up.
//
// Before anything is written, a note "<token>.pending" in the data folder's "pending" folder names
// the final file; the file is written beside it under the temporary name
// ".<final name>.<token>.part", derived from the final name and the note's token. Once the file is
// complete and its record inserted, the note also names that record (its identifier and time
// stamp) and the file's size. At commit the file is renamed into place, at rollback removed; the
// note goes either way. A note left by a crash tells the start-up what to do: a complete temporary
// file whose record is committed is put in place, any other is removed. Only the temporary name
// derived from a note is ever removed. While a note is in use, its writer holds a lock on it, so a
// second instance starting meanwhile leaves it alone.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace darsova::db {

class Session;

// Writes the file of one journal record. write(temporary) writes the whole file at the temporary
// path; record() then inserts the record into `s` (the "JOURNAL_AUDIT" row, its last insert). The
// file is at `target` once `s` commits and nowhere when it is rolled back (Session::on_end). A
// failure of write or record removes the temporary file and the note and reaches the caller.
// Throws std::runtime_error when the note cannot be written (nothing is written then).
void write_for_record(Session& s, const QString& target, const std::function<void(const QString&)>& write,
                      const std::function<void()>& record);

// The temporary name of `target` for a note's token.
QString temporary_name(const QString& target, const QString& token);

class PendingNote;

// A file written before its journal record exists and outside any session (a backup archive,
// written on a thread of its own), recorded later in a write session: the same note, lock,
// temporary name and start-up recovery as write_for_record. The temporary file is created at once,
// readable and writable by its owner only, and a writer that replaces it (libzip) keeps that mode.
// Dropped without having been recorded, it removes its temporary file and its note.
class StagedFile {
  public:
    // `database` is the database file whose journal will hold the record. Throws
    // std::runtime_error when the note or the temporary file cannot be created.
    StagedFile(const QString& target, const QString& database);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    const QString& target() const;
    const QString& temporary() const;

    // In the session that has just inserted the file's journal record (its last insert): the file
    // is at target() once `s` commits, and removed when `s` rolls back, or put at target() all the
    // same when keep_on_rollback. Throws std::logic_error when the last insert is no journal record.
    static void record(Session& s, const std::shared_ptr<StagedFile>& file, bool keep_on_rollback = false);

  private:
    std::unique_ptr<PendingNote> note_;
};

struct Recovery {
    int put_in_place = 0;
    int removed = 0;
};
// Start-up: settles every note of the current database left by a process that ended without
// settling it, reading the records through `s`. Notes another process still holds are left alone;
// a file that cannot be moved is removed, the older file at its place kept; so are the files that
// a writer (libzip) made beside the temporary one ("<temporary>.XXXXXX").
Recovery recover_pending_files(Session& s);

}  // namespace darsova::db
