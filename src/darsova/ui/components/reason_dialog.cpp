#include "darsova/ui/components/reason_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/own_name.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/theme.h"

namespace darsova::ui::components {

namespace {
// Wide enough for the title bar's text and a sentence of reason in both languages.
constexpr int kWidth = 520;
}  // namespace

ReasonDialog::ReasonDialog(QWidget* parent, const ReasonRequest& request) : QDialog(parent) {
    setWindowTitle(request.title);
    fit_dialog(this, kWidth);
    auto* layout = new QVBoxLayout(this);
    subject = new QLabel(request.subject);
    subject->setObjectName(QStringLiteral("reason_subject"));
    subject->setTextFormat(Qt::PlainText);
    subject->setWordWrap(true);
    layout->addWidget(subject);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    field = new QLineEdit;
    field->setObjectName(QStringLiteral("reason"));
    form->addRow(request.label, field);
    layout->addLayout(form);
    // Said under the field, in the dialog itself: a message box over it would close nothing and
    // leave the user wondering where the reason went.
    error = new QLabel;
    error->setObjectName(QStringLiteral("reason_error"));
    error->setTextFormat(Qt::PlainText);
    error->setWordWrap(true);
    error->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(theme::DANGER)));
    error->hide();
    layout->addWidget(error);
    layout->addStretch(1);
    accept_button = new QPushButton(request.accept);
    accept_button->setObjectName(QStringLiteral("Danger"));
    own_name(accept_button, "reason_accept");
    keep_button = new QPushButton(request.keep);
    keep_button->setObjectName(QStringLiteral("reason_keep"));
    // Enter in the field never undoes anything by itself.
    for (auto* b : {accept_button, keep_button}) b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(keep_button);
    buttons->addWidget(accept_button);
    layout->addLayout(buttons);
    connect(accept_button, &QPushButton::clicked, this, &ReasonDialog::go_on);
    connect(field, &QLineEdit::textEdited, error, &QLabel::hide);
    connect(keep_button, &QPushButton::clicked, this, &QDialog::reject);
}

void ReasonDialog::go_on() {
    // Every undoing that asks a reason refuses a blank one: the dialog stays open on the field,
    // with what was typed, instead of closing on a refusal that nothing reopens.
    if (field->text().trimmed().isEmpty()) {
        error->setText(i18n::tr("errors.reason_required"));
        error->show();
        field->setFocus();
        return;
    }
    accept();
}

QString ReasonDialog::reason() const {
    return field->text();
}

}  // namespace darsova::ui::components
