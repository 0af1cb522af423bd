/*
 * Works out the state of a due from its stored amounts and dates, and files copies of expense
 * documents. A due's status is computed afresh on each call from what remains to pay, so it
 * follows the amounts and the day asked about. For documents, one moment supplies both the year
 * folder and the time prefix of the name, while db::copy_attachment does the copying.
 */
#include "darsova/database/models/finance.h"

#include <QDir>
#include <QFileInfo>

#include "darsova/config.h"
#include "darsova/database/attachments.h"
#include "darsova/database/stored_codes.h"

namespace darsova::models {

Money Echeance::reste() const {
    return montant_net - montant_paye;
}

QString Echeance::statut(const QDate& today) const {
    // Asked once per due of a year's lists: shared texts, not a new one per row.
    static const QString cancelled = QString::fromLatin1(status::ANNULE),
                         paid = QString::fromLatin1(status::PAYE),
                         late = QString::fromLatin1(status::EN_RETARD),
                         partial = QString::fromLatin1(status::PARTIEL),
                         unpaid = QString::fromLatin1(status::NON_PAYE);
    // An invalid QDate sorts below every valid one, so without this swap no due would read as
    // late.
    const QDate day = today.isValid() ? today : clock::today();
    // The first match wins: a cancelled due reads ANNULE even when fully paid, and a due of 300
    // with 100 paid reads PARTIEL up to its limit date but EN_RETARD after it.
    if (annulee) return cancelled;
    // Also covers a net amount of 0 and an overpayment, where the remainder is negative.
    if (reste() <= Decimal(0)) return paid;
    if (day > date_limite) return late;
    if (montant_paye > Decimal(0)) return partial;
    return unpaid;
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
