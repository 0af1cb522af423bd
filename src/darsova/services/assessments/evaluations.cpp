/*
 * Stores evaluations and their scores, journals each change and lists evaluations. The writing
 * functions demand the permission in kManage before they read anything; the listing demands none.
 * An edit goes through update_evaluation, which fills the unchanged fields from the stored row,
 * into save_evaluation, the one place where an evaluation's fields are checked and written.
 * save_scores then relies on what was stored there: the group and date decide who may be scored,
 * the maximum bounds each score. Typed numbers pass through decimal_of on both paths.
 */
#include "darsova/services/assessments/evaluations.h"

#include <map>
#include <set>

#include "darsova/database/base.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/services/attendance/counted_enrolments.h"
#include "darsova/services/common.h"
#include "darsova/services/security/audit_journal.h"

namespace darsova::services::assessments {

using security::audit;

namespace {

const QString kManage = perm::EVALUATIONS_GERER;

// Zero counts as no identifier, like an empty optional, so a caller may pass either.
bool given(const std::optional<Id>& id) {
    return id && *id != 0;
}

// Only none and the empty text are blank. A text of spaces is not: it goes on to decimal_of, which
// refuses it.
bool is_blank_score(const i18n::Value& raw) {
    return raw.is_none() || (raw.is_text() && raw.text().isEmpty());
}

}  // namespace

Decimal decimal_of(const i18n::Value& v) {
    std::optional<Decimal> parsed;
    // A comma is always the decimal mark, never a thousands separator: "1,234" reads as 1.234.
    if (!v.is_none()) parsed = Decimal::parse(v.text().replace(QLatin1Char(','), QLatin1Char('.')));
    // Beyond what a score column holds, no rounding to the hundredth is meaningful: refused alike.
    if (!parsed || parsed->abs() > common::MAX_AMOUNT)
        throw BusinessError(QStringLiteral("errors.invalid_score"), {{QStringLiteral("value"), v}});
    return *parsed;
}

models::Evaluation save_evaluation(db::Session& s, const Actor& actor, Id group_id, const QString& titre,
                                   const QDate& eval_date, const i18n::Value& note_max,
                                   const i18n::Value& coefficient, std::optional<Id> evaluation_id) {
    actor.require(kManage);
    // The named group must exist even for an edit, although the edit then keeps the evaluation's
    // own group.
    const auto group = db::find<models::GroupeScolaire>(s, group_id);
    if (!group) throw NotFound(QStringLiteral("GROUPES_SCOLAIRES"), group_id);
    const Decimal nm = decimal_of(note_max);
    const Decimal coef = decimal_of(coefficient);
    // weighted_average divides by the maximum and by the sum of the coefficients, so neither may
    // be zero or negative.
    if (nm <= Decimal(0) || coef <= Decimal(0))
        throw BusinessError(QStringLiteral("errors.score_max_positive"));

    const bool editing = given(evaluation_id);
    models::Evaluation ev;
    if (editing) {
        auto stored = db::find<models::Evaluation>(s, *evaluation_id);
        if (!stored) throw NotFound(QStringLiteral("EVALUATIONS"), *evaluation_id);
        ev = std::move(*stored);
        // The best score entered, none while nobody is graded. With a best score of 15.5, a new
        // maximum of 15 is refused and 15.5 is accepted. Without this check, stored scores could
        // exceed their own scale.
        std::optional<Decimal> top;
        for (const auto& n :
             db::select<models::Note>(s, "WHERE evaluation_id = ? AND note IS NOT NULL", ev.id))
            if (!top || *n.note > *top) top = n.note;
        if (top && nm < *top)
            throw BusinessError(QStringLiteral("errors.score_max_below_notes"),
                                {{QStringLiteral("top"), *top}});
    } else {
        // Group and subject are set at creation only; the subject is taken from the group, not
        // from the caller.
        ev.groupe_id = group_id;
        ev.matiere_id = group->matiere_id;
    }
    // The last refusals: date and title are checked before ev is changed or written.
    common::require_date(eval_date);
    const QString title = common::require_text(titre, QStringLiteral("titre"));

    ev.titre = title;
    ev.date_evaluation = eval_date;
    ev.note_maximale = nm;
    ev.coefficient = coef;
    if (editing)
        db::update(s, ev);
    else
        db::insert(s, ev);
    // The evaluation's own group, whatever group the caller named: an edit never moves it.
    const QString group_name = ev.groupe_id == group->id
                                   ? group->nom_affiche
                                   : db::get<models::GroupeScolaire>(s, ev.groupe_id).nom_affiche;
    // Journalled after the write, because a new evaluation has no identifier to record before its
    // insert.
    audit(s, actor, editing ? QStringLiteral("MODIFICATION") : QStringLiteral("CREATION"),
          QStringLiteral("EVALUATIONS"), ev.id, Json{{"groupe", group_name}, {"titre", ev.titre}});
    return ev;
}

models::Evaluation update_evaluation(db::Session& s, const Actor& actor, Id evaluation_id,
                                     const EvaluationChange& changed) {
    actor.require(kManage);
    const auto stored = db::find<models::Evaluation>(s, evaluation_id);
    if (!stored) throw NotFound(QStringLiteral("EVALUATIONS"), evaluation_id);
    // Stored values take the place of the missing ones and go through the same checks as typed
    // ones. The NotFound above matters here: an identifier of 0 handed on would make
    // save_evaluation create an evaluation instead.
    return save_evaluation(s, actor, stored->groupe_id, changed.titre.value_or(stored->titre),
                           changed.date.value_or(stored->date_evaluation),
                           changed.note_max.value_or(i18n::Value(stored->note_maximale)),
                           changed.coefficient.value_or(i18n::Value(stored->coefficient)), evaluation_id);
}

int save_scores(db::Session& s, const Actor& actor, Id evaluation_id, const Scores& scores) {
    actor.require(kManage);
    const auto ev = db::find<models::Evaluation>(s, evaluation_id);
    if (!ev) throw NotFound(QStringLiteral("EVALUATIONS"), evaluation_id);

    // Enrolment identifiers accepted for this evaluation, taken at its own date and not today's: a
    // student enrolled only before or after that day is refused.
    std::set<Id> allowed;
    for (const auto& row : attendance::detail::enrolments_on(s, ev->groupe_id, ev->date_evaluation))
        allowed.insert(row.enrolment.id);
    // The score rows already stored, by enrolment, read once so that the loop needs no query per
    // student.
    std::map<Id, models::Note> existing;
    for (auto& n : db::select<models::Note>(s, "WHERE evaluation_id = ?", evaluation_id))
        existing.emplace(n.inscription_groupe_id, std::move(n));

    int changed = 0;
    for (const auto& [ig_id, raw] : scores) {
        if (!allowed.count(ig_id)) throw BusinessError(QStringLiteral("errors.student_not_in_group"));
        std::optional<Decimal> value;
        // Rounded before the range check, so the value tested is the one stored: with a maximum of
        // 20, 20.004 becomes 20.00 and is accepted, while 20.01 is refused.
        if (!is_blank_score(raw)) value = decimal_of(raw).quantize(2);
        if (value && (*value < Decimal(0) || *value > ev->note_maximale))
            throw BusinessError(QStringLiteral("errors.score_out_of_range"),
                                {{QStringLiteral("max"), ev->note_maximale}});

        const auto it = existing.find(ig_id);
        // A first entry creates the row even when the score is blank, and counts as a change. It
        // gets no journal line of its own, only its share of the total below. Keeping it in the
        // map makes a second line for the same enrolment an update, not a second insert.
        if (it == existing.end()) {
            models::Note n;
            n.evaluation_id = evaluation_id;
            n.inscription_groupe_id = ig_id;
            n.note = value;
            db::insert(s, n);
            existing.emplace(ig_id, std::move(n));
            ++changed;
            continue;
        }
        models::Note& n = it->second;
        // Two blanks are equal as well, so entering the same sheet again writes no row and returns
        // 0.
        if (n.note == value) continue;  // numeric equality: 15.5 equals 15.50
        // Must come before the assignment: n.note still holds the old score that "avant" records.
        audit(s, actor, QStringLiteral("MODIFICATION_NOTE"), QStringLiteral("NOTES"), n.id,
              Json{{"avant", n.note}, {"apres", value}});
        n.note = value;
        db::update(s, n);
        ++changed;
    }
    // One summary line per call, written even when nothing changed.
    audit(s, actor, QStringLiteral("SAISIE_NOTES"), QStringLiteral("EVALUATIONS"), evaluation_id,
          Json{{"lignes", changed}});
    return changed;
}

std::vector<models::Evaluation> list_evaluations(db::Session& s, std::optional<Id> group_id,
                                                 std::optional<Id> annee_id) {
    // A condition that is always true lets each filter be added with AND, whichever of them are
    // present. Each one pushes its argument as it adds its placeholder, which keeps the two in the
    // same order.
    std::string where = "WHERE 1 = 1";
    std::vector<db::SqlValue> args;
    if (given(group_id)) {
        where += " AND groupe_id = ?";
        args.push_back(db::to_sql(*group_id));
    }
    // An evaluation carries no year of its own here; the year is that of its group.
    if (given(annee_id)) {
        where += " AND groupe_id IN (SELECT id FROM \"GROUPES_SCOLAIRES\" WHERE annee_id = ?)";
        args.push_back(db::to_sql(*annee_id));
    }
    return db::select_bound<models::Evaluation>(s, where + " ORDER BY date_evaluation DESC", args);
}

}  // namespace darsova::services::assessments
