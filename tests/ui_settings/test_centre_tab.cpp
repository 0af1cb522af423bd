// The centre tab: what a fresh centre shows and refuses, the one write of a save (trimmed values,
// the four answers, the paper format, nothing stored after any refusal), what each permission
// enables, the logo (any image, kept as a PNG in the attachments), and the language and feature
// switches reaching the main window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>

#include "darsova/config.h"
#include "darsova/database/setting_keys.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/centre_logo.h"
#include "darsova/reports/pdf_page.h"
#include "darsova/services/settings/settings.h"
#include "darsova/ui/components/lazy_tab.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/modules/settings/centre_tab.h"
#include "darsova/ui/modules/settings/settings_page.h"
#include "darsova/ui/modules/workers/workers_page.h"
#include "settings_support.h"
#include "settings_view.h"
#include "support/actors.h"
#include "support/screens/named_child.h"
#include "support/screens/window_view.h"
#include "ui_workers/workers_view.h"

namespace darsova::testing::settings_ui {
namespace {

using i18n::tr;
using ui::components::PromptKind;
using ui::components::ScriptedPrompts;
using ui::settings::CentreTab;

// A yes-or-no question's two buttons.
struct Answer {
    QRadioButton* yes = nullptr;
    QRadioButton* no = nullptr;
};

class CentreTabTest : public SettingsScreenTest {
  protected:
    // The tab's widgets, by object name: the identity fields and the paper format after their field,
    // a question's buttons "<question>_yes" and "<question>_no".
    static QLineEdit* field(const CentreTab& tab, const char* name) { return child<QLineEdit>(tab, name); }
    static QComboBox* combo(const CentreTab& tab, const char* name) { return child<QComboBox>(tab, name); }
    static QPushButton* button(const CentreTab& tab, const char* name) {
        return child<QPushButton>(tab, name);
    }
    static Answer question(const CentreTab& tab, const QString& name) {
        return {child<QRadioButton>(tab, name + QStringLiteral("_yes")),
                child<QRadioButton>(tab, name + QStringLiteral("_no"))};
    }
    static Answer transport(const CentreTab& tab) { return question(tab, QStringLiteral("transport")); }
    // One question per salaried-staff category, in their order, each named after its category.
    static std::vector<Answer> staff(const CentreTab& tab) {
        std::vector<Answer> out;
        for (const auto& k : db::setting_keys::STAFF_KEYS)
            out.push_back(question(tab, QString::fromLatin1(k.category).toLower()));
        return out;
    }
    // Identity field name -> its line edit, in form order.
    static std::vector<std::pair<QString, QLineEdit*>> identity(const CentreTab& tab) {
        std::vector<std::pair<QString, QLineEdit*>> out;
        for (const char* name : db::setting_keys::CENTRE_KEYS)
            out.emplace_back(QString::fromLatin1(name), field(tab, name));
        return out;
    }
    // The documents follow the stored format, as the program's start-up has them do.
    void SetUp() override {
        SettingsScreenTest::SetUp();
        read([](db::Session& s) { reports::pdf_base::follow_paper_setting(s); });
    }
    void TearDown() override {
        leave_paper_as_found();
        SettingsScreenTest::TearDown();
    }
    static void leave_paper_as_found() {
        services::settings::set_paper_handler(nullptr);
        reports::pdf_base::set_paper(QStringLiteral("A4"));  // process-wide: leave it as found
    }
    // Every question answered, the name given: a form that saves.
    static void fill(CentreTab& tab) {
        field(tab, "nom")->setText(QStringLiteral("Centre Nour"));
        transport(tab).yes->setChecked(true);
        for (auto& q : staff(tab)) q.no->setChecked(true);
    }
    long long audits(const char* action) {
        return read([&](db::Session& s) {
            return s
                .scalar<long long>("SELECT COUNT(*) FROM JOURNAL_AUDIT WHERE action = ?",
                                   QString::fromLatin1(action))
                .value_or(0);
        });
    }
    // A picture of 40 x 20 pixels written in `format` under `name`.
    QString picture(const QString& name, const char* format) {
        const QString path = files_.filePath(name);
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        EXPECT_TRUE(img.save(path, format));
        return path;
    }
    QTemporaryDir files_;
};

TEST_F(CentreTabTest, AFreshCentreMustAnswerTransportThenStaffBeforeAnythingIsStored) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    CentreTab tab(ctx);
    tab.refresh();
    for (const auto& [field, edit] : identity(tab)) EXPECT_EQ(edit->text(), QString()) << field.toStdString();
    for (const auto* b : {transport(tab).yes, transport(tab).no}) EXPECT_FALSE(b->isChecked());
    for (const auto& q : staff(tab)) EXPECT_FALSE(q.yes->isChecked() || q.no->isChecked());
    EXPECT_EQ(combo(tab, "paper")->currentData().toString(), QStringLiteral("A4"));
    EXPECT_EQ(combo(tab, "lang")->currentData().toString(), QStringLiteral("fr"));
    EXPECT_EQ(child<QLabel>(tab, "logo")->text(), tr("settings.no_logo"));

