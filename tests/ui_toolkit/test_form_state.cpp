// A form sends what the user changed: each kind of field compared with what was loaded, entries of
// a list by identifier, and everything for a new record.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <functional>
#include <vector>

#include "darsova/ui/components/amount_field.h"
#include "darsova/ui/components/form_state.h"
#include "darsova/ui/components/widgets.h"
#include "toolkit_support.h"

namespace {

using namespace darsova::ui::components;

TEST(ToolkitFormState, OnlyWhatTheUserChangedIsSent) {
    QLineEdit name;
    QComboBox teacher;
    // Both entries show the same text and differ only in their data, so comparing texts would miss
    // a switch from 7 to 9.
    fill_combo(&teacher, {{QStringLiteral("Alami"), 7}, {QStringLiteral("Alami"), 9}});
    AmountField fee;
    fee.setRange(darsova::Money(), darsova::Money(100000));
    QCheckBox active;
    QSpinBox capacity;
    // A spin box stops at 99 by default; without the wider range, 650 would be cut down to 99.
    capacity.setRange(0, 5000);
    QPlainTextEdit note;

    name.setText(QStringLiteral("Sara"));
    teacher.setCurrentIndex(0);
    fee.set_amount(darsova::Money::of(darsova::Decimal::from_mantissa(35000, 2)));
    active.setChecked(true);
    capacity.setValue(650);
    note.setPlainText(QStringLiteral("asthme"));
    FormState state;
    EXPECT_FALSE(state.editing());
    EXPECT_TRUE(state.changed(&name)) << "a new record sends every field";
    // Takes the values the fields hold at this moment as the reference, so it has to follow the
    // filling above. Before it, nothing is remembered and every field counts as changed.
    state.loaded({&name, &teacher, &fee, &active, &capacity, &note});
    EXPECT_TRUE(state.editing());

    // The list's type is spelled out because the addresses have different pointer types, from
    // which no common element type can be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{&name, &teacher, &fee, &active, &capacity, &note})
        EXPECT_FALSE(state.changed(w)) << w->metaObject()->className();
    // An unchanged field yields no value at all, which keeps "not sent" apart from "sent as empty"
    // or "sent as zero".
    EXPECT_FALSE(state.given(&capacity, capacity.value()).has_value());

    // The other teacher of the same name is another choice.
    teacher.setCurrentIndex(1);
    EXPECT_TRUE(state.changed(&teacher));
    teacher.setCurrentIndex(0);
    // The comparison is with the loaded value, not with a flag set by editing, so going back to
    // the first choice undoes the change.
    EXPECT_FALSE(state.changed(&teacher));

    name.setText(QStringLiteral("Sarah"));
    fee.set_amount(darsova::Money::of(darsova::Decimal::from_mantissa(36000, 2)));
    active.setChecked(false);
    // Emptying a field is a change like another: the empty text differs from the loaded one and is
    // sent.
    note.setPlainText(QString());
    for (QWidget* w : std::initializer_list<QWidget*>{&name, &fee, &active, &note})
        EXPECT_TRUE(state.changed(w)) << w->metaObject()->className();
    EXPECT_EQ(state.given(&name, name.text()).value_or(QString()), QStringLiteral("Sarah"));
}

TEST(ToolkitFormState, AStoredReferenceTheListDoesNotOfferIsKeptUntilTheUserPicks) {
    QComboBox district;
    // The third argument puts an entry to choose from at index 0, which moves Agdal to index 1.
    fill_combo(&district, {{QStringLiteral("Agdal"), 1}}, QStringLiteral("Choisir"));
    district.setCurrentIndex(0);  // the stored district 5 is no longer offered
    FormState state;
    state.loaded({&district});
    // The field shows the "choose" entry both when loaded and now, so it counts as unchanged and
    // saving another field does not overwrite the stored district.
    EXPECT_FALSE(state.changed(&district));
    district.setCurrentIndex(1);
    EXPECT_TRUE(state.changed(&district));
    // Choosing "choose" on purpose is a change, although it is what was shown.
    district.setCurrentIndex(0);
    EXPECT_FALSE(state.changed(&district));
    // Comparing values cannot tell a deliberate return to index 0 from never having moved, so the
    // pick is reported explicitly and from then on counts as a change whatever the field shows.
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
    // Compared with Omar, the second snapshot; had the first been kept, Sara against Omar would be
    // a change.
    EXPECT_FALSE(state.changed(&name));
}

// The frame of a dialog: Save sends what changed, closes an unchanged edit without sending, and
// stays disabled after a failed read.
TEST(ToolkitFormState, SaveSendsAChangeClosesAnUnchangedEditAndStaysOffAfterAFailedRead) {
    // The two results are separate: a change is sent and the dialog stays open, since the callback
    // here does not close it; an unchanged edit closes without sending; a failed read does
    // neither.
    struct Case {
        const char* what;
        bool read_fails;
        std::function<void(QLineEdit&, QListWidget&)> act;
        bool sent;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"unchanged", false, [](QLineEdit&, QListWidget&) {}, false, true},
        {"typed back as it was", false,
         [](QLineEdit& e, QListWidget&) {
             e.setText(QStringLiteral("x"));
             e.setText(QStringLiteral("Sara"));
         },
         false, true},
        {"a text changed", false, [](QLineEdit& e, QListWidget&) { e.setText(QStringLiteral("Sarah")); },
         true, false},
        {"a tick changed", false, [](QLineEdit&, QListWidget& l) { l.item(0)->setCheckState(Qt::Unchecked); },
         true, false},
        {"read failed", true, [](QLineEdit& e, QListWidget&) { e.setText(QStringLiteral("Sarah")); }, false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* name = new QLineEdit(&dialog);
        auto* ticks = new QListWidget(&dialog);
        layout->addWidget(name);
        layout->addWidget(ticks);
        FormState state;
        if (c.read_fails) state.read_failed();  // what read() does when its query fails
        name->setText(QStringLiteral("Sara"));
        auto* item = new QListWidgetItem(QStringLiteral("B"), ticks);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Checked);
        // Given the dialog instead of a list of fields, it covers the fields inside it, the ticks
        // of the list included. It runs after the text and the tick are set, or filling them would
        // itself look like a change.
        if (!c.read_fails) state.loaded(&dialog);
        bool sent = false;
        QPushButton* save = state.save_bar(&dialog, layout, [&] { sent = true; });
        // Only the failed read disables the button: an unchanged edit can still be saved, which
        // simply closes it.
        EXPECT_EQ(save->isEnabled(), !c.read_fails);
        c.act(*name, *ticks);
        // Clicking a disabled button does nothing, so after a failed read the edited text never
        // reaches the callback.
        save->click();
        EXPECT_EQ(sent, c.sent);
        // A new dialog's result is Rejected, so Accepted can only come from the click.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
    }
}

TEST(ToolkitFormState, AWithdrawnEntryIsAddedOnceUnderTheOneLabel) {
    const std::vector<ComboItem> offered = {{QStringLiteral("Agdal"), 1}, {QStringLiteral("Maarif"), 2}};
    EXPECT_EQ(with_stored(offered, std::nullopt).size(), 2u);
    EXPECT_EQ(with_stored(offered, ComboItem{QStringLiteral("Agdal"), 1}).size(), 2u) << "offered: not added";
    const auto items = with_stored(offered, ComboItem{QStringLiteral("Souissi"), 5});
    // Stops the test here if nothing was appended, since the last entry would then be Maarif and
    // the checks below would mislead.
    ASSERT_EQ(items.size(), 3u);
    // The stored entry goes after the offered ones and keeps its identifier, so saving the form
    // unchanged still refers to 5; only its label is altered, by a suffix after the name.
    EXPECT_EQ(items.back().data, QVariant(5));
    EXPECT_EQ(items.back().text, not_offered_text(QStringLiteral("Souissi")));
    EXPECT_TRUE(items.back().text.startsWith(QStringLiteral("Souissi ")));
}

}  // namespace
