#include "darsova/ui/modules/assessments/scores_tab.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "darsova/i18n/bidi.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/pedagogy_reports.h"
#include "darsova/services/assessments/evaluations.h"
#include "darsova/services/assessments/reads.h"
#include "darsova/ui/components/busy_cursor.h"
#include "darsova/ui/components/cell_texts.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/page_documents.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/assessments/assessment_values.h"
#include "darsova/ui/modules/assessments/choice_items.h"
#include "darsova/ui/modules/assessments/evaluation_dialog.h"
#include "darsova/ui/modules/assessments/score_delegate.h"

namespace darsova::ui::assessments {

namespace {

using components::guarded;
using components::named;
using Id = std::int64_t;
namespace assess_reads = services::assessments::reads;
namespace assess = services::assessments;

std::vector<components::TableRow> evaluation_table_rows(
    const std::vector<assess_reads::EvaluationRow>& rows) {
    // A year's thousands of evaluations share a few hundred days and a few scales: each text is
    // made once.
    components::CellTexts cells;
    std::vector<std::pair<Decimal, QString>> values;
    const auto value_text = [&](const Decimal& v) -> QString {
        for (const auto& [seen, text] : values)
            if (seen == v) return text;
        QString text = fmt(v);
        if (values.size() < 32) values.emplace_back(v, text);
        return text;
    };
    std::vector<components::TableRow> out;
    out.reserve(rows.size());
    for (const auto& r : rows)
        out.emplace_back(
            r.id, std::vector<i18n::Value>{cells.date(r.date), r.title + QStringLiteral(" — ") + r.group,
                                           value_text(r.maximum), value_text(r.coefficient)});
    return out;
}

}  // namespace

ScoresTab::ScoresTab(components::AppContext& context, QWidget* parent) : QWidget(parent), ctx(context) {
    // Every widget is made inside its parent: a widget moved under another one is styled again.
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    group = named(new QComboBox(this), "assessments_group");
    btn_new =
        components::own_name(components::primary_button(i18n::tr("assessments.new")), "assessments_new");
    btn_new->setParent(this);
    btn_new->setObjectName(QStringLiteral("Primary"));
    top->addWidget(group, 1);
    top->addWidget(btn_new);
    layout->addLayout(top);

    auto* split = named(new QSplitter(Qt::Horizontal, this), "assessments_split");
    split->setChildrenCollapsible(false);
    auto* left = new QWidget(split);
    auto* left_col = new QVBoxLayout(left);
    left_col->setContentsMargins(0, 0, 0, 0);
    evals =
        named(new components::DataTable(i18n::tr_all({"common.date", "assessments.title_col",
                                                      "assessments.max_score", "assessments.coefficient"}),
                                        left, false),
              "assessments_evaluations");
    btn_edit = named(new QPushButton(i18n::tr("assessments.edit"), left), "assessments_edit");
    left_col->addWidget(evals, 1);
    left_col->addWidget(btn_edit, 0, Qt::AlignLeading);

    auto* right = new QWidget(split);
    auto* right_col = new QVBoxLayout(right);
    right_col->setContentsMargins(0, 0, 0, 0);
    stats = new QLabel(i18n::tr("assessments.select_evaluation"), right);
    stats->setObjectName(QStringLiteral("Info"));
    components::own_name(stats, "assessments_stats");
    stats->setWordWrap(true);
    table = named(new QTableView(right), "assessments_scores");
    model = new ScoreModel(i18n::tr_all({"students.code", "nav.students", "assessments.score_hint"}), table);
    table->setModel(model);
    table->setItemDelegate(new ScoreDelegate(table));
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // The score box sits on the current row; a key typed on it starts entering the score.
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    // Rows as tall as the score box, so that the one open on the current row is drawn whole.
    {
        const std::unique_ptr<QDoubleSpinBox> probe(score_spin(20, std::nullopt, table->viewport()));
        probe->ensurePolished();
        table->verticalHeader()->setDefaultSectionSize(
            std::max(table->verticalHeader()->defaultSectionSize(), probe->sizeHint().height() + 2));
    }
    auto* header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(ScoreModel::COL_NAME, QHeaderView::Stretch);
    connect(table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { guarded(this, [this] { _place_editor(); }); });
    auto* bottom = new QHBoxLayout;
    btn_print = named(new QPushButton(i18n::tr("assessments.print_results"), right), "assessments_print");
    btn_save = components::own_name(components::primary_button(i18n::tr("assessments.save_scores")),
                                    "assessments_save");
    btn_save->setParent(right);
    bottom->addWidget(btn_print);
    bottom->addStretch();
    bottom->addWidget(btn_save);
    right_col->addWidget(stats);
    right_col->addWidget(table, 1);
    right_col->addLayout(bottom);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    // The list opens wide enough for a date, a title with its group and two values; the scores
    // need a code, a name and a mark.
    left->setMinimumWidth(320);
    split->setSizes({640, 460});
    layout->addWidget(split, 1);

    const bool manage = ctx.actor.can(perm::EVALUATIONS_GERER);
    components::allow(btn_new, manage);
    components::allow(btn_edit, manage);
    components::allow(btn_save, manage);
    components::allow(btn_print, ctx.actor.can(perm::DOCUMENTS_VOIR));

    connect(group, &QComboBox::currentIndexChanged, this,
            [this] { guarded(this, [this] { load_evaluations(); }); });
    connect(evals->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!refilling_) guarded(this, [this] { load_scores(); });
    });
    connect(btn_new, &QPushButton::clicked, this, [this] { guarded(this, [this] { create(); }); });
    connect(btn_edit, &QPushButton::clicked, this, [this] { guarded(this, [this] { edit(); }); });
    connect(btn_save, &QPushButton::clicked, this, [this] { guarded(this, [this] { save(); }); });
    connect(btn_print, &QPushButton::clicked, this, [this] { guarded(this, [this] { print_results(); }); });
}