    field(tab, "nom")->setText(QStringLiteral("Centre Nour"));
    tab.save();
    transport(tab).no->setChecked(true);
    staff(tab)[0].yes->setChecked(true);
    tab.save();
    EXPECT_EQ(prompts.texts(PromptKind::Warn),
              (QStringList{tr("settings.transport_required"), tr("settings.staff_required")}));
    EXPECT_EQ(setting(QStringLiteral("centre.nom")), QString());
    EXPECT_EQ(setting(QStringLiteral("centre.transport")), QString());
    EXPECT_EQ(prompts.count(PromptKind::Info), 0);
}

TEST_F(CentreTabTest, SaveStoresEverythingTrimmedInOneWriteAndShowsWhatWasStored) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    CentreTab tab(ctx);
    tab.refresh();
    fill(tab);
    field(tab, "nom")->setText(QStringLiteral("  Centre Nour  "));
    field(tab, "email")->setText(QStringLiteral(" contact@nour.ma "));
    field(tab, "ville")->setText(QStringLiteral("Fès "));
    staff(tab)[1].yes->setChecked(true);  // cleaning staff
    combo(tab, "paper")->setCurrentIndex(combo(tab, "paper")->findData(QStringLiteral("A5")));
    tab.save();

    EXPECT_EQ(prompts.texts(PromptKind::Info), QStringList{tr("common.saved")});
    EXPECT_EQ(setting(QStringLiteral("centre.nom")), QStringLiteral("Centre Nour"));
    EXPECT_EQ(setting(QStringLiteral("centre.email")), QStringLiteral("contact@nour.ma"));
    EXPECT_EQ(setting(QStringLiteral("centre.transport")), QStringLiteral("1"));
    EXPECT_EQ(setting(QStringLiteral("centre.has_security")), QStringLiteral("0"));
    EXPECT_EQ(setting(QStringLiteral("centre.has_cleaning")), QStringLiteral("1"));
    EXPECT_EQ(setting(QStringLiteral("impression.format")), QStringLiteral("A5"));
    EXPECT_EQ(reports::pdf_base::paper_code(), QStringLiteral("A5"));     // the next document
    EXPECT_EQ(field(tab, "nom")->text(), QStringLiteral("Centre Nour"));  // reloaded
    EXPECT_EQ(field(tab, "ville")->text(), QStringLiteral("Fès"));
    EXPECT_EQ(audits("PARAMETRES"), 1);

    // Saved again unchanged: nothing is written, not even the identity's record.
    tab.save();
    EXPECT_EQ(audits("PARAMETRES"), 1);
    EXPECT_EQ(audits("PARAMETRES_CENTRE"), 1);
}

