#include "darsova/ui/modules/assessments/evaluation_dialog.h"

#include <QFormLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "darsova/i18n/translation.h"
#include "darsova/services/assessments/evaluations.h"
#include "darsova/services/assessments/reads.h"
#include "darsova/ui/components/date_fields.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/assessments/choice_items.h"

namespace darsova::ui::assessments {

namespace {

using Id = std::int64_t;
namespace assess_reads = services::assessments::reads;

// A spin box over [low, high], widened to reach the stored value so that showing it never changes it.
QDoubleSpinBox* value_box(double low, double high, double step, double value, const char* name) {
    auto* box = components::named(new QDoubleSpinBox, name);
    box->setRange(std::min(low, value), std::max(high, value));
    box->setDecimals(2);
    box->setSingleStep(step);
    box->setLocale(QLocale::c());  // a point in both languages, as the lists show these values
    box->setValue(value);
    return box;
}

QString two_decimals(double v) {
    return QString::number(v, 'f', 2);
}

}  // namespace

EvaluationDialog::EvaluationDialog(components::AppContext& ctx_, std::optional<Id> group_id,
                                   std::optional<Id> evaluation_id_, QWidget* parent)
    : QDialog(parent), ctx(ctx_), evaluation_id(evaluation_id_) {
    setWindowTitle(i18n::tr(evaluation_id ? "assessments.edit" : "assessments.new"));
    components::fit_dialog(this, 420);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    group = components::named(new QComboBox, "groupe");
    group->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    const bool editing = evaluation_id.has_value();
    // An edit that could not read its evaluation has nothing to save over: the failure is shown.
    const auto read = components::query(
        [&](db::Session& s) { return assess_reads::evaluation_form(s, evaluation_id, ctx.year_id); },
        editing ? static_cast<QWidget*>(this) : nullptr);
    const models::Evaluation* ev = read && read->evaluation ? &*read->evaluation : nullptr;

    std::vector<components::ComboItem> items;
    if (read && read->stored_group)
        items.push_back(
            {components::not_offered_text(read->stored_group->label), id_data(read->stored_group->id)});
    if (read)
        for (auto& item : choice_items(read->groups)) items.push_back(std::move(item));
    components::fill_combo(group, items, std::nullopt,
                           ev         ? id_data(ev->groupe_id)
                           : group_id ? id_data(*group_id)
                                      : QVariant());
    // An evaluation stays in its group: shown, not chosen.
    group->setEnabled(!editing);
    if (ev) stored_group_ = ev->groupe_id;

    title = components::named(new QLineEdit(ev ? ev->titre : QString()), "titre");
    day = components::named(
        components::popup_date(components::qdate(ev ? std::optional(ev->date_evaluation) : std::nullopt)),
        "date_evaluation");
    max = value_box(1, 1000, 1, ev ? ev->note_maximale.to_double() : 20, "note_maximale");
    coef = value_box(0.25, 100, 0.5, ev ? ev->coefficient.to_double() : 1, "coefficient");

    form->addRow(components::required_label(i18n::tr("groups.name")), group);
    form->addRow(components::required_label(i18n::tr("assessments.title_col")), title);
    form->addRow(i18n::tr("common.date"), day);
    form->addRow(i18n::tr("assessments.max_score"), max);
    form->addRow(i18n::tr("assessments.coefficient"), coef);
    layout->addLayout(form);
    if (ev) state.loaded(this);
    save_button = components::own_name(state.save_bar(this, layout, [this] { save(); }), "evaluation_save");
    if (editing && !ev) state.read_failed();
}

void EvaluationDialog::save() {
    // An edit sends the evaluation's own group, whatever the list offers.
    const QVariant chosen = group->currentData();
    const Id group_id = stored_group_ ? *stored_group_ : (chosen.isValid() ? chosen.toLongLong() : 0);
    const QDate d = day->date();
    namespace assess = services::assessments;
    // Refused or failed: already shown, everything stays as typed.
    if (evaluation_id) {
        // An edit sends what the user changed: a stored maximum or coefficient finer than the
        // fields show stays as stored.
        assess::EvaluationChange change;
        change.titre = state.given(title, title->text());
        change.date = state.given(day, d);
        change.note_max = state.given(max, i18n::Value(two_decimals(max->value())));
        change.coefficient = state.given(coef, i18n::Value(two_decimals(coef->value())));
        const Id id = *evaluation_id;
        state.commit(
            this, [&](db::Session& s) { return assess::update_evaluation(s, ctx.actor, id, change).id; },
            evaluation_id);
        return;
    }
    state.commit(
        this,
        [&](db::Session& s) {
            return assess::save_evaluation(s, ctx.actor, group_id, title->text(), d,
                                           two_decimals(max->value()), two_decimals(coef->value()))
                .id;
        },
        evaluation_id);
}

}  // namespace darsova::ui::assessments
