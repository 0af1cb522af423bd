/*
 * Gives the backup tests a way to prepare and inspect archives without going through the backup
 * service under test. Whole files are moved in and out as byte arrays, so a test can read the
 * database out of an archive, alter it with run_sql and put it back with edit_archive. The helpers
 * that write use fatal googletest assertions, which is why they return void; such a failure ends
 * the helper but not the test that called it. The reading helpers report a failure as an empty
 * result instead.
 */
#pragma once
// Shared by the backup tests: an acting user stored in the database, archives read, edited and
// built entry by entry with libzip, and views of the database and of folders that show whether
// anything changed.
#include <sqlite3.h>
#include <sys/stat.h>
#include <zip.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "darsova/database/models/admin.h"
#include "darsova/services/backup/backups.h"
#include "darsova/services/security/access_control.h"
#include "support/actors.h"
#include "support/test_database.h"

namespace darsova::testing::backup {

namespace bs = services::backup;
using darsova::testing::make_actor;
using services::Actor;

// Missing parent folders are created first. The bytes are flushed when f goes out of scope, so the
// file is complete on return.
inline void write_file(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// A missing file and an empty one give the same result, so compare against content that is not
// empty.
inline QByteArray read_file(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

inline std::vector<std::string> entry_names(const QString& archive) {
    std::vector<std::string> out;
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
    if (!za) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) out.emplace_back(zip_get_name(za, i, 0));
    // Closes the archive without writing anything back.
    zip_discard(za);
    return out;
}

inline QByteArray read_entry(const QString& archive, const char* name) {
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
    if (!za) return {};
    QByteArray out;
    zip_stat_t st;
    // An entry that does not exist leaves out empty, like an archive that cannot be opened.
    if (zip_stat(za, name, 0, &st) == 0) {
        zip_file_t* f = zip_fopen(za, name, 0);
        out.resize(static_cast<qsizetype>(st.size));
        zip_fread(f, out.data(), st.size);
        zip_fclose(f);
    }
    zip_discard(za);
    return out;
}

// One entry of a hand-built archive; unix_mode, when given, goes into the external attributes.
struct Entry {
    std::string name;
    QByteArray data;
    // The default lets a test write just {name, data} for an ordinary file.
    std::optional<std::uint32_t> unix_mode = std::nullopt;
};

// Replaces or adds entries of an existing archive (nullopt data removes the entry).
inline void edit_archive(const QString& archive,
                         const std::vector<std::pair<std::string, std::optional<QByteArray>>>& edits,
                         const std::vector<Entry>& extra = {}) {
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), 0, &err);
    ASSERT_NE(za, nullptr);
    // libzip reads the source buffers only in zip_close and does not own them (last argument 0),
    // so the bytes must stay alive here until then.
    std::vector<QByteArray> keep;
    keep.reserve(edits.size() + extra.size());
    for (const auto& [name, data] : edits) {
        const zip_int64_t index = zip_name_locate(za, name.c_str(), 0);
        if (!data) {
            // Removing an entry that is not there is a mistake in the test, so it fails instead of
            // passing silently.
            ASSERT_GE(index, 0);
            zip_delete(za, static_cast<zip_uint64_t>(index));
            continue;
        }
        keep.push_back(*data);
        zip_source_t* src = zip_source_buffer(za, keep.back().constData(), keep.back().size(), 0);
        if (index >= 0)
            ASSERT_EQ(zip_file_replace(za, static_cast<zip_uint64_t>(index), src, 0), 0);
        else
            ASSERT_GE(zip_file_add(za, name.c_str(), src, 0), 0);
    }
    for (const auto& e : extra) {
        keep.push_back(e.data);
        zip_source_t* src = zip_source_buffer(za, keep.back().constData(), keep.back().size(), 0);
        // ZIP_FL_OVERWRITE replaces an entry of exactly the same name. Names differing in case
        // remain two entries, which the duplicate test depends on.
        const zip_int64_t index = zip_file_add(za, e.name.c_str(), src, ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0) << e.name;
        // The Unix mode sits in the upper 16 bits of the external attributes: a link with mode
        // 0120777, 0xA1FF, is stored as 0xA1FF0000.
        if (e.unix_mode)
            zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             *e.unix_mode << 16);
    }
    // The changes reach the disk here; until then the archive file is as it was.
    ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

inline void make_archive(const QString& archive, const std::vector<Entry>& entries) {
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    std::vector<QByteArray> keep;
    keep.reserve(entries.size());
    for (const auto& e : entries) {
        keep.push_back(e.data);
        zip_source_t* src = zip_source_buffer(za, keep.back().constData(), keep.back().size(), 0);
        // Without the overwrite flag a repeated name makes the call fail, so the names in entries
        // must be distinct.
        const zip_int64_t index = zip_file_add(za, e.name.c_str(), src, 0);
        ASSERT_GE(index, 0) << e.name;
        if (e.unix_mode)
            zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             *e.unix_mode << 16);
    }
    ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

// Runs SQL on a database file with a connection of its own.
inline void run_sql(const QString& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    // The message is copied before SQLite's buffer is freed, and the connection is closed before
    // the assertion, which may return early.
    const std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg;
}

// Every row of every table of the live database, as text: equal dumps mean equal contents.
inline std::string dump_database() {
    return db::session_scope(db::Read, [](db::Session& s) {
        // The names are collected first and sorted, so the dump does not depend on the order in
        // which tables were created.
        std::vector<QString> tables;
        s.each("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
               [&](const db::Statement& st) { tables.push_back(st.column_text(0)); });
        std::string out;
        for (const QString& t : tables) {
            out += "## " + t.toStdString() + "\n";
            // Rowid order makes two dumps comparable; it requires that the tables have a rowid.
            s.each("SELECT * FROM \"" + t.toStdString() + "\" ORDER BY rowid", [&](const db::Statement& st) {
                for (int c = 0; c < st.column_count(); ++c) out += st.column_text(c).toStdString() + "|";
                out += "\n";
            });
        }
        return out;
    });
}

// Every file and folder beneath root (relative paths), links included as such.
inline std::set<QString> tree(const QString& root) {
    // Links are listed but not followed, as the iterator lacks FollowSymlinks. The set holds names
    // alone, so a change in a file's content does not show.
    std::set<QString> out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) out.insert(QDir(root).relativeFilePath(it.next()));
    return out;
}

}  // namespace darsova::testing::backup