// Only the part the user changed is written: a new name rewrites neither the answers nor the
// paper, and records none of them.
TEST_F(CentreTabTest, ANewNameWritesTheIdentityAlone) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    CentreTab tab(ctx);
    tab.refresh();
    fill(tab);
    tab.save();
    const long long transport = audits("PARAMETRES_TRANSPORT"), staff = audits("PARAMETRES_PERSONNEL"),
                    paper = audits("PARAMETRES");
    field(tab, "nom")->setText(QStringLiteral("Centre Atlas"));
    tab.save();
    EXPECT_EQ(setting(QStringLiteral("centre.nom")), QStringLiteral("Centre Atlas"));
    EXPECT_EQ(audits("PARAMETRES_CENTRE"), 2);
    EXPECT_EQ(audits("PARAMETRES_TRANSPORT"), transport);
    EXPECT_EQ(audits("PARAMETRES_PERSONNEL"), staff);
    EXPECT_EQ(audits("PARAMETRES"), paper);
}

// Any refusal rolls back all four writes: not even the answers are stored, and the form keeps
// what was typed.
TEST_F(CentreTabTest, ARefusedSaveStoresNothingAndKeepsWhatWasTyped) {
    struct Case {
        const char* nom;
        const char* email;
        const char* key;
    } cases[] = {
        {"   ", "", "errors.field_required"},
        {"Nour", "contact@nour", "errors.invalid_email"},
        {"Nour", "a@b@c.ma", "errors.invalid_email"},
        {"Nour", "con tact@nour.ma", "errors.invalid_email"},
    };
    auto ctx = context(every_permission());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.email);
        ScriptedPrompts prompts;
        CentreTab tab(ctx);
        tab.refresh();
        fill(tab);
        field(tab, "nom")->setText(QString::fromUtf8(c.nom));
        field(tab, "email")->setText(QString::fromUtf8(c.email));
        combo(tab, "paper")->setCurrentIndex(combo(tab, "paper")->findData(QStringLiteral("A5")));
        tab.save();
        ASSERT_EQ(prompts.count(PromptKind::Warn), 1);
        EXPECT_EQ(prompts.count(PromptKind::Info), 0);
        EXPECT_EQ(setting(QStringLiteral("centre.transport")), QString());
        EXPECT_NE(setting(QStringLiteral("impression.format")), QStringLiteral("A5"));
        EXPECT_EQ(reports::pdf_base::paper_code(), QStringLiteral("A4"));
        EXPECT_EQ(field(tab, "email")->text(), QString::fromUtf8(c.email));
        EXPECT_TRUE(transport(tab).yes->isChecked());
    }
    ScriptedPrompts prompts;
    CentreTab tab(ctx);
    tab.refresh();
    fill(tab);
    field(tab, "email")->setText(QStringLiteral("x@y.z"));  // the shortest accepted
    tab.save();
    EXPECT_EQ(prompts.count(PromptKind::Warn), 0);
}

TEST_F(CentreTabTest, StoredOddValuesShowAsTheirMeaning) {
    write([](db::Session& s) {
        s.exec("INSERT OR REPLACE INTO PARAMETRES (cle, valeur) VALUES ('centre.transport', '2')");
        s.exec("INSERT OR REPLACE INTO PARAMETRES (cle, valeur) VALUES ('impression.format', 'A3')");
        s.exec("INSERT OR REPLACE INTO PARAMETRES (cle, valeur) VALUES ('centre.has_admin', '1')");
    });
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    CentreTab tab(ctx);
    tab.refresh();
    EXPECT_TRUE(transport(tab).no->isChecked());
    EXPECT_FALSE(transport(tab).yes->isChecked());
    EXPECT_TRUE(staff(tab)[2].yes->isChecked());
    EXPECT_EQ(combo(tab, "paper")->currentData().toString(), QStringLiteral("A4"));
}

