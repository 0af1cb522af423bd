/*
 * Prepares the one generated centre a benchmark process measures, then runs the benchmarks on it.
 * run_on_centre separates the folder argument from the benchmark flags and calls open_centre,
 * which fills a process-wide state that centre() hands out read-only. Opening comes before
 * registration, so register_all can already use the centre's identifiers. grow_journal_to_a_year
 * writes to the same copy and needs the student count loaded by open_centre.
 */
#include "centre_fixture.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "darsova/config.h"
#include "darsova/database/bootstrap.h"
#include "darsova/database/engine.h"
#include "darsova/database/models/admin.h"
#include "darsova/foundation/clock.h"
#include "large_centre.h"

namespace darsova::bench {

namespace {

// Members are destroyed in reverse order, so the temporary folder, declared first, is removed
// last.
struct State {
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<clock::FixedClock> clock;
    Centre centre;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void open_centre(const QString& folder) {
    State& st = state();
    const QString source = QDir(folder).filePath(QStringLiteral("darsova.db"));
    if (!QFile::exists(source)) throw std::runtime_error("no database in " + folder.toStdString());
    st.folder = std::make_unique<QTemporaryDir>();
    if (!st.folder->isValid()) throw std::runtime_error("cannot create a temporary folder");
    const QString copy = QDir(st.folder->path()).filePath(QStringLiteral("darsova.db"));
    if (!QFile::copy(source, copy)) throw std::runtime_error("cannot copy " + source.toStdString());
    // The copy is on disk before anything is timed: the system would otherwise write the five-times
    // centre's few hundred MB back while the first benchmarks run, slowing them and not the others.
    QFile written(copy);
    // ReadWrite opens the file without truncating it, and fsync needs the descriptor of an open
    // file.
    if (!written.open(QIODevice::ReadWrite) || ::fsync(written.handle()) != 0)
        throw std::runtime_error("cannot write the copy of " + source.toStdString() + " to disk");
    // Set before config::database_url() is read below, so that the URL leads to the copy and not
    // to the user's own data folder.
    qputenv("DARSOVA_DATA_DIR", st.folder->path().toUtf8());
    st.clock = std::make_unique<clock::FixedClock>(QDateTime(observation_day(), QTime(10, 0)));

    Centre& c = st.centre;
    c.source_folder = folder;
    c.database_url = config::database_url();
    db::bootstrap(c.database_url);
    db::session_scope(db::Read, [&](db::Session& s) {
        const auto user = db::select_one<models::Utilisateur>(s, "WHERE nom_utilisateur = ?",
                                                              QString::fromUtf8(ADMIN_USERNAME));
        if (!user) throw std::runtime_error("the centre has no administrator");
        c.actor = services::security::actor_from_user(s, *user);
        c.year_id =
            s.scalar<long long>("SELECT id FROM \"ANNEES_SCOLAIRES\" ORDER BY id LIMIT 1").value_or(0);
        c.cash_mode_id =
            s.scalar<long long>("SELECT id FROM \"MODES_PAIEMENT\" WHERE code = 'ESPECES'").value_or(0);
        c.students = s.scalar<long long>("SELECT COUNT(*) FROM \"ELEVES\"").value_or(0);
        s.each("SELECT id FROM \"ELEVES\" ORDER BY id",
               [&](const db::Statement& row) { c.student_ids.push_back(row.column_int64(0)); });
        // Each instalment's rest is rounded to whole cents before the sum, so no floating-point
        // error builds up: 250.00 net with 100.50 paid counts as 14950. A child with two financial
        // guardians counts in full for both.
        s.each(
            "SELECT ep.parent_id, SUM(CAST(ROUND((e.montant_net - e.montant_paye) * 100) AS INTEGER))"
            " FROM \"ELEVES_PARENTS\" ep JOIN \"ECHEANCES\" e ON e.eleve_id = ep.eleve_id"
            " WHERE ep.responsable_financier = 1 AND e.annulee = 0 AND e.montant_paye < e.montant_net"
            " GROUP BY ep.parent_id ORDER BY ep.parent_id",
            [&](const db::Statement& row) {
                // Both vectors grow together: the same index gives a family and what it owes.
                c.families.push_back(row.column_int64(0));
                c.family_owing_cents.push_back(row.column_int64(1));
            });
    });
    if (c.families.empty() || c.student_ids.empty()) throw std::runtime_error("the centre is empty");
}

// Before open_centre has run, this is an empty Centre with zero identifiers.
const Centre& centre() {
    return state().centre;
}

int run_on_centre(int argc, char** argv, const char* program, void (*register_all)()) {
    QString folder;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--centre=", 9) == 0)
            folder = QString::fromUtf8(argv[i] + 9);
        else
            args.push_back(argv[i]);
    }
    if (folder.isEmpty()) {
        std::fprintf(stderr, "usage: %s --centre=FOLDER [benchmark flags]\n", program);
        return 2;
    }
    try {
        open_centre(folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot open the centre: %s\n", e.what());
        return 1;
    }
    benchmark::AddCustomContext("centre", folder.toStdString());
    benchmark::AddCustomContext("students", std::to_string(centre().students));
    int count = static_cast<int>(args.size());
    // Initialize takes out the flags it knows and lowers count, so whatever is left besides the
    // program name is unrecognised.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
    register_all();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

void grow_journal_to_a_year() {
    static bool done = false;
    if (done) return;
    // Set before the write, so a call that throws is not tried again in this process.
    done = true;
    const long long wanted = centre().students * 40;
    db::session_scope(db::Write, [&](db::Session& s) {
        // Each pass can at most double the journal, as it copies existing rows: from 10,000
        // records with 60,000 wanted, it goes to 20,000, 40,000, then 60,000, the last pass cut by
        // the LIMIT. An empty journal has nothing to copy and would loop forever, hence the stop
        // at zero.
        for (;;) {
            const long long have = s.scalar<long long>("SELECT COUNT(*) FROM JOURNAL_AUDIT").value_or(0);
            if (have >= wanted || have == 0) break;
            // The id is left out of the column list, so the copies get new ones.
            s.exec(
                "INSERT INTO JOURNAL_AUDIT (horodatage, utilisateur_id, nom_utilisateur, action, entite, "
                "entite_id, details) SELECT horodatage, utilisateur_id, nom_utilisateur, action, entite, "
                "entite_id, details FROM JOURNAL_AUDIT ORDER BY id LIMIT ?",
                wanted - have);
        }
    });
}

}  // namespace darsova::bench
