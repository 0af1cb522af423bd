/*
 * Holds the rows of the grid and decides which cells show, accept and announce a change. Rows
 * arrive together through set_rows, with one flag that opens or locks them all; after that,
 * setData is the way in for ticks and editor values. The absent tick governs its row: marking()
 * combines it with the flag, and both data() and flags() rely on that to show and open the
 * justification and reason. Unticking hides these two values but does not erase them.
 */
#include "darsova/ui/modules/attendance/teacher_absence_model.h"

#include <algorithm>
#include <utility>

#include "darsova/i18n/translation.h"

namespace darsova::ui::attendance {

TeacherAbsenceModel::TeacherAbsenceModel(QStringList titles, QObject* parent)
    : QAbstractTableModel(parent),
      titles_(std::move(titles)),
      justified_text_(i18n::tr("attendance.justified")),
      unjustified_text_(i18n::tr("attendance.unjustified")),
      // Absolute sides: a reason starts where the reader's eye starts, whatever its own script.
      reason_alignment_((i18n::is_rtl() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute |
                        Qt::AlignVCenter) {}

// The reset makes attached views drop their open editors and read everything again, so no editor
// stays tied to a row that has been replaced.
void TeacherAbsenceModel::set_rows(std::vector<Row> rows, bool editable) {
    beginResetModel();
    rows_ = std::move(rows);
    editable_ = editable;
    endResetModel();
}

// The range is checked before the indexing, so a row of -1 or one past the end gives false.
bool TeacherAbsenceModel::marking(int row) const {
    return editable_ && row >= 0 && row < rowCount() && rows_[static_cast<std::size_t>(row)].absent;
}

int TeacherAbsenceModel::absent_count() const {
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.absent; }));
}

// The justified flag outlives the tick, so it counts only together with it: a justified absence
// adds 1, adds 0 once unticked, and adds 1 again when ticked back.
int TeacherAbsenceModel::justified_count() const {
    return static_cast<int>(
        std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.absent && r.justified; }));
}

int TeacherAbsenceModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TeacherAbsenceModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : COLUMNS;
}

QVariant TeacherAbsenceModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row& r = rows_[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    const bool shown = marking(index.row());
    switch (role) {
        case Qt::DisplayRole:
            switch (column) {
                case COL_CODE:
                    return r.code;
                case COL_NAME:
                    return r.name;
                case COL_SUBJECTS:
                    return r.subjects;
                case COL_JUSTIFIED:
                    // An invalid QVariant leaves the cell blank, which is also what an absent row
                    // shows here while the rows are locked.
                    return shown ? QVariant(r.justified ? justified_text_ : unjustified_text_) : QVariant();
                case COL_REASON:
                    return shown ? QVariant(r.reason) : QVariant();
                default:
                    return {};
            }
        case Qt::EditRole:
            // What the editors start from: kept while the row is unticked.
            if (column == COL_JUSTIFIED) return r.justified;
            if (column == COL_REASON) return r.reason;
            return data(index, Qt::DisplayRole);
        case Qt::CheckStateRole:
            if (column == COL_ABSENT) return r.absent ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::TextAlignmentRole:
            // Sent as a plain int, which is how the delegate reads it back to align the reason
            // editor like the cell.
            return column == COL_REASON ? int(reason_alignment_) : int(Qt::AlignCenter);
        default:
            return {};
    }
}

bool TeacherAbsenceModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !editable_ || index.row() >= rowCount()) return false;
    Row& r = rows_[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    if (column == COL_ABSENT && role == Qt::CheckStateRole) {
        // Only a full check counts as absent; a partial one would untick the row.
        const bool absent = value.toInt() == Qt::Checked;
        if (absent == r.absent) return true;
        r.absent = absent;
        // The justification and the reason appear or disappear with the tick.
        emit dataChanged(index, this->index(index.row(), COL_REASON));
        return true;
    }
    // Checked after the tick column, which must stay writable on an unticked row; a justification
    // or reason is refused until the row is absent.
    if (role != Qt::EditRole || !r.absent) return false;
    if (column == COL_JUSTIFIED) {
        const bool justified = value.toBool();
        if (justified == r.justified) return true;
        r.justified = justified;
    } else if (column == COL_REASON) {
        const QString reason = value.toString();
        // An unchanged value succeeds without a signal, so an editor that commits the same text
        // again causes no further update.
        if (reason == r.reason) return true;
        r.reason = reason;
    } else {
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

QVariant TeacherAbsenceModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers, other roles and sections without a title fall through to the base class, which
    // numbers them from 1 for display.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles_.size())
        return titles_.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TeacherAbsenceModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    switch (index.column()) {
        case COL_ABSENT:
            // Drawn disabled on a day that cannot be entered.
            return editable_ ? Qt::ItemIsUserCheckable | Qt::ItemIsEnabled : Qt::ItemIsUserCheckable;
        case COL_JUSTIFIED:
        case COL_REASON:
            // Follows the tick at once: editable while the row is marked absent, merely enabled
            // otherwise.
            return marking(index.row()) ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::ItemIsEnabled;
        default:
            return Qt::ItemIsEnabled;
    }
}

}  // namespace darsova::ui::attendance
