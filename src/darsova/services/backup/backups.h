#pragma once
// Backups of the centre's data: a ZIP archive holding a consistent snapshot of the SQLite database
// (taken with SQLite's online backup, never by copying the file), every attachment file and a
// manifest; their verification, the restore of an archive over the live data, the automatic
// backups with their rotation, and the backup history.
#include <QDateTime>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "darsova/database/engine.h"
#include "darsova/database/models/admin.h"
#include "darsova/database/pending_files.h"
#include "darsova/database/stored_codes.h"
#include "darsova/foundation/json.h"
#include "darsova/io/zip_archive.h"
#include "darsova/services/security/access_control.h"

namespace darsova::services::backup {

// A backup asked for by a user; an automatic one (the only kind the rotation deletes); the
// safety backup that a restore makes of the live data first.
inline constexpr std::array<const char*, 3> KINDS = {backup_kind::MANUELLE, backup_kind::AUTO,
                                                     backup_kind::SECURITE};
inline constexpr const char* MANIFEST = "manifest.json";
inline constexpr const char* DB_NAME = "darsova.db";
// Folder of the previous attachments that a restore leaves in the data folder, followed by a
// time stamp.
inline constexpr const char* PREVIOUS_ATTACHMENTS = "attachments_avant_restauration_";

// ---- Creation and verification ----------------------------------------------------------------

// Writes an archive into folder (used as given when not empty; it must exist) or backup_dir(s),
// verifies it and records it as a Sauvegarde row with its audit record, both added to the
// caller's write session, which stays open through the whole archive: screens use the three
// steps of plan_backup below instead. No actor (automatic backup) means no permission test. Throws
// "errors.invalid_status" for an unknown kind, "errors.backup_failed" {detail} when the archive
// cannot be written and "errors.backup_verification_failed" when the new archive fails its check.
models::Sauvegarde create_backup(db::Session& s, const Actor* actor,
                                 const QString& kind = backup_kind::MANUELLE, const QString& folder = {});
inline models::Sauvegarde create_backup(db::Session& s, const Actor& actor,
                                        const QString& kind = backup_kind::MANUELLE,
                                        const QString& folder = {}) {
    return create_backup(s, &actor, kind, folder);
}

// The result of a verification: the translation key is "backup.verified" when ok, else one of
// "errors.file_missing", "backup.invalid_archive", "backup.checksum_mismatch",
// "backup.integrity_failed". The manifest is empty when it could not be read.
struct Verification {
    bool ok = false;
    QString key;
    Json manifest = Json::object();
};

// Checks an archive without opening any database session and changes nothing. Beyond the
// manifest, digest and database checks, an archive whose entries could not be unpacked safely
// (names leaving their folder, links, oversized or encrypted entries) is "backup.invalid_archive".
Verification verify_backup(const QString& path);

// The live database file: the path of the process-wide engine.
QString database_file();
// "sauvegarde.dossier" when set, else the "backups" folder of the data folder; created when
// missing.
QString backup_dir(db::Session& s);
// A consistent copy of the database file source, in the new file dest, through SQLite's online
// backup on connections of its own: other writers wait only while the copy's step runs.
void snapshot_of(const QString& source, const QString& dest);

// ---- Restore ------------------------------------------------------------------------------------

// Puts the centre back in the state of the archive: verifies it, refuses a database whose schema
// revision this program does not know ("backup.schema_unknown" {schema}) before anything is
// touched, makes a safety backup, replaces the live database's content through SQLite's online
// backup, swaps the attachments folder (the previous one stays as
// attachments_avant_restauration_<stamp>), upgrades the schema and creates the engine anew.
// Returns the safety archive's path. Runs outside every session.
QString restore_backup(const Actor& actor, const QString& path);

// ---- Automatic backups and history --------------------------------------------------------------

// True when "sauvegarde.auto_heures" is above 0 and the newest automatic backup is at least that
// many hours old at now (local time; the clock's time when not given), or there is none.
bool auto_backup_due(db::Session& s, const std::optional<QDateTime>& now = std::nullopt);
// Makes the automatic backup when due, then deletes the oldest automatic backups beyond
// "sauvegarde.conserver". Only archives that this program named as automatic backups, lying in
// a backup folder, are ever deleted from disk. The three steps below, in one call.
std::optional<models::Sauvegarde> run_auto_backup(db::Session& s);

// The automatic backup in three steps, so that the slow part (snapshot, zip, digests and
// verification of the archive) runs on a thread of its own while the window stays responsive:
// only the decision and the record are short database sessions on the caller's thread.
struct ArchiveJob {
    QString database;     // the live database file
    QString attachments;  // the attachments folder
    QString archive;      // the archive to write
    QString kind;         // one of KINDS
};
// The archive is written under a hidden temporary name beside job.archive and reaches that name
// only once its record commits (a failed verification keeps it there all the same, to be looked
// at); an archive never recorded, or one whose writer was stopped, is removed, at once or by the
// next start-up. It is readable and writable by its owner only: it holds the password hashes.
struct BuiltArchive {
    ArchiveJob job;
    bool verified = false;
    qint64 size = 0;
    QString sha256;
    std::shared_ptr<db::StagedFile> staged;
};
// The automatic backup's archive when one is due, else nullopt (a read session is enough).
std::optional<ArchiveJob> plan_auto_backup(db::Session& s);
// Writes and verifies the archive. Opens no session of the engine: safe on any thread. Throws
// "errors.backup_failed" {detail} when the archive cannot be written.
BuiltArchive build_archive(const ArchiveJob& job);
// Records a built archive (row and audit record, no actor) and rotates the automatic backups, in
// the caller's write session; "errors.backup_verification_failed" when it failed its check.
models::Sauvegarde record_auto_backup(db::Session& s, const BuiltArchive& built);
// Any backup in the same three steps, so that no write transaction is held while the archive is
// written: plan_backup checks the actor and the kind and decides the archive's place from the
// settings (a read session is enough); build_archive writes it anywhere; record_backup checks the
// actor again and records the row and its audit record in the caller's write session, throwing
// "errors.backup_verification_failed" after adding them when the archive failed its check.
ArchiveJob plan_backup(db::Session& s, const Actor* actor, const QString& kind = backup_kind::MANUELLE,
                       const QString& folder = {});
models::Sauvegarde record_backup(db::Session& s, const Actor* actor, const BuiltArchive& built);
// Every recorded backup, newest first (ties: greater id first).
std::vector<models::Sauvegarde> list_backups(db::Session& s);

// The bounds applied when an archive is unpacked. Tests lower them; nullopt restores the
// defaults.
const io::zip_archive::Limits& extraction_limits();
void set_extraction_limits_for_tests(const std::optional<io::zip_archive::Limits>& limits);

}  // namespace darsova::services::backup
