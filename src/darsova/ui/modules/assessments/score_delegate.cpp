#include "darsova/ui/modules/assessments/score_delegate.h"

#include <QDoubleSpinBox>

#include "darsova/ui/modules/assessments/assessment_values.h"
#include "darsova/ui/modules/assessments/score_model.h"

namespace darsova::ui::assessments {

ScoreDelegate::ScoreDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* ScoreDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const auto* model = qobject_cast<const ScoreModel*>(index.model());
    if (!model || index.column() != ScoreModel::COL_SCORE)
        return QStyledItemDelegate::createEditor(parent, option, index);
    // The box starts from the score shown; the model's setEditorData keeps it in step afterwards.
    auto* box = score_spin(model->maximum(), spin_score(index.data(Qt::EditRole).toDouble()), parent);
    box->setFrame(false);
    // The view hands out a const delegate; the editor's changes are still this delegate's to send.
    auto* self = const_cast<ScoreDelegate*>(this);
    connect(box, &QDoubleSpinBox::valueChanged, self, [self, box] { emit self->commitData(box); });
    return box;
}

void ScoreDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* box = qobject_cast<QDoubleSpinBox*>(editor);
    if (!box) return QStyledItemDelegate::setEditorData(editor, index);
    const double value = index.data(Qt::EditRole).toDouble();
    // Called again after each change the box itself sent: what is being typed stays untouched.
    if (spin_score(box->value()) == spin_score(value)) return;
    const QSignalBlocker blocker(box);
    box->setValue(value);
}

void ScoreDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* box = qobject_cast<QDoubleSpinBox*>(editor);
    if (!box) return QStyledItemDelegate::setModelData(editor, model, index);
    model->setData(index, box->value());
}

void ScoreDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                         const QModelIndex&) const {
    editor->setGeometry(option.rect);
}

}  // namespace darsova::ui::assessments
