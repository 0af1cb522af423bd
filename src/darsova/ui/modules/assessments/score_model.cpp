/*
 * Backs an editable table with one vector of rows, from which size, texts and flags are all
 * answered. set_rows either swaps the whole content inside a reset or patches single rows in
 * place, and its result tells the caller which happened. Typed scores arrive through setData and
 * go straight into the same vector, so rows() gives what is on screen. The editable flag guards
 * both flags and setData.
 */
#include "darsova/ui/modules/assessments/score_model.h"

#include <algorithm>
#include <utility>

#include "darsova/ui/modules/assessments/assessment_values.h"

namespace darsova::ui::assessments {

ScoreModel::ScoreModel(QStringList titles, QObject* parent)
    : QAbstractTableModel(parent), titles_(std::move(titles)) {}

bool ScoreModel::set_rows(std::vector<Row> rows, double maximum, bool editable) {
    // Students are matched by identifier and position alone. Empty rows given to an empty model
    // with the same scale and right count as the same, so nothing is reset.
    const bool same_students =
        maximum == maximum_ && editable == editable_ &&
        std::equal(rows.begin(), rows.end(), rows_.begin(), rows_.end(),
                   [](const Row& a, const Row& b) { return a.inscription_id == b.inscription_id; });
    if (!same_students) {
        beginResetModel();
        rows_ = std::move(rows);
        maximum_ = maximum;
        editable_ = editable;
        endResetModel();
        return true;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Row& shown = rows_[i];
        // An incoming score replaces one typed but not saved, since both are held in the same
        // field.
        if (shown.code == rows[i].code && shown.nom == rows[i].nom && shown.note == rows[i].note) continue;
        shown = std::move(rows[i]);
        const int row = static_cast<int>(i);
        emit dataChanged(index(row, COL_CODE), index(row, COL_SCORE));
    }
    return false;
}

int ScoreModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ScoreModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant ScoreModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row& r = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            if (index.column() == COL_CODE) return r.code;
            if (index.column() == COL_NAME) return r.nom;
            return fmt_or_dash(r.note);
        case Qt::EditRole:
            if (index.column() == COL_SCORE) return r.note ? r.note->to_double() : NO_SCORE;
            return data(index, Qt::DisplayRole);
        case Qt::TextAlignmentRole:
            return index.column() == COL_NAME ? QVariant() : QVariant(int(Qt::AlignCenter));
        default:
            return {};
    }
}

bool ScoreModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !editable_ || role != Qt::EditRole || index.column() != COL_SCORE ||
        index.row() >= rowCount())
        return false;
    Row& r = rows_[static_cast<std::size_t>(index.row())];
    const auto score = spin_score(value.toDouble());
    // An equal value sends no dataChanged, so the open box is not refreshed for nothing; true
    // still reports the value as accepted.
    if (score == r.note) return true;
    r.note = score;
    emit dataChanged(index, index);
    return true;
}

QVariant ScoreModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles_.size())
        return titles_.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ScoreModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.column() == COL_SCORE && editable_ ? base | Qt::ItemIsEditable : base;
}

}  // namespace darsova::ui::assessments
