/*
 * Creates the records that the document tests print and works the page through its tree and PDF
 * button. SetUp adds them to the data of MoneyTest and keeps their ids for the tests. Printing
 * finds the entry by key, selects it, answers the file prompt, clicks and waits for the background
 * work; the resulting file can then be read back as text.
 */
#include "documents_fixture.h"

#include <QProcess>

#include "darsova/services/drivers/drivers.h"
#include "darsova/services/staff/staff.h"
#include "darsova/services/transport/groups.h"
#include "darsova/ui/components/background_task.h"
#include "documents_view.h"
#include "support/actors.h"
#include "support/screens/screen_app.h"

namespace darsova::testing {

void DocumentsPageTest::SetUp() {
    // The clock is fixed before the base SetUp so that its records see the same day, and released
    // after the base TearDown.
    at_.emplace(clock::wall(QDate(2025, 3, 15), QTime(10, 0)));
    MoneyTest::SetUp();
    const auto all = actor_with(every_permission());
    eleve = pupil(QStringLiteral("Alaoui"), QStringLiteral("Sara"));
    enrol(eleve, {math_a});
    write([&](db::Session& s) {
        models::Quartier q;
        q.nom_fr = QStringLiteral("Centre-ville");
        q.nom_ar = QStringLiteral("وسط المدينة");
        // The district goes in first: the pupil and the transport group both need its id.
        db::insert(s, q);
        quartier = q.id;
        s.exec("UPDATE ELEVES SET quartier_id = ? WHERE id = ?", quartier, eleve);

        services::drivers::DriverData d;
        d.nom = QStringLiteral("Tazi");
        d.prenom = QStringLiteral("Omar");
        d.cin = QStringLiteral("CIN1");
        d.telephone = QStringLiteral("0611223344");
        driver = services::drivers::save_driver(s, all, d).id;

        services::staff::StaffData p;
        p.categorie = QStringLiteral("SAL_SECURITE");  // the first staff type, chosen at first
        p.salaire_mensuel = optional_money_of(QStringLiteral("3000"));
        p.nom = QStringLiteral("Alami");
        p.prenom = QStringLiteral("Nadia");
        staff = services::staff::save_staff(s, all, p).id;

        tgroup = services::transport::save_transport_group(s, all, quartier, 20).id;
    });
}

void DocumentsPageTest::TearDown() {
    // A task still running could use the database, so it has to end before the base takes that
    // down.
    ui::components::wait_for_background();
    i18n::set_language("fr");
    MoneyTest::TearDown();
    at_.reset();
}

ui::components::AppContext DocumentsPageTest::context(const std::set<QString>& permissions) {
    return {actor_with(permissions), annee};
}

QTreeWidgetItem* DocumentsPageTest::item_of(ui::documents::DocumentsPage& page, const QString& key) {
    // The tree has two levels: headings, then documents carrying their key as user data. An
    // unknown key gives null.
    const QTreeWidget* tree = documents_view(page).tree;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* heading = tree->topLevelItem(i);
        for (int j = 0; j < heading->childCount(); ++j)
            if (heading->child(j)->data(0, Qt::UserRole).toString() == key) return heading->child(j);
    }
    return nullptr;
}

bool DocumentsPageTest::choose(ui::documents::DocumentsPage& page, const QString& key) {
    QTreeWidgetItem* item = item_of(page, key);
    if (!item) return false;
    documents_view(page).tree->setCurrentItem(item);
    // Selecting the entry is not enough; the page must have taken it as its chosen document.
    return page.chosen() != nullptr;
}

QString DocumentsPageTest::print_pdf(ui::documents::DocumentsPage& page, const ui::documents::Doc& d,
                                     const QString& stem) {
    EXPECT_TRUE(choose(page, QString::fromLatin1(d.key)));
    // The answer is queued before the click, which is what brings up the prompt. It has no
    // extension, while the returned name ends in .pdf.
    prompts.answer_file(stem);
    documents_view(page).btn_pdf->click();
    ui::components::wait_for_background();
    using ui::components::PromptKind;
    EXPECT_EQ(prompts.count(PromptKind::Warn) + prompts.count(PromptKind::Critical), 0)
        << prompts.texts(PromptKind::Warn).join(" | ").toStdString()
        << prompts.texts(PromptKind::Critical).join(" | ").toStdString();
    return stem + QStringLiteral(".pdf");
}

QString pdf_text(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    // The last argument "-" sends the text to standard output. If pdftotext cannot start, the
    // result is an empty string.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

long long DocumentsPageTest::count_where(const std::string& sql) {
    // The result is dereferenced unchecked, so the query must yield a value, as a COUNT does.
    return read([&](db::Session& s) { return *s.scalar<long long>(sql); });
}

}  // namespace darsova::testing