std::optional<Id> ScoresTab::selected() const {
    return id_of(evals->selected_id());
}

QWidget* ScoresTab::editor(int row) const {
    return table->indexWidget(model->index(row, ScoreModel::COL_SCORE));
}

void ScoresTab::refresh() {
    // The frame's reload after this tab's score entry, nothing else committed since the tab was
    // read: those scores are all that changed, the groups and the year's evaluations stand.
    if (const auto written = own_write_.reading();
        written && written == shown_evaluation && selected() == shown_evaluation) {
        load_scores();
        return;
    }
    const auto groups =
        components::query([&](db::Session& s) { return assess_reads::group_choices(s, ctx.year_id); });
    if (!groups) own_write_.read_failed();
    // A failed read leaves the all-groups entry alone: the list then shows every group's evaluations.
    components::fill_combo(group, groups ? choice_items(*groups) : std::vector<components::ComboItem>{},
                           i18n::tr("attendance.all_groups"));
    load_evaluations();
}

void ScoresTab::load_evaluations() {
    const auto chosen = id_of(group->currentData());
    const auto rows = components::query([&](db::Session& s) {
        components::BusyCursor busy;
        return assess_reads::evaluation_rows(s, chosen, ctx.year_id);
    });
    if (!rows) own_write_.read_failed();
    // The rows' own selection change is not followed: the scores are read once, below.
    refilling_ = true;
    evals->set_rows(rows ? evaluation_table_rows(*rows) : std::vector<components::TableRow>{});
    refilling_ = false;
    // One read of the scores whether or not the selection moved.
    load_scores();
}

void ScoresTab::_clear_scores() {
    shown_evaluation.reset();
    editor_row_ = -1;
    model->set_rows({}, 20, false);
}

