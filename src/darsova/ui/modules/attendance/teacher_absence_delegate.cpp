/*
 * Builds combo boxes as the editors of the justification and reason columns and carries values
 * between them and the model. A change in a combo emits commitData, which leads the view to
 * setModelData; the model's dataChanged then brings the view to setEditorData, where blocked
 * signals and a text comparison end the round trip. Editing of other columns goes to the base
 * class.
 */
#include "darsova/ui/modules/attendance/teacher_absence_delegate.h"

#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/widgets.h"
#include "darsova/ui/modules/attendance/attendance_cells.h"
#include "darsova/ui/modules/attendance/teacher_absence_model.h"

namespace darsova::ui::attendance {

namespace {

using Model = TeacherAbsenceModel;

}  // namespace

QComboBox* justification_selector(QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("teacher_justification"));
    components::fill_combo(
        combo, {{i18n::tr("attendance.unjustified"), false}, {i18n::tr("attendance.justified"), true}});
    return combo;
}

TeacherAbsenceDelegate::TeacherAbsenceDelegate(QObject* parent) : TickDelegate(parent) {}

QWidget* TeacherAbsenceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const {
    const int column = index.column();
    if (column != Model::COL_JUSTIFIED && column != Model::COL_REASON)
        return QStyledItemDelegate::createEditor(parent, option, index);
    // The view hands out a const delegate; the editor's changes are still this delegate's to send.
    auto* self = const_cast<TeacherAbsenceDelegate*>(this);
    if (column == Model::COL_JUSTIFIED) {
        auto* combo = justification_selector(parent);
        // Connected after the filling, so that the entry selected while the combo fills commits
        // nothing.
        connect(combo, &QComboBox::currentIndexChanged, self,
                [self, combo] { emit self->commitData(combo); });
        return combo;
    }
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("teacher_reason"));
    combo->setEditable(true);
    // Enter keeps the typed text as the reason; it never becomes a proposal.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->lineEdit()->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
    // The first entry added to an empty combo becomes current, so a blank one keeps a new editor
    // from starting on a proposed reason; it also lets the user pick an empty reason.
    combo->addItem(QString());
    for (const char* code : TEACHER_REASONS)
        combo->addItem(i18n::tr(QStringLiteral("attendance.reason_%1").arg(QLatin1String(code))));
    connect(combo, &QComboBox::editTextChanged, self, [self, combo] { emit self->commitData(combo); });
    return combo;
}

void TeacherAbsenceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo) return QStyledItemDelegate::setEditorData(editor, index);
    const QVariant value = index.data(Qt::EditRole);
    // Loading the stored value must not pass for a user's change: unblocked, either setter below
    // could commit straight back to the model.
    const QSignalBlocker blocker(combo);
    if (index.column() == Model::COL_JUSTIFIED) {
        // findData gives -1 when no entry matches, and max turns that into 0, the unjustified
        // entry; a stored true finds entry 1.
        combo->setCurrentIndex(std::max(0, combo->findData(value.toBool())));
    } else if (combo->currentText() != value.toString()) {
        // Called again after each change the editor itself sent: the text typed stays untouched.
        combo->setEditText(value.toString());
    }
}

void TeacherAbsenceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                          const QModelIndex& index) const {
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo) return QStyledItemDelegate::setModelData(editor, model, index);
    // Both calls use setData's default role, Qt::EditRole, the one the model demands for these
    // columns.
    if (index.column() == Model::COL_JUSTIFIED)
        model->setData(index, combo->currentData().toBool());
    else
        model->setData(index, combo->currentText());
}

void TeacherAbsenceDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                  const QModelIndex&) const {
    // The combo fills the whole cell, not just the text area the style would compute.
    editor->setGeometry(option.rect);
}

}  // namespace darsova::ui::attendance