// "parametres.voir" alone: every value shown, nothing of the centre can be changed, the language
// can.
TEST_F(CentreTabTest, AViewerSeesEveryControlAndMayOnlyChangeTheLanguage) {
    for (const bool manager : {false, true}) {
        SCOPED_TRACE(manager);
        ScriptedPrompts prompts;
        auto ctx = manager ? context({QStringLiteral("parametres.voir"), QStringLiteral("parametres.gerer")})
                           : viewer();
        CentreTab tab(ctx);
        tab.refresh();
        std::vector<QWidget*> guarded{combo(tab, "paper"),        button(tab, "Primary"),
                                      button(tab, "logo_choose"), button(tab, "logo_remove"),
                                      transport(tab).yes,         transport(tab).no};
        for (const auto& [field, edit] : identity(tab)) guarded.push_back(edit);
        for (const auto& q : staff(tab)) guarded.insert(guarded.end(), {q.yes, q.no});
        ASSERT_EQ(guarded.size(), 6u + 6u + 6u);
        for (auto* w : guarded) {
            EXPECT_EQ(w->isEnabled(), manager) << w->objectName().toStdString();
            EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
        }
        EXPECT_TRUE(combo(tab, "lang")->isEnabled());
        EXPECT_TRUE(button(tab, "lang_apply")->isEnabled());
        // Outside the main window the choice is stored for the next start, by anyone.
        const QString code = manager ? QStringLiteral("fr") : QStringLiteral("ar");
        combo(tab, "lang")->setCurrentIndex(combo(tab, "lang")->findData(code));
        button(tab, "lang_apply")->click();
        EXPECT_EQ(prompts.count(PromptKind::Warn), 0);
        EXPECT_EQ(setting(QStringLiteral("app.langue")), code);
    }
}

TEST_F(CentreTabTest, AFailedReadKeepsWhatWasShownAndDisablesSave) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    CentreTab tab(ctx);
    tab.refresh();
    field(tab, "nom")->setText(QStringLiteral("typed"));
    exec("ALTER TABLE PARAMETRES RENAME TO PARAMETRES_X");
    EXPECT_THROW(tab.refresh(), ui::components::QueryFailed);
    exec("ALTER TABLE PARAMETRES_X RENAME TO PARAMETRES");
    EXPECT_EQ(prompts.count(PromptKind::Critical), 1);
    EXPECT_EQ(field(tab, "nom")->text(), QStringLiteral("typed"));
    EXPECT_FALSE(button(tab, "Primary")->isEnabled());
    tab.refresh();
    EXPECT_TRUE(button(tab, "Primary")->isEnabled());
}