void ScoresTab::load_scores() {
    const auto id = selected();
    if (!id) {
        _clear_scores();
        stats->setText(i18n::tr("assessments.select_evaluation"));
        return;
    }
    const auto results =
        components::query([&](db::Session& s) { return assess::evaluation_results(s, *id); }, this);
    if (!results) {
        // Shown already; nothing stays on screen that a save could send under this evaluation.
        _clear_scores();
        stats->setText(i18n::tr("assessments.select_evaluation"));
        btn_save->setEnabled(false);
        return;
    }
    const auto& ev = results->evaluation;
    const bool manage = ctx.actor.can(perm::EVALUATIONS_GERER);
    components::allow(btn_save, manage);
    shown_evaluation = *id;
    const int n = static_cast<int>(results->rows.size());
    // A reset closes the score box; rows changed in place keep it open on its row.
    if (model->set_rows(results->rows, ev.note_maximale.to_double(), manage)) editor_row_ = -1;
    stats->setText(i18n::tr("assessments.stats_line",
                            {{QStringLiteral("title"), ev.titre},
                             {QStringLiteral("graded"), i18n::ltr(QString::number(results->graded))},
                             {QStringLiteral("n"), i18n::ltr(QString::number(n))},
                             {QStringLiteral("avg"), i18n::ltr(fmt_or_dash(results->average))},
                             {QStringLiteral("min"), i18n::ltr(fmt_or_dash(results->minimum))},
                             {QStringLiteral("max"), i18n::ltr(fmt_or_dash(results->maximum))},
                             {QStringLiteral("scale"), i18n::ltr(fmt(ev.note_maximale))}}));
}

void ScoresTab::_place_editor() {
    const int current = table->currentIndex().row();
    const int wanted =
        (model->flags(model->index(current, ScoreModel::COL_SCORE)) & Qt::ItemIsEditable) ? current : -1;
    if (wanted == editor_row_) return;
    if (editor_row_ >= 0 && editor_row_ < model->rowCount())
        table->closePersistentEditor(model->index(editor_row_, ScoreModel::COL_SCORE));
    editor_row_ = wanted;
    if (wanted >= 0) table->openPersistentEditor(model->index(wanted, ScoreModel::COL_SCORE));
}

void ScoresTab::save() {
    if (!shown_evaluation || !btn_save->isEnabled()) return;
    const Id evaluation = *shown_evaluation;
    assess::Scores scores;
    scores.reserve(model->rows().size());
    for (const auto& r : model->rows())
        scores.emplace_back(r.inscription_id, r.note ? i18n::Value(fmt(r.note)) : i18n::Value());
    const auto changed = components::run_service(
        this,
        [&](db::Session& s) {
            const int n = assess::save_scores(s, ctx.actor, evaluation, scores);
            own_write_.writing(s, evaluation);
            return n;
        },
        QStringLiteral("assessments.saved"));
    if (changed && *changed > 0) ctx.changed(this);
}

void ScoresTab::print_results() {
    const auto id = selected();
    if (!id) return;
    const Id evaluation = *id;
    // The results as stored: scores not saved yet are not printed.
    components::print_pdf(this, i18n::tr("assessments.print_results"), QStringLiteral("resultats.pdf"),
                          [evaluation, actor = ctx.actor](db::Session& s, const QString& path) {
                              return reports::pedagogy_reports::evaluation_results_pdf(s, evaluation, path,
                                                                                       actor);
                          });
}

void ScoresTab::create() {
    EvaluationDialog dialog(ctx, id_of(group->currentData()), std::nullopt, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // Announced: the frame reads the tab again (a commit of its own, so all of it), then the new
    // evaluation is selected.
    ctx.changed(this);
    if (const auto saved = dialog.saved_evaluation()) evals->select_id(*saved);
}

void ScoresTab::edit() {
    const auto id = selected();
    if (!id) return;
    EvaluationDialog dialog(ctx, std::nullopt, *id, this);
    if (dialog.exec() != QDialog::Accepted) return;
    ctx.changed(this);
    evals->select_id(*id);
}

}  // namespace darsova::ui::assessments
