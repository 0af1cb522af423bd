/*
 * Writes a fixed set of small source files under a temporary folder and takes the folder away
 * again with the object. The constructor empties the folder and then appends each clean file;
 * plant() later goes through the same append, so a fault lands after the clean text of its file or
 * in a new one. The destructor removes the whole folder, so a check must run while the object
 * lives.
 */
#include "support/planted_tree.h"

#include <unistd.h>

#include <fstream>
#include <utility>
#include <vector>

namespace darsova::testing {

namespace {

// Each layer and a few modules, as the program writes them: amounts as Money across the service
// boundary, typed text read into Money by the amount field and the importer, codes through their
// constants, screens reading through a service reader and only showing amounts.
const std::vector<std::pair<std::string, std::string>>& clean_files() {
    // Each pair is a path below src/darsova and the file's whole text. The texts end with a
    // newline, so that planted text starts on a line of its own. An entry added here must pass
    // every check run on the tree, or its finding would show up beside the planted one.
    static const std::vector<std::pair<std::string, std::string>> files = {
        {"foundation/decimal.h", "namespace darsova {\nclass Decimal {};\n}  // namespace darsova\n"},
        {"database/engine.h",
         "#include \"darsova/foundation/decimal.h\"\nnamespace darsova::db {\nclass Session;\n}\n"},
        {"foundation/money.h",
         "#include \"darsova/foundation/decimal.h\"\nnamespace darsova {\nclass Money;\n}\n"},
        {"services/students/reads.h",
         "#include \"darsova/database/engine.h\"\n"
         "namespace darsova::services::students::reads {\n"
         "struct StudentRow {\n    QString nom;\n    Total reste;\n};\n"
         "std::vector<StudentRow> student_rows(db::Session& s, const QString& needle);\n}\n"},
        {"services/students/reads.cpp",
         "#include \"darsova/services/students/reads.h\"\n"
         "std::vector<StudentRow> student_rows(db::Session& s, const QString& needle) {\n"
         "    return db::select<StudentRow>(s, \"WHERE statut = ? AND nom LIKE ?\", status::ACTIF, needle);\n"
         "}\n"},
        {"services/finance/payments.h",
         "#include \"darsova/foundation/money.h\"\n#include \"darsova/services/students/reads.h\"\n"
         "namespace darsova::services::finance {\n"
         "void record_payment(db::Session& s, const Actor& actor, Id student_id, const Money& amount,\n"
         "                    const std::optional<Decimal>& rate = {});\n"
         "Total total_paid(db::Session& s, Id student_id, const Total& paid_before);\n}\n"},
        {"services/finance/payments.cpp",
         "#include \"darsova/services/finance/payments.h\"\n"
         "void record_payment(db::Session& s, const Actor& actor, Id student_id, const Money& amount,\n"
         "                    const std::optional<Decimal>& rate) {\n"
         "    actor.require(perm::PAIEMENTS_CREER);\n}\n"},
        {"services/import/student_import.cpp", "const Money fee = Money::read(cell.text);\n"},
        {"reports/student_reports.h",
         "#include \"darsova/services/students/reads.h\"\n"
         "namespace darsova::reports {\n"
         "void student_list_pdf(db::Session& s, const QString& path, const std::optional<Money>& "
         "ceiling);\n}\n"},
        {"reports/student_reports.cpp", "#include \"darsova/reports/student_reports.h\"\n"},
        {"ui/components/amount_field.cpp",
         "Money AmountField::money() const {\n    return Money::read(text());\n}\n"},
        {"ui/modules/finance/cash_desk_page.cpp",
         "#include \"darsova/services/finance/payments.h\"\n"
         "#include \"darsova/ui/components/amount_field.h\"\n"
         "void CashDeskPage::record(const StudentRow& row) {\n"
         "    const Money amount = field->money();\n"
         "    run_service(this, [&](db::Session& s) { record_payment(s, ctx.actor, id, amount); });\n"
         "    label->setText(fmt_money(row.reste));\n}\n"},
        {"ui/modules/students/students_page.cpp",
         "#include \"darsova/services/students/reads.h\"\n"
         "void StudentsPage::load() {\n"
         "    rows = run_service(this, [&](db::Session& s) { return student_rows(s, needle); });\n}\n"},
        {"main.cpp", "#include \"darsova/ui/modules/students/students_page.h\"\n"},
    };
    return files;
}

// Append mode makes a missing file and keeps what an existing one holds. The stream is a
// temporary, closed at the end of its statement, so the text is in the file when this returns.
void append(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::app) << text;
}

}  // namespace

// The process number keeps test programs running side by side apart: "layers" in process 4242
// gives darsova_planted_layers_4242. Two objects of one name in the same process share a folder,
// and the second would wipe the first, so names must differ while both live.
PlantedTree::PlantedTree(const std::string& name)
    : root_(std::filesystem::temp_directory_path() /
            ("darsova_planted_" + name + "_" + std::to_string(::getpid()))) {
    // A folder left by an earlier process of the same number must go first: appending to its files
    // would double their text and keep its faults.
    std::filesystem::remove_all(root_);
    for (const auto& [rel, text] : clean_files()) append(sources() / rel, text);
}

PlantedTree::~PlantedTree() {
    // With an error code remove_all reports a failure instead of throwing, which in a destructor
    // would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

// No newline is added: a second text for the same file continues right where the first ended.
void PlantedTree::plant(const std::string& rel, const std::string& text) {
    append(sources() / rel, text);
}

}  // namespace darsova::testing
