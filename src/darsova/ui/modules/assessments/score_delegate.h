#pragma once
// The editor of the score grid (ScoreModel): a score box (score_spin) on the row being entered;
// the other rows paint their score as text. Every change in the box reaches the model at once, so
// that a save sends what the user sees without waiting for the box to close.
#include <QStyledItemDelegate>

namespace darsova::ui::assessments {

class ScoreDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit ScoreDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};

}  // namespace darsova::ui::assessments