TEST_F(CentreTabTest, TheLogoIsKeptAsAPngInTheAttachmentsAndShownWithinItsBox) {
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    CentreTab tab(ctx);
    tab.refresh();

    prompts.answer_file(std::nullopt);  // cancelled
    tab.choose_logo();
    EXPECT_EQ(audits("LOGO"), 0);
    ASSERT_EQ(prompts.count(PromptKind::OpenFile), 1);
    // Every format the image reader decodes, sorted, PDF left out.
    const QString filter = prompts.calls(PromptKind::OpenFile)[0].extra;
    ASSERT_TRUE(filter.startsWith(QStringLiteral("Images (")) && filter.endsWith(u')'))
        << filter.toStdString();
    const QStringList patterns = filter.mid(8).chopped(1).split(u' ');
    EXPECT_TRUE(patterns.contains(QStringLiteral("*.png")) && patterns.contains(QStringLiteral("*.jpg")));
    EXPECT_FALSE(patterns.contains(QStringLiteral("*.pdf")));
    QStringList sorted = patterns;
    sorted.sort();
    EXPECT_EQ(patterns, sorted);

    // A text file, then a PNG cut short: refused, nothing stored or shown.
    QFile text(files_.filePath("notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    QFile cut(files_.filePath("cut.png"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write("\x89PNG\r\n\x1a\n");
    cut.close();
    for (const QString& refused : {text.fileName(), cut.fileName()}) {
        prompts.answer_file(refused);
        tab.choose_logo();
    }
    EXPECT_EQ(prompts.texts(PromptKind::Warn), QStringList(2, tr("errors.logo_format")));
    EXPECT_EQ(setting(QStringLiteral("centre.logo")), QString());
    EXPECT_EQ(child<QLabel>(tab, "logo")->text(), tr("settings.no_logo"));

    prompts.answer_file(picture(QStringLiteral("wide.png"), "PNG"));
    tab.choose_logo();
    // Named relative to the attachments folder: a restored database finds it in its own folder.
    EXPECT_EQ(setting(QStringLiteral("centre.logo")), QStringLiteral("centre/logo.png"));
    const QString stored = QDir(config::data_dir()).filePath(QStringLiteral("attachments/centre/logo.png"));
    EXPECT_EQ(QImage(stored, "PNG").size(), QSize(40, 20));
    ASSERT_FALSE(child<QLabel>(tab, "logo")->pixmap().isNull());
    EXPECT_EQ(child<QLabel>(tab, "logo")->pixmap().size(),
              QSize(170, 85));  // within 170 x 170, proportions kept

    tab.remove_logo();
    EXPECT_EQ(setting(QStringLiteral("centre.logo")), QString());
    EXPECT_TRUE(child<QLabel>(tab, "logo")->pixmap().isNull());
    EXPECT_EQ(child<QLabel>(tab, "logo")->text(), tr("settings.no_logo"));
    EXPECT_TRUE(QFile::exists(stored));  // the file stays; only the setting names a logo
    EXPECT_EQ(audits("LOGO"), 2);
    EXPECT_EQ(prompts.count(PromptKind::Info), 0);  // no success message for the logo
}

// A stored path outside the program's attachments is never opened, not even for the preview.
TEST_F(CentreTabTest, ALogoOutsideTheAttachmentsIsNotShown) {
    const QString outside = picture(QStringLiteral("elsewhere.png"), "PNG");
    write([&](db::Session& s) {
        s.exec("UPDATE PARAMETRES SET valeur = ? WHERE cle = 'centre.logo'", outside);
    });
    ScriptedPrompts prompts;
    auto ctx = context(every_permission());
    CentreTab tab(ctx);
    tab.refresh();
    EXPECT_TRUE(child<QLabel>(tab, "logo")->pixmap().isNull());
    EXPECT_EQ(child<QLabel>(tab, "logo")->text(), tr("settings.no_logo"));
}

// Inside the main window: the answers switch the navigation and the built pages' tabs at once, and
// a language change asks for a new window on the settings page.
TEST_F(CentreTabTest, SavingAndChangingLanguageReachTheMainWindow) {
    ScriptedPrompts prompts;
    ui::MainWindow window(context(every_permission()));
    auto* workers = dynamic_cast<ui::workers::WorkersPage*>(window.open_page(QStringLiteral("workers")));
    ASSERT_NE(workers, nullptr);
    auto* page = dynamic_cast<ui::settings::SettingsPage*>(window.open_page(QStringLiteral("settings")));
    ASSERT_NE(page, nullptr);
    auto* tab = settings_view(*page).centre->content_as<CentreTab>();
    const auto nav_hidden = [&](const char* key) {
        return testing::nav_hidden(window, QString::fromLatin1(key));
    };
    const auto cleaning_shown = [&] {
        const auto view = workers_view(*workers);
        auto* cleaning = view.staff_tabs.at(QStringLiteral("SAL_NETTOYAGE"));
        return view.tabs->isTabVisible(view.tabs->indexOf(cleaning));
    };

    fill(*tab);
    staff(*tab)[1].yes->setChecked(true);
    tab->save();
    EXPECT_FALSE(nav_hidden("transport"));
    EXPECT_TRUE(cleaning_shown());
    transport(*tab).no->setChecked(true);
    staff(*tab)[1].no->setChecked(true);
    tab->save();
    EXPECT_TRUE(nav_hidden("transport"));
    EXPECT_FALSE(cleaning_shown());

    int restarts = 0;
    QObject::connect(&window, &ui::MainWindow::restart_requested, [&] { ++restarts; });
    combo(*tab, "lang")->setCurrentIndex(combo(*tab, "lang")->findData(QStringLiteral("ar")));
    button(*tab, "lang_apply")->click();
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(window.reopen_page.value_or(QString()), QStringLiteral("settings"));
    EXPECT_EQ(window.restart_reason, ui::RestartReason::LanguageChanged);
    EXPECT_EQ(setting(QStringLiteral("app.langue")), QStringLiteral("ar"));
    EXPECT_EQ(i18n::language(), QStringLiteral("fr"));  // the shell applies it to the new window
}

}  // namespace
}  // namespace darsova::testing::settings_ui
