#include "darsova/database/models/finance.h"

#include <QDir>
#include <QFileInfo>

#include "darsova/config.h"
#include "darsova/database/attachments.h"
#include "darsova/database/stored_codes.h"

namespace darsova::models {

Decimal Echeance::reste() const {
    return montant_net - montant_paye;
}

QString Echeance::statut(const QDate& today) const {
    const QDate day = today.isValid() ? today : clock::today();
    if (annulee) return status::ANNULE;
    if (reste() <= Decimal(0)) return status::PAYE;
    if (day > date_limite) return status::EN_RETARD;
    if (montant_paye > Decimal(0)) return status::PARTIEL;
    return status::NON_PAYE;
}

QString Depense::justificatif_folder(const QDateTime& at, const QString& data_dir) {
    const QString root = data_dir.isEmpty() ? config::data_dir() : data_dir;
    return QDir(root).filePath(QStringLiteral("attachments/depenses/") + at.toString(QStringLiteral("yyyy")));
}

QString Depense::justificatif_name(const QDateTime& at, const QString& source_name, int counter) {
    QString name = at.toString(QStringLiteral("yyyyMMdd_HHmmss")) + u'_';
    if (counter > 0) name += QString::number(counter) + u'_';
    return name + source_name;
}

QString Depense::store_justificatif(const QString& source, const QDateTime& at, const QString& data_dir) {
    const QString file_name = QFileInfo(source).fileName();
    return db::copy_attachment(source, justificatif_folder(at, data_dir),
                               [&](int counter) { return justificatif_name(at, file_name, counter); });
}

}  // namespace darsova::models
