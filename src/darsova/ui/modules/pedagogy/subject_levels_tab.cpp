/*
 * Edits the offer of one level as a single grid. The combo picks the level, load() rebuilds all
 * the rows from the stored pairings, and save() reads the rows back and sends them in one service
 * call. Unsaved edits live only in the table's items and cell widgets, so every reload drops them.
 * load() also decides whether Save is enabled, and save() relies on the columns and widget types
 * that load() sets up, so the two must change together.
 */
#include "darsova/ui/modules/pedagogy/subject_levels_tab.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <set>

#include "darsova/database/models/pedagogy.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/pedagogy/group_reads.h"
#include "darsova/services/pedagogy/structure.h"
#include "darsova/services/pedagogy/structure_reads.h"
#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::pedagogy {

namespace {

using Id = std::int64_t;
namespace ped = services::pedagogy;
namespace ped_reads = services::pedagogy::reads;

// Proposed for a subject that has no pairing with the level yet.
constexpr int DEFAULT_CAPACITY = 20;
// The usual top of the capacity field; a larger stored value raises it for its row.
constexpr int CAPACITY_LIMIT = 500;

}  // namespace

// Only builds the widgets: the combo and the grid stay empty until refresh() reads the levels.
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
    // load() and save() address these columns by number: 0 the subject with its tick, 1 the
    // abbreviation, 2 the fee, 3 the capacity.
    table->setHorizontalHeaderLabels({i18n::tr("groups.subject"), i18n::tr("pedagogy.abbreviation"),
                                      i18n::tr("groups.fee"), i18n::tr("pedagogy.default_capacity")});
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->verticalHeader()->setVisible(false);
    layout->addWidget(table, 1);

    btn_save = components::primary_button(i18n::tr("common.save"));
    components::allow(btn_save, ctx.actor.can(perm::PEDAGOGIE_GERER));
    layout->addWidget(btn_save, 0, Qt::AlignRight);

    // Connected once the table and the button exist, since load() uses both.
    connect(level, &QComboBox::currentIndexChanged, this,
            [this] { components::guarded(this, [this] { load(); }); });
    connect(btn_save, &QPushButton::clicked, this, [this] { components::guarded(this, [this] { save(); }); });
}

// When the levels cannot be read the combo keeps its former entries. The grid is loaded in either
// case, by a direct call, so it is read again even if the chosen level stays the same.
void SubjectLevelsTab::refresh() {
    const auto levels =
        components::query([](db::Session& s) { return services::pedagogy::reads::active_levels(s); });
    if (levels) {
        std::vector<components::ComboItem> items;
        for (const auto& l : *levels)
            items.push_back({l.label, QVariant::fromValue(static_cast<qlonglong>(l.id))});
        components::fill_combo(level, items);
    }
    load();
}

