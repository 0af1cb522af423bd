#include "darsova/database/models/teacher_payroll.h"

#include <stdexcept>
#include <string>

#include "darsova/database/stored_codes.h"
#include "darsova/foundation/json.h"

namespace darsova::models {
namespace {

std::string amount_text(const Decimal& d) {
    return d.quantize(2).to_string();
}

Decimal read_amount(const Json& j, const char* key, const std::optional<Decimal>& fallback = std::nullopt) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) {
        if (fallback) return *fallback;
        throw std::runtime_error(std::string("pay snapshot without \"") + key + "\"");
    }
    const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
    if (auto d = Decimal::parse(text)) return *d;
    throw std::runtime_error(std::string("pay snapshot with an unreadable \"") + key + "\": " + text);
}

std::optional<std::int64_t> read_integer(const Json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<std::int64_t>();
}

}  // namespace

QString pay_period_status(const std::optional<Decimal>& due, const Decimal& advances, const Decimal& paid,
                          bool closed) {
    if (closed) return status::CLOTUREE;
    if (!due) return status::NON_CALCULEE;
    if (*due > Decimal(0) && *due - advances - paid <= Decimal(0)) return status::PAYE;
    if (advances + paid > Decimal(0)) return status::PARTIEL;
    return status::NON_PAYE;
}

Decimal PeriodeRemunerationEnseignant::reste(const std::optional<Decimal>& montant_calcule,
                                             const Decimal& avances, const Decimal& paye) const {
    return (montant_calcule.value_or(Decimal(0)) - avances - paye).quantize(2);
}

QString PeriodeRemunerationEnseignant::statut_paiement(const std::optional<Decimal>& montant_calcule,
                                                       const Decimal& avances, const Decimal& paye) const {
    return pay_period_status(montant_calcule, avances, paye, statut == status::CLOTUREE);
}

QString SnapshotCalculEnseignant::to_json() const {
    Json j = Json::object();
    j["mode"] = mode.toStdString();
    j["convention_id"] = convention_id;
    if (mode == pay_mode::POURCENTAGE) {
        j["taux"] = taux.value_or(Decimal(0)).quantize(2, Rounding::HalfEven).to_string();
    } else if (mode == pay_mode::HEURE) {
        j["tarif_horaire"] = amount_text(tarif_horaire.value_or(Decimal(0)));
        j["minutes"] = minutes.value_or(0);
    } else if (mode == pay_mode::MENSUEL) {
        j["salaire_id"] = salaire_id.value_or(0);
        j["salaire"] = amount_text(salaire.value_or(Decimal(0)));
        j["nature"] = nature.value_or(QString()).toStdString();
    }
    j["montant_mode"] = amount_text(montant_mode);
    j["primes"] = amount_text(primes);
    j["indemnites"] = amount_text(indemnites);
    j["retenues"] = amount_text(retenues);
    return json_line_q(j);
}

SnapshotCalculEnseignant SnapshotCalculEnseignant::from_json(const QString& text) {
    const Json j = Json::parse(text.toStdString(), nullptr, false);
    if (!j.is_object()) throw std::runtime_error("pay snapshot is not a JSON object");
    SnapshotCalculEnseignant s;
    if (const auto it = j.find("mode"); it != j.end() && it->is_string())
        s.mode = QString::fromStdString(it->get<std::string>());
    s.convention_id = read_integer(j, "convention_id").value_or(0);
    if (const auto it = j.find("taux"); it != j.end() && it->is_string() && !it->get<std::string>().empty())
        s.taux = read_amount(j, "taux");
    if (j.contains("tarif_horaire")) s.tarif_horaire = read_amount(j, "tarif_horaire");
    s.minutes = read_integer(j, "minutes");
    s.salaire_id = read_integer(j, "salaire_id");
    s.salaire = read_amount(j, "salaire", ZERO_AMOUNT);
    if (const auto it = j.find("nature"); it != j.end() && it->is_string())
        s.nature = QString::fromStdString(it->get<std::string>());
    s.montant_mode = read_amount(j, "montant_mode");
    s.primes = read_amount(j, "primes");
    s.indemnites = read_amount(j, "indemnites");
    s.retenues = read_amount(j, "retenues");
    return s;
}

}  // namespace darsova::models
