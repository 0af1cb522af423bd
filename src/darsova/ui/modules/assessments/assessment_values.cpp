#include "darsova/ui/modules/assessments/assessment_values.h"

#include <QDoubleSpinBox>

namespace darsova::ui::assessments {

namespace {

const QString kDash = QStringLiteral("—");

}  // namespace

QString fmt(const std::optional<Decimal>& v) {
    if (!v) return {};
    return v->quantize(2).to_qstring();
}

QString fmt_or_dash(const std::optional<Decimal>& v) {
    return v ? fmt(v) : kDash;
}

QDoubleSpinBox* score_spin(double maximum, const std::optional<Decimal>& note, QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QStringLiteral("score"));
    box->setRange(NO_SCORE, maximum);
    box->setSpecialValueText(kDash);
    box->setDecimals(2);
    box->setSingleStep(0.25);
    // Scores read the same in both languages: a point, no group separator.
    box->setLocale(QLocale::c());
    box->setValue(note ? note->to_double() : NO_SCORE);
    // Connected after the stored value is in: the rule never changes what was loaded.
    QObject::connect(box, &QDoubleSpinBox::valueChanged, box, [box](double v) {
        if (v > NO_SCORE && v < 0) box->setValue(0);
    });
    return box;
}

std::optional<Decimal> spin_score(double value) {
    if (value < 0) return std::nullopt;
    return Decimal::parse(QString::number(value, 'f', 2));
}

}  // namespace darsova::ui::assessments
