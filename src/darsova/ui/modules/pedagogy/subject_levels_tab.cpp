#include "darsova/ui/modules/pedagogy/subject_levels_tab.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <map>

#include "darsova/database/base.h"
#include "darsova/database/models/pedagogy.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/pedagogy_service.h"
#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::pedagogy {

namespace {

using Id = std::int64_t;
namespace ps = services::pedagogy_service;

constexpr int DEFAULT_CAPACITY = 20;
constexpr int CAPACITY_LIMIT = 500;

struct GridRow {
    Id subject_id = 0;
    QString label;
    QString abbreviation;
    std::optional<models::MatiereNiveau> pairing;
};

}  // namespace

SubjectLevelsTab::SubjectLevelsTab(components::AppContext& ctx_, QWidget* parent)
    : QWidget(parent), ctx(ctx_) {
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(i18n::tr("registrations.level")));
    level = new QComboBox;
    level->setObjectName(QStringLiteral("subject_levels_level"));
    row->addWidget(level, 1);
    layout->addLayout(row);

    auto* hint = new QLabel(i18n::tr("pedagogy.subject_levels_hint"));
    hint->setObjectName(QStringLiteral("Info"));
    hint->setWordWrap(true);
    layout->addWidget(hint);

    table = new QTableWidget(0, 4);
    table->setObjectName(QStringLiteral("subject_levels_table"));
    table->setHorizontalHeaderLabels({i18n::tr("groups.subject"), i18n::tr("pedagogy.abbreviation"),
                                      i18n::tr("groups.fee"), i18n::tr("pedagogy.default_capacity")});
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->verticalHeader()->setVisible(false);
    layout->addWidget(table, 1);

    btn_save = components::primary_button(i18n::tr("common.save"));
    btn_save->setEnabled(ctx.actor.can(QStringLiteral("pedagogie.gerer")));
    layout->addWidget(btn_save, 0, Qt::AlignRight);

    connect(level, &QComboBox::currentIndexChanged, this,
            [this] { components::guarded(this, [this] { load(); }); });
    connect(btn_save, &QPushButton::clicked, this, [this] { components::guarded(this, [this] { save(); }); });
    refresh();
}

void SubjectLevelsTab::refresh() {
    const auto items = components::query([](db::Session& s) {
        std::vector<components::ComboItem> out;
        for (const auto& n : db::select<models::Niveau>(s, "WHERE actif = 1 ORDER BY ordre"))
            out.push_back({n.code + QStringLiteral(" \u2014 ") + i18n::label(n.libelle_fr, n.libelle_ar),
                           QVariant::fromValue(static_cast<qlonglong>(n.id))});
        return out;
    });
    components::fill_combo(level, items.value_or(std::vector<components::ComboItem>{}));
    load();
}

void SubjectLevelsTab::load() {
    const QVariant chosen = level->currentData();
    if (!chosen.isValid()) {
        table->setRowCount(0);
        return;
    }
    const Id level_id = chosen.toLongLong();
    const auto read = components::query(
        [level_id](db::Session& s) {
            std::map<Id, models::MatiereNiveau> pairings;
            for (auto& p : db::select<models::MatiereNiveau>(s, "WHERE niveau_id = ?", level_id))
                pairings[p.matiere_id] = p;
            std::vector<GridRow> out;
            for (const auto& m : db::select<models::Matiere>(s, "WHERE actif = 1 ORDER BY libelle_fr")) {
                GridRow r{m.id, i18n::label(m.libelle_fr, m.libelle_ar), m.abreviation, std::nullopt};
                if (auto it = pairings.find(m.id); it != pairings.end()) r.pairing = it->second;
                out.push_back(std::move(r));
            }
            return out;
        },
        this);
    const std::vector<GridRow> rows = read.value_or(std::vector<GridRow>{});
    table->setRowCount(0);
    table->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const GridRow& r = rows[static_cast<std::size_t>(i)];
        auto* subject = new QTableWidgetItem(r.label);
        subject->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        subject->setCheckState(r.pairing && r.pairing->actif ? Qt::Checked : Qt::Unchecked);
        subject->setData(Qt::UserRole, QVariant::fromValue(static_cast<qlonglong>(r.subject_id)));
        table->setItem(i, 0, subject);
        auto* abbreviation = new QTableWidgetItem(r.abbreviation);
        abbreviation->setFlags(Qt::ItemIsEnabled);
        table->setItem(i, 1, abbreviation);
        // The fee field spans the whole amount column and the capacity field reaches the stored
        // value: what is stored is shown as it is and saved unchanged unless the user edits it.
        auto* fee = new components::AmountField;
        fee->set_amount(r.pairing ? r.pairing->tarif_mensuel : Decimal(0));
        table->setCellWidget(i, 2, fee);
        auto* capacity = new QSpinBox;
        const long long stored = r.pairing ? r.pairing->capacite_defaut : DEFAULT_CAPACITY;
        capacity->setRange(
            1, static_cast<int>(std::clamp<long long>(std::max<long long>(stored, CAPACITY_LIMIT), 1,
                                                      std::numeric_limits<int>::max())));
        capacity->setValue(static_cast<int>(std::clamp<long long>(stored, 1, capacity->maximum())));
        table->setCellWidget(i, 3, capacity);
    }
}

void SubjectLevelsTab::save() {
    const QVariant chosen = level->currentData();
    if (!chosen.isValid()) return;
    const Id level_id = chosen.toLongLong();
    std::vector<ps::SubjectLevelEntry> entries;
    for (int i = 0; i < table->rowCount(); ++i) {
        const QTableWidgetItem* subject = table->item(i, 0);
        if (!subject || subject->checkState() != Qt::Checked) continue;
        ps::SubjectLevelEntry entry;
        entry.matiere_id = subject->data(Qt::UserRole).toLongLong();
        entry.fee = static_cast<components::AmountField*>(table->cellWidget(i, 2))->amount();
        entry.capacity = static_cast<QSpinBox*>(table->cellWidget(i, 3))->value();
        entries.push_back(std::move(entry));
    }
    const auto done = components::run_service(
        this, [&](db::Session& s) { ps::set_subject_levels(s, ctx.actor, level_id, entries); },
        QStringLiteral("common.saved"));
    if (done) load();
}

}  // namespace darsova::ui::pedagogy
