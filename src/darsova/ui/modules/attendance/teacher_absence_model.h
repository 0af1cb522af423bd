#pragma once
// The rows of the teacher-absence grid: one per listed teacher, with the day's mark as it stands on
// screen (saved or not). A teacher ticked absent on an editable day shows the justification and
// the reason as text and lets the grid's delegate edit them; unticked, both cells show nothing and
// cannot be edited, but keep what they held, so that ticking the row again brings them back.
#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "darsova/services/attendance/reads.h"

namespace darsova::ui::attendance {

class TeacherAbsenceModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int COL_CODE = 0;
    static constexpr int COL_NAME = 1;
    static constexpr int COL_SUBJECTS = 2;
    static constexpr int COL_ABSENT = 3;
    static constexpr int COL_JUSTIFIED = 4;
    static constexpr int COL_REASON = 5;
    static constexpr int COLUMNS = 6;

    // A teacher's line as read (the id is the teacher's), then as marked on screen.
    using Row = services::attendance::reads::TeacherAbsenceLine;

    // `titles`: the six column titles, already translated.
    explicit TeacherAbsenceModel(QStringList titles, QObject* parent = nullptr);

    // Replaces every row (a model reset). On a day that is not `editable` nothing can be ticked or
    // edited, and the justification and reason stay blank.
    void set_rows(std::vector<Row> rows, bool editable);
    const std::vector<Row>& rows() const { return rows_; }
    bool editable() const { return editable_; }
    // The row shows (and lets the user edit) its justification and reason.
    bool marking(int row) const;
    // Rows ticked absent, and among them those justified.
    int absent_count() const;
    int justified_count() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    QStringList titles_;
    QString justified_text_, unjustified_text_;
    Qt::Alignment reason_alignment_;
    std::vector<Row> rows_;
    bool editable_ = false;
};

}  // namespace darsova::ui::attendance
