/*
 * Classifies pay months and turns the details of a teacher's pay calculation into JSON and back.
 * pay_period_status holds the payment rule that teacher and staff months share. to_json writes
 * amounts as decimal text, and from_json reads them through the helpers, which throw on a required
 * figure that is missing or unreadable.
 */
#include "darsova/database/models/teacher_payroll.h"

#include <stdexcept>
#include <string>

#include "darsova/database/stored_codes.h"
#include "darsova/foundation/json.h"

namespace darsova::models {
namespace {

// A null counts as missing: both give the fallback, or throw when there is none. Text that does
// not parse throws even with a fallback.
Decimal read_number(const Json& j, const char* key, const std::optional<Decimal>& fallback = std::nullopt) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) {
        if (fallback) return *fallback;
        throw std::runtime_error(std::string("pay snapshot without \"") + key + "\"");
    }
    // A string is taken as it is, because dump() would put quotes around it; a number is parsed
    // from its JSON text.
    const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
    if (auto d = Decimal::parse(text)) return *d;
    throw std::runtime_error(std::string("pay snapshot with an unreadable \"") + key + "\": " + text);
}

// An amount of a snapshot, written to the cent: as it was computed.
Money read_amount(const Json& j, const char* key, const std::optional<Decimal>& fallback = std::nullopt) {
    return Money::of(read_number(j, key, fallback));
}

// Never throws: a missing key, a null, the text "90" and 90.0 all give nullopt.
std::optional<std::int64_t> read_integer(const Json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<std::int64_t>();
}

}  // namespace

QString pay_period_status(const std::optional<Money>& due, const Total& advances, const Total& paid,
                          bool closed) {
    // The order decides: a closed month reports CLOTUREE even if it was never computed or paid.
    if (closed) return status::CLOTUREE;
    if (!due) return status::NON_CALCULEE;
    // Due 3000, advances 1000 and paid 2000 leave 0, hence PAYE; with only 500 paid it is PARTIEL.
    // A due of 0 never counts as PAYE, and with nothing charged or paid it ends as NON_PAYE.
    if (due->sign() > 0 && (Total(*due) - advances - paid).sign() <= 0) return status::PAYE;
    if ((advances + paid).sign() > 0) return status::PARTIEL;
    return status::NON_PAYE;
}

Total PeriodeRemunerationEnseignant::reste(const std::optional<Money>& montant_calcule, const Total& avances,
                                           const Total& paye) const {
    return Total(montant_calcule.value_or(Money())) - avances - paye;
}

QString PeriodeRemunerationEnseignant::statut_paiement(const std::optional<Money>& montant_calcule,
                                                       const Total& avances, const Total& paye) const {
    return pay_period_status(montant_calcule, avances, paye, statut == status::CLOTUREE);
}

QString SnapshotCalculEnseignant::to_json() const {
    Json j = Json::object();
    j["mode"] = mode.toStdString();
    j["convention_id"] = convention_id;
    if (mode == pay_mode::POURCENTAGE) {
        // Half-even rounding to two decimals: 12.345 becomes 12.34.
        j["taux"] = taux.value_or(Decimal(0)).quantize(2, Rounding::HalfEven).to_string();
    } else if (mode == pay_mode::HEURE) {
        j["tarif_horaire"] = tarif_horaire.value_or(Money()).to_string();
        j["minutes"] = minutes.value_or(0);
    } else if (mode == pay_mode::MENSUEL) {
        j["salaire_id"] = salaire_id.value_or(0);
        j["salaire"] = salaire.value_or(Money()).to_string();
        j["nature"] = nature.value_or(QString()).toStdString();
    }
    j["montant_mode"] = montant_mode.to_string();
    j["primes"] = primes.to_string();
    j["indemnites"] = indemnites.to_string();
    j["retenues"] = retenues.to_string();
    return json_line_q(j);
}

SnapshotCalculEnseignant SnapshotCalculEnseignant::from_json(const QString& text) {
    // With exceptions off, malformed text gives a discarded value, which is not an object, so the
    // next line rejects it too.
    const Json j = Json::parse(text.toStdString(), nullptr, false);
    if (!j.is_object()) throw std::runtime_error("pay snapshot is not a JSON object");
    SnapshotCalculEnseignant s;
    if (const auto it = j.find("mode"); it != j.end() && it->is_string())
        s.mode = QString::fromStdString(it->get<std::string>());
    s.convention_id = read_integer(j, "convention_id").value_or(0);
    if (const auto it = j.find("taux"); it != j.end() && it->is_string() && !it->get<std::string>().empty())
        s.taux = read_number(j, "taux");
    if (j.contains("tarif_horaire")) s.tarif_horaire = read_amount(j, "tarif_horaire");
    s.minutes = read_integer(j, "minutes");
    s.salaire_id = read_integer(j, "salaire_id");
    // Filled with 0 when the key is absent, so a present `salaire` does not show that the mode was
    // MENSUEL.
    s.salaire = read_amount(j, "salaire", Decimal(0));
    if (const auto it = j.find("nature"); it != j.end() && it->is_string())
        s.nature = QString::fromStdString(it->get<std::string>());
    // These four have no fallback, matching to_json, which writes them in every mode.
    s.montant_mode = read_amount(j, "montant_mode");
    s.primes = read_amount(j, "primes");
    s.indemnites = read_amount(j, "indemnites");
    s.retenues = read_amount(j, "retenues");
    return s;
}

}  // namespace darsova::models
