#pragma once
// The editors of the teacher-absence grid (TeacherAbsenceModel): a justification selector and a
// reason field (the proposed reasons of TEACHER_REASONS, or any typed text). The other rows paint
// their justification and reason as text; an editor exists only while a row is being marked.
// Every change in an editor reaches the model at once, so that the chips count what the user sees
// and a save sends it without waiting for the editor to close. The absent tick box is TickDelegate's.
#include "darsova/ui/modules/attendance/tick_delegate.h"

class QComboBox;

namespace darsova::ui::attendance {

// The justification selector, on "unjustified": its entries carry false and true.
QComboBox* justification_selector(QWidget* parent);

class TeacherAbsenceDelegate : public TickDelegate {
    Q_OBJECT
  public:
    explicit TeacherAbsenceDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};

}  // namespace darsova::ui::attendance
