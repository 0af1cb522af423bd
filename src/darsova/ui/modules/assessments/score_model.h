#pragma once
// The rows of the score grid: one per student listed on the evaluation's date, with the score as it
// stands on screen (saved or not). The score column is painted as text ("—" for none) and edited
// through the grid's delegate, whose score box is open only on the current row.
#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

#include "darsova/services/assessments/results.h"

namespace darsova::ui::assessments {

class ScoreModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int COL_CODE = 0;
    static constexpr int COL_NAME = 1;
    static constexpr int COL_SCORE = 2;

    using Row = services::assessments::ResultRow;

    // `titles`: the three column titles, already translated.
    explicit ScoreModel(QStringList titles, QObject* parent = nullptr);

    // Shows these rows; `maximum` bounds the score boxes. Scores are edited only when `editable`.
    // The same students in the same order, on the same scale and right (the scores read again after
    // a save), change only the rows that differ: the view keeps its current row, its open score box
    // and its scrolling. Anything else is a model reset, which it returns true for.
    bool set_rows(std::vector<Row> rows, double maximum, bool editable);
    const std::vector<Row>& rows() const { return rows_; }
    double maximum() const { return maximum_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // EditRole of the score: the score box's value (NO_SCORE for none).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The score column takes a score box's value (EditRole).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    QStringList titles_;
    std::vector<Row> rows_;
    double maximum_ = 20;
    bool editable_ = false;
};

}  // namespace darsova::ui::assessments