void SubjectLevelsTab::load() {
    const QVariant chosen = level->currentData();
    // Save sends the whole grid: after a failed read it is disabled, so that it never sends an
    // empty offer for the level (without a level it has nothing to send).
    const bool may_save = ctx.actor.can(perm::PEDAGOGIE_GERER);
    // Emptied before anything can return early, so the rows of the previous level never stay under
    // another one.
    table->setRowCount(0);
    // Set at each load, because an earlier failed read may have left the button disabled.
    components::allow(btn_save, may_save);
    if (!chosen.isValid()) return;
    const Id level_id = chosen.toLongLong();
    const auto read =
        components::query([level_id](db::Session& s) { return ped_reads::level_grid(s, level_id); }, this);
    if (!read) {
        btn_save->setEnabled(false);
        return;
    }
    const std::vector<ped_reads::GridRow>& rows = *read;
    table->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const ped_reads::GridRow& r = rows[static_cast<std::size_t>(i)];
        auto* subject = new QTableWidgetItem(r.label);
        // Without the editable flag the name cannot be typed over; the tick is the only thing to
        // change in this cell.
        subject->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // There are three cases: an active pairing is ticked; an inactive one is not, yet its
        // stored fee and capacity are shown; a subject without a pairing is not ticked and starts
        // with a zero fee and the default capacity.
        subject->setCheckState(r.pairing && r.pairing->actif ? Qt::Checked : Qt::Unchecked);
        // save() identifies the subject by this id, not by its row number or label.
        subject->setData(Qt::UserRole, QVariant::fromValue(static_cast<qlonglong>(r.subject_id)));
        table->setItem(i, 0, subject);
        auto* abbreviation = new QTableWidgetItem(r.abbreviation);
        abbreviation->setFlags(Qt::ItemIsEnabled);
        table->setItem(i, 1, abbreviation);
        // The fee field spans the whole amount column and the capacity field reaches the stored
        // value: what is stored is shown as it is and saved unchanged unless the user edits it.
        auto* fee = new components::AmountField;
        fee->set_amount(r.pairing ? r.pairing->tarif_mensuel : Money());
        table->setCellWidget(i, 2, fee);
        auto* capacity = new QSpinBox;
        const long long stored = r.pairing ? r.pairing->capacite_defaut : DEFAULT_CAPACITY;
        // A stored 30 gives the range 1 to 500; a stored 800 gives 1 to 800, so the field does not
        // cut it to 500. The outer clamp keeps the limit within an int before the cast.
        capacity->setRange(
            1, static_cast<int>(std::clamp<long long>(std::max<long long>(stored, CAPACITY_LIMIT), 1,
                                                      std::numeric_limits<int>::max())));
        capacity->setValue(static_cast<int>(std::clamp<long long>(stored, 1, capacity->maximum())));
        table->setCellWidget(i, 3, capacity);
    }
    // Each column beside the subjects as wide as its title and its fields, which sit inside the
    // items' padding: neither cut.
    QHeaderView* header = table->horizontalHeader();
    const int inset = components::cell_widget_inset(table);
    // Column 0 is left out because it stretches over the remaining width. Example: a title 90 wide
    // with a widest field of 110 and an inset of 8 gives 118. The abbreviations have no cell
    // widget and keep the width of their texts.
    for (int c = 1; c < table->columnCount(); ++c) {
        table->resizeColumnToContents(c);  // the title and the texts
        int width = header->sectionSize(c);
        for (int i = 0; i < table->rowCount(); ++i)
            if (const QWidget* field = table->cellWidget(i, c))
                width = std::max(width, field->sizeHint().width() + inset);
        header->resizeSection(c, width);
    }
}

void SubjectLevelsTab::save() {
    const QVariant chosen = level->currentData();
    if (!chosen.isValid()) return;
    const Id level_id = chosen.toLongLong();
    std::vector<ped::SubjectLevelEntry> entries;
    // The subjects shown; the pairings of the others (retired subjects) are kept as they are.
    std::set<Id> shown;
    for (int i = 0; i < table->rowCount(); ++i) {
        const QTableWidgetItem* subject = table->item(i, 0);
        if (!subject) continue;
        // Recorded before the tick is tested, so the service can tell an unticked subject from one
        // that is not in the grid. With subject 4 ticked and 7 not, shown is {4, 7} and entries
        // holds only 4.
        shown.insert(subject->data(Qt::UserRole).toLongLong());
        if (subject->checkState() != Qt::Checked) continue;
        ped::SubjectLevelEntry entry;
        entry.matiere_id = subject->data(Qt::UserRole).toLongLong();
        // The static casts check nothing: they hold because load() puts an AmountField in column 2
        // and a QSpinBox in column 3 of every row.
        entry.fee = static_cast<components::AmountField*>(table->cellWidget(i, 2))->money();
        entry.capacity = static_cast<QSpinBox*>(table->cellWidget(i, 3))->value();
        entries.push_back(std::move(entry));
    }
    // The function captures local variables by reference, so it must have run by the time save()
    // returns.
    const auto done = components::run_service(
        this, [&](db::Session& s) { ped::set_shown_subject_levels(s, ctx.actor, level_id, shown, entries); },
        QStringLiteral("common.saved"));
    // Announced only after a successful write; otherwise the grid is left with what the user
    // entered.
    if (done) ctx.changed(this);
}

}  // namespace darsova::ui::pedagogy
