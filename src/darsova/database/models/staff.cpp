/*
 * Derives names, attachment paths and remaining amounts from the fields of the staff entities. The
 * money methods look nothing up: the caller passes the sums already charged or paid, and results
 * may be negative.
 */
#include "darsova/database/models/staff.h"

#include <QDir>
#include <QFileInfo>

#include "darsova/config.h"
#include "darsova/database/attachments.h"
#include "darsova/database/stored_codes.h"

namespace darsova::models {

QString PersonnelSalarie::nom_complet() const {
    return nom + u' ' + prenom;
}

void PersonnelSalarie::set_statut(const QString& code) {
    statut = code;
    actif = code != status::ARCHIVE;
}

QString PersonnelSalarie::attachment_folder(const QString& data_dir) const {
    const QString root = data_dir.isEmpty() ? config::data_dir() : data_dir;
    // The path rests on `id` alone, so records whose id is still 0 would share one folder.
    return QDir(root).filePath(QStringLiteral("attachments/personnel/") + QString::number(id));
}

QString PersonnelSalarie::store_document(const QString& source, const QString& kind, const QDate& day,
                                         const QString& data_dir) const {
    const QString stem = db::attachment_stem(kind);
    const QString file_name = QFileInfo(source).fileName();
    // Stem, day and file name stay fixed; the counter alone tells one candidate name from the
    // next.
    return db::copy_attachment(source, attachment_folder(data_dir), [&](int counter) {
        return db::dated_attachment_name(stem, day, file_name, counter);
    });
}

Total PeriodePaiePersonnel::reste(const Total& imputations, const Total& paye) const {
    return Total(net_du.value_or(Money())) - imputations - paye;
}

QString PeriodePaiePersonnel::statut_paiement(const Total& imputations, const Total& paye) const {
    return pay_period_status(net_du, imputations, paye, statut == status::CLOTUREE);
}

Total AvancePersonnel::solde(const Total& impute) const {
    // An advance of 500 with 200 charged leaves 300, but 0 once its status is no longer VALIDE.
    if (statut != status::VALIDE) return Total();
    return Total(montant) - impute;
}

}  // namespace darsova::models
