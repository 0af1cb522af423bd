// A form sends what the user changed: each kind of field compared with what was loaded, entries of
// a list by identifier, and everything for a new record.
#include "darsova/ui/components/form_state.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/widgets.h"
#include "toolkit_support.h"

namespace {

using namespace darsova::ui::components;

TEST(ToolkitFormState, OnlyWhatTheUserChangedIsSent) {
    QLineEdit name;
    QComboBox teacher;
    fill_combo(&teacher, {{QStringLiteral("Alami"), 7}, {QStringLiteral("Alami"), 9}});
    AmountField fee;
    fee.setRange(0, 100000);
    QCheckBox active;
    QSpinBox capacity;
    capacity.setRange(0, 5000);
    QPlainTextEdit note;

    name.setText(QStringLiteral("Sara"));
    teacher.setCurrentIndex(0);
    fee.set_amount(darsova::Decimal::from_mantissa(35000, 2));
    active.setChecked(true);
    capacity.setValue(650);
    note.setPlainText(QStringLiteral("asthme"));
    FormState state;
    EXPECT_FALSE(state.editing());
    EXPECT_TRUE(state.changed(&name)) << "a new record sends every field";
    state.loaded({&name, &teacher, &fee, &active, &capacity, &note});
    EXPECT_TRUE(state.editing());

    for (QWidget* w : std::initializer_list<QWidget*>{&name, &teacher, &fee, &active, &capacity, &note})
        EXPECT_FALSE(state.changed(w)) << w->metaObject()->className();
    EXPECT_FALSE(state.given(&capacity, capacity.value()).has_value());

    // The other teacher of the same name is another choice.
    teacher.setCurrentIndex(1);
    EXPECT_TRUE(state.changed(&teacher));
    teacher.setCurrentIndex(0);
    EXPECT_FALSE(state.changed(&teacher));

    name.setText(QStringLiteral("Sarah"));
    fee.set_amount(darsova::Decimal::from_mantissa(36000, 2));
    active.setChecked(false);
    note.setPlainText(QString());
    for (QWidget* w : std::initializer_list<QWidget*>{&name, &fee, &active, &note})
        EXPECT_TRUE(state.changed(w)) << w->metaObject()->className();
    EXPECT_EQ(state.given(&name, name.text()).value_or(QString()), QStringLiteral("Sarah"));
}

TEST(ToolkitFormState, AStoredReferenceTheListDoesNotOfferIsKeptUntilTheUserPicks) {
    QComboBox district;
    fill_combo(&district, {{QStringLiteral("Agdal"), 1}}, QStringLiteral("Choisir"));
    district.setCurrentIndex(0);  // the stored district 5 is no longer offered
    FormState state;
    state.loaded({&district});
    EXPECT_FALSE(state.changed(&district));
    district.setCurrentIndex(1);
    EXPECT_TRUE(state.changed(&district));
    // Choosing "choose" on purpose is a change, although it is what was shown.
    district.setCurrentIndex(0);
    EXPECT_FALSE(state.changed(&district));
    state.touched(&district);
    EXPECT_TRUE(state.changed(&district));
    EXPECT_TRUE(state.editing()) << "the only field touched, the form still edits a record";
}

TEST(ToolkitFormState, ReloadingReplacesWhatWasRemembered) {
    QLineEdit name;
    name.setText(QStringLiteral("Sara"));
    FormState state;
    state.loaded({&name});
    name.setText(QStringLiteral("Omar"));
    state.loaded({&name});
    EXPECT_FALSE(state.changed(&name));
}

}  // namespace
