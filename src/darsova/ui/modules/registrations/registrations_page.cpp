#include "darsova/ui/modules/registrations/registrations_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <map>

#include "darsova/database/base.h"
#include "darsova/database/models.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/registration_service.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/cell_texts.h"
#include "darsova/ui/components/flow_layout.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/registrations/registration_wizard.h"
#include "darsova/ui/modules/students/student_file.h"

namespace darsova::ui::registrations {

namespace {

using Id = std::int64_t;

QStringList headers() {
    QStringList out;
    for (const char* k : {"students.code", "students.last_name", "students.first_name", "registrations.level",
                          "common.date", "wizard.groups_col", "common.status"})
        out << i18n::tr(k);
    return out;
}

QVariant id_data(Id id) {
    return QVariant::fromValue<qlonglong>(id);
}

}  // namespace

RegistrationsPage::RegistrationsPage(components::AppContext& context, QWidget* parent)
    : QWidget(parent), ctx(context) {
    setObjectName(QStringLiteral("Page"));
    const bool can_create = ctx.actor.can(QStringLiteral("inscriptions.creer"));
    auto* layout = new QVBoxLayout(this);
    btn_new = components::primary_button(i18n::tr("wizard.title"));
    btn_new->setEnabled(can_create);
    layout->addWidget(components::page_header(i18n::tr("nav.registrations"), {btn_new}));

    year = new QComboBox;
    year->setObjectName(QStringLiteral("registrations_year"));
    level = new QComboBox;
    level->setObjectName(QStringLiteral("registrations_level"));
    struct Lists {
        std::vector<components::ComboItem> years, levels;
    };
    // Only logged when it fails: the filters then stay empty and so does the list.
    const auto lists = components::query([](db::Session& s) {
        Lists l;
        for (const auto& y : db::select<models::AnneeScolaire>(s, "ORDER BY date_debut DESC, id DESC"))
            l.years.push_back({y.libelle, id_data(y.id)});
        for (const auto& n : db::select<models::Niveau>(s, "ORDER BY ordre, id"))
            l.levels.push_back({n.code, id_data(n.id)});
        return l;
    });
    components::fill_combo(year, lists ? lists->years : std::vector<components::ComboItem>{}, std::nullopt,
                           ctx.year_id ? id_data(*ctx.year_id) : QVariant());
    components::fill_combo(level, lists ? lists->levels : std::vector<components::ComboItem>{},
                           i18n::tr("groups.all_levels"));
    auto* filters = new QHBoxLayout;
    filters->addWidget(year);
    filters->addWidget(level);
    filters->addStretch(1);
    layout->addLayout(filters);

    table = new components::DataTable(headers());
    table->setObjectName(QStringLiteral("registrations_table"));
    layout->addWidget(table, 1);

    btn_add_subjects = new QPushButton(i18n::tr("wizard.add_subjects"));
    btn_add_subjects->setObjectName(QStringLiteral("registrations_add_subjects"));
    btn_add_subjects->setEnabled(can_create);
    btn_open = new QPushButton(i18n::tr("students.open_file"));
    btn_open->setObjectName(QStringLiteral("registrations_open"));
    auto* actions = new QWidget;
    auto* flow = new components::FlowLayout(actions);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(btn_add_subjects);
    flow->addWidget(btn_open);
    layout->addWidget(actions);

    const auto reload = [this] { components::guarded(this, [this] { refresh(); }); };
    connect(year, &QComboBox::currentIndexChanged, this, reload);
    connect(level, &QComboBox::currentIndexChanged, this, reload);
    connect(btn_new, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { new_registration(); }); });
    connect(btn_add_subjects, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { add_subjects(); }); });
    connect(btn_open, &QPushButton::clicked, this,
            [this] { components::guarded(this, [this] { open_student(); }); });
    connect(table->view, &QAbstractItemView::doubleClicked, this,
            [this] { components::guarded(this, [this] { open_student(); }); });

    refresh();
}

void RegistrationsPage::refresh() {
    const QVariant yid = year->currentData(), nid = level->currentData();
    if (!yid.isValid()) {
        table->set_rows({});
        return;
    }
    const Id annee = yid.toLongLong();
    const auto rows = components::query(
        [&](db::Session& s) {
            components::BusyCursor busy;
            // Four queries whatever the number of registrations: the registrations, their students,
            // the levels and every active enrolment of the year.
            const auto regs =
                nid.isValid() ? db::select<models::InscriptionAnnuelle>(
                                    s, "WHERE annee_id = ? AND niveau_id = ? ORDER BY date_inscription DESC",
                                    annee, nid.toLongLong())
                              : db::select<models::InscriptionAnnuelle>(
                                    s, "WHERE annee_id = ? ORDER BY date_inscription DESC", annee);
            std::map<Id, models::Eleve> students;
            for (auto& e : db::select<models::Eleve>(
                     s, "WHERE id IN (SELECT eleve_id FROM \"INSCRIPTIONS_ANNUELLES\" WHERE annee_id = ?)",
                     annee))
                students.emplace(e.id, std::move(e));
            std::map<Id, QString> levels;
            for (const auto& n : db::select<models::Niveau>(s, "ORDER BY id")) levels.emplace(n.id, n.code);
            const auto groups = services::registration_service::year_active_enrollments(s, annee);

            components::CellTexts statuses;
            const auto status_text = [](const QString& code) {
                return i18n::tr(QStringLiteral("status.") + code);
            };
            std::vector<components::TableRow> out;
            out.reserve(regs.size());
            for (const auto& r : regs) {
                const auto& e = students.at(r.eleve_id);
                QStringList names;
                if (const auto g = groups.find(r.id); g != groups.end())
                    for (const auto& ig : g->second) names << ig.nom_groupe_inscription;
                const auto lv = levels.find(r.niveau_id);
                out.emplace_back(r.eleve_id,
                                 std::vector<i18n::Value>{
                                     e.code, e.nom, e.prenom, lv != levels.end() ? lv->second : QString(),
                                     components::fmt_date(r.date_inscription),
                                     names.join(QStringLiteral(", ")), statuses.text(r.statut, status_text)});
            }
            return out;
        },
        this);
    components::BusyCursor busy;
    table->set_rows(rows.value_or(std::vector<components::TableRow>{}));
}

void RegistrationsPage::new_registration() {
    RegistrationWizard wizard(ctx, std::nullopt, this);
    if (wizard.exec() == QDialog::Accepted) refresh();
}

void RegistrationsPage::add_subjects() {
    const QVariant id = table->selected_id();
    if (!id.isValid()) return;
    RegistrationWizard wizard(ctx, id.toLongLong(), this);
    if (wizard.exec() == QDialog::Accepted) refresh();
}

void RegistrationsPage::open_student() {
    const QVariant id = table->selected_id();
    if (!id.isValid()) return;
    students::StudentFile file(ctx, id.toLongLong(), this);
    file.exec();
    refresh();  // a group enrolment cancelled from the file leaves the list at once
}

}  // namespace darsova::ui::registrations
