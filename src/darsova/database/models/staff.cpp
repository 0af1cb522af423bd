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
    return QDir(root).filePath(QStringLiteral("attachments/personnel/") + QString::number(id));
}

QString PersonnelSalarie::store_document(const QString& source, const QString& kind, const QDate& day,
                                         const QString& data_dir) const {
    const QString stem = db::attachment_stem(kind);
    const QString file_name = QFileInfo(source).fileName();
    return db::copy_attachment(source, attachment_folder(data_dir), [&](int counter) {
        return db::dated_attachment_name(stem, day, file_name, counter);
    });
}

Decimal PeriodePaiePersonnel::reste(const Decimal& imputations, const Decimal& paye) const {
    return (net_du.value_or(Decimal(0)) - imputations - paye).quantize(2);
}

QString PeriodePaiePersonnel::statut_paiement(const Decimal& imputations, const Decimal& paye) const {
    return pay_period_status(net_du, imputations, paye, statut == status::CLOTUREE);
}

Decimal AvancePersonnel::solde(const Decimal& impute) const {
    if (statut != status::VALIDE) return ZERO_AMOUNT;
    return (montant - impute).quantize(2);
}

}  // namespace darsova::models
