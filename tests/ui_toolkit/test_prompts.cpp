// The Qt prompts answer as the user does (driven from the event loop), and the scripted double
// answers from its queues without ever blocking.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/file_list_words.h"
#include "darsova/ui/components/message_box.h"
#include "darsova/ui/components/prompts.h"
#include "darsova/ui/components/screen_fit.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/components/widgets.h"
#include "support/language_scope.h"
#include "support/screens/named_child.h"
#include "toolkit_support.h"

namespace {

using namespace darsova;
using namespace darsova::ui::components;
using darsova::testing::child;
using darsova::testing::settle;
using darsova::testing::when_modal;

// Exercises both kinds of prompts: QtPrompts, whose real dialogs block until they are closed, and
// ScriptedPrompts, which answers from queues. For a real dialog the order matters: when_modal
// receives a callback first, then the blocking call is made, and the callback plays the user on
// the open dialog and ends it. What the callback sees is mostly copied into locals and checked
// once the call has returned. Other tests build the message box or a file dialog directly and look
// at sizes, line breaks and wording, in French and Arabic where the language matters.
QAbstractButton* button_with_text(QWidget* box, const QString& text) {
    for (auto* b : box->findChildren<QAbstractButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// The question is left in three ways, by Yes, by No and by Escape; the last two both give false,
// so leaving without an answer never counts as agreement.
TEST(ToolkitQtPrompts, ConfirmIsYesOnlyForTheYesButton) {
    QtPrompts real;
    QWidget parent;
    QString title;
    QStringList buttons;
    // Armed before confirm is called, because confirm does not return until the box is closed.
    when_modal([&](QWidget* box) {
        title = box->windowTitle();
        for (auto* b : box->findChildren<QPushButton*>()) buttons << b->text();
        button_with_text(box, i18n::tr("common.yes"))->click();
    });
    EXPECT_TRUE(real.confirm(&parent, QStringLiteral("Annuler le paiement ?")));
    EXPECT_EQ(title, i18n::tr("app.name"));
    // Both lists are sorted because the platform decides the order of the buttons; what matters is
    // that there are these two and no third.
    buttons.sort();
    QStringList expected{i18n::tr("common.yes"), i18n::tr("common.no")};
    expected.sort();
    EXPECT_EQ(buttons, expected);

    when_modal([](QWidget* box) { button_with_text(box, i18n::tr("common.no"))->click(); });
    EXPECT_FALSE(real.confirm(&parent, QStringLiteral("Annuler le paiement ?")));

    when_modal([](QWidget* box) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &escape);
        // When the key alone has not closed the box, closing the window does, so that confirm
        // returns; either way the answer must be no.
        if (box->isVisible()) box->close();
    });
    EXPECT_FALSE(real.confirm(&parent, QStringLiteral("Annuler le paiement ?")));
}

TEST(ToolkitQtPrompts, MessageBoxesCarryTheApplicationNameAndTheirIcon) {
    QtPrompts real;
    struct Case {
        // Kept as a function so that the box opens only when the loop calls it, after the callback
        // has been armed.
        std::function<void()> show;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {[&] { real.warn(nullptr, QStringLiteral("Attention")); }, QMessageBox::Warning},
        {[&] { real.info(nullptr, QStringLiteral("Fait")); }, QMessageBox::Information},
        {[&] { real.critical(nullptr, QStringLiteral("Erreur")); }, QMessageBox::Critical},
    };
    for (const auto& c : cases) {
        QString title;
        // Stays NoIcon when the box is not the program's own MessageBox. No case expects NoIcon,
        // so the comparison below also checks the class of the box.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        when_modal([&](QWidget* box) {
            title = box->windowTitle();
            if (auto* mb = qobject_cast<ui::components::MessageBox*>(box)) icon = mb->icon();
            box->close();
        });
        c.show();
        EXPECT_EQ(title, i18n::tr("app.name"));
        EXPECT_EQ(icon, c.icon);
    }
}

// A blank reason is refused by the dialog itself: it stays open on the field with its message, and
// the reason typed next goes through, for each undoing that asks one.
TEST(ToolkitQtPrompts, TheReasonQuestionRefusesABlankReasonAndStaysOpen) {
    QtPrompts real;
    QWidget parent;
    const ReasonRequest request{QStringLiteral("Désinscrire"), QStringLiteral("Alaoui Sara quitte le bus."),
                                i18n::tr("common.reason"), QStringLiteral("Désinscrire"),
                                QStringLiteral("Garder l’inscription")};
    bool still_open = false;
    QString message;
    when_modal([&](QWidget* dialog) {
        auto* d = qobject_cast<ReasonDialog*>(dialog);
        // Inside a callback an ASSERT ends the callback only, not the whole test.
        ASSERT_TRUE(d);
        auto* field = child<QLineEdit>(*d, "reason");
        auto* accept_button = child<QPushButton>(*d, "reason_accept");
        // Three spaces rather than nothing: a dialog that only looked for an empty field would let
        // this through.
        field->setText(QStringLiteral("   "));
        accept_button->click();
        settle();
        still_open = d->isVisible();
        auto* error = child<QLabel>(*d, "reason_error");
        // The label's text counts only when the label is visible, since a message the user cannot
        // see would not explain the refusal.
        message = error->isVisible() ? error->text() : QString();
        field->setText(QStringLiteral("Déménagement"));
        // This second click, with a real reason in the field, is the one that closes the dialog
        // and lets ask_reason return.
        accept_button->click();
    });
    EXPECT_EQ(real.ask_reason(&parent, request), QStringLiteral("Déménagement"));
    EXPECT_TRUE(still_open);
    EXPECT_EQ(message, i18n::tr("errors.reason_required"));
}

// A long text, and a path with no space to break at, wrap inside a box that fits the screen: the
// whole text is in sight, as it was written.
// The reason for an undoing: the title bar's text and the subject whole, the reason typed given
// back only by the button that goes on; the other keeps everything (nothing returned).
TEST(ToolkitQtPrompts, TheReasonQuestionIsWideEnoughAndItsButtonsSayWhichWayTheyGo) {
    QtPrompts real;
    QWidget parent;
    const ReasonRequest request{QStringLiteral("Annuler le paiement"),
                                QStringLiteral("Reçu RC-2025-008963 du 20/06/2025 : 300,00 DH payés par Tazi "
                                               "Yasmine / Tazi Karim. Ce paiement sera annulé."),
                                i18n::tr("common.reason"), QStringLiteral("Annuler le paiement"),
                                QStringLiteral("Garder le paiement")};
    int width = 0, title_width = 0;
    bool subject_whole = false;
    when_modal([&](QWidget* dialog) {
        settle();
        auto* d = qobject_cast<ReasonDialog*>(dialog);
        ASSERT_TRUE(d);
        width = d->width();
        // Measured with the dialog's own font, which is only an estimate: the title bar is drawn
        // by the window system. That is why the check below asks for twice this width, leaving
        // room for the bar's icon and buttons.
        title_width = d->fontMetrics().horizontalAdvance(d->windowTitle());
        auto* subject = child<QLabel>(*d, "reason_subject");
        auto* accept_button = child<QPushButton>(*d, "reason_accept");
        auto* keep_button = child<QPushButton>(*d, "reason_keep");
        // heightForWidth gives the height the wrapped text needs at the label's present width; a
        // smaller label would cut its last lines.
        subject_whole = subject->height() >= subject->heightForWidth(subject->width());
        EXPECT_EQ(accept_button->text(), request.accept);
        EXPECT_EQ(keep_button->text(), request.keep);
        child<QLineEdit>(*d, "reason")->setText(QStringLiteral("Chèque refusé"));
        accept_button->click();
    });
    EXPECT_EQ(real.ask_reason(&parent, request), QStringLiteral("Chèque refusé"));
    EXPECT_GE(width, 2 * title_width) << "the title bar has room for its text";
    // A floor that does not depend on the title: one of 150 pixels would need only 300 by the rule
    // above, and the dialog must still be 400 wide.
    EXPECT_GE(width, 400);
    EXPECT_TRUE(subject_whole);

    when_modal([&](QWidget* dialog) {
        auto* d = qobject_cast<ReasonDialog*>(dialog);
        ASSERT_TRUE(d);
        // A reason is typed before the keep button is pressed, so the empty result can only come
        // from the button and not from an empty field.
        child<QLineEdit>(*d, "reason")->setText(QStringLiteral("typed, then kept"));
        child<QPushButton>(*d, "reason_keep")->click();
    });
    EXPECT_EQ(real.ask_reason(&parent, request), std::nullopt);
}

TEST(ToolkitQtPrompts, ALongMessageAndItsPathWrapInsideABoxThatFitsTheScreen) {
    const QString path = QStringLiteral(
        "/home/direction/.local/share/Darsova/exports/recus/2025-2026/septembre/RC-2025-000123-ALAOUI.pdf");
    // The path takes the place of the date simply to make a real catalogue sentence very long.
    const QString text = i18n::tr("settings.confirm_restore", {{QStringLiteral("date"), path}});
    ui::components::MessageBox box(QMessageBox::Question, text,
                                   {i18n::tr("common.yes"), i18n::tr("common.no")}, nullptr);
    // show returns at once, unlike the prompts' blocking calls, so the sizes can be read here
    // without a callback.
    box.show();
    settle();
    const QRect screen = ui::components::zone_utile(&box);
    EXPECT_LE(box.width(), screen.width());
    EXPECT_LE(box.height(), screen.height());
    auto* label = child<QLabel>(box, "message_text");
    // The text may take at most half the screen's width, so a long path has to wrap instead of
    // stretching the box.
    EXPECT_LE(label->width(), screen.width() / 2);
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));  // nothing cut
    EXPECT_GE(label->height(), 3 * label->fontMetrics().height());      // it wraps
    // The label holds zero-width spaces (U+200B) as places to break; once they are removed, the
    // text must match the message character for character.
    EXPECT_EQ(QString(label->text()).remove(QChar(0x200B)), text);
}

// A one-word message leaves its title bar room for the whole title, in both languages.
TEST(ToolkitQtPrompts, AShortMessageKeepsItsTitleWhole) {
    for (const char* lang : {"fr", "ar"}) {
        SCOPED_TRACE(lang);
        // Comes before the box, whose title and button text are taken from the catalogue in the
        // language of this pass.
        const darsova::testing::CatalogueLanguage speaking(QString::fromLatin1(lang));
        ui::components::MessageBox box(QMessageBox::Information, QStringLiteral("OK"),
                                       {i18n::tr("common.ok")}, nullptr);
        box.show();
        settle();
        // Bold letters are usually wider, so measuring in bold covers a title bar that draws its
        // text that way.
        QFont bold = box.font();
        bold.setBold(true);
        const int title = QFontMetrics(bold).horizontalAdvance(box.windowTitle());
        EXPECT_EQ(box.windowTitle(), i18n::tr("app.name"));
        EXPECT_GE(box.width(), 2 * title);
        // The two bounds meet at a title of 150 pixels. Below that this one is the stricter: a
        // title of 60 needs 120 by doubling but 210 here. Above it, doubling asks for more.
        EXPECT_GE(box.width(), title + 150);
    }
}

// Qt's file list speaks the program's words in both languages: a size in Ko (Arabic units in
// Arabic), a type named by the program, the date as the program writes dates; the filters the
// program names are named in the user's language, their patterns unchanged.
TEST(ToolkitQtPrompts, TheFileDialogsListWritesSizesTypesAndDatesInTheUsersLanguage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile zip(dir.filePath(QStringLiteral("sauvegarde.zip")));
    ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
    // 2048 times 1024 bytes is exactly 2048 units of 1024, so the text expected below involves no
    // rounding and shows the thousands grouping.
    zip.write(QByteArray(2048 * 1024, 'x'));
    // Closed before the QFileInfo is made, so that all the bytes are written and the size read is
    // the full one.
    zip.close();
    const QFileInfo file(zip.fileName());
    for (const char* lang : {"fr", "ar"}) {
        SCOPED_TRACE(lang);
        const darsova::testing::CatalogueLanguage speaking(QString::fromLatin1(lang));
        const QString size = ui::components::file_size_text(file);
        EXPECT_TRUE(size.contains(QStringLiteral("2 048"))) << size.toStdString();
        EXPECT_TRUE(size.endsWith(u' ' + i18n::tr("settings.backup_size_unit"))) << size.toStdString();
        // U+202A opens a left-to-right run. Comparing with is_rtl checks both sides: the mark is
        // there in Arabic and absent in French.
        EXPECT_EQ(size.startsWith(QChar(0x202A)), i18n::is_rtl()) << "kept in one piece in Arabic";
        EXPECT_EQ(ui::components::file_type_text(file), i18n::tr("files.type_zip"));
        EXPECT_EQ(ui::components::file_type_text(QFileInfo(dir.path())), i18n::tr("files.type_folder"));
        EXPECT_EQ(ui::components::file_date_text(file), ui::components::fmt_datetime(file.lastModified()));
        EXPECT_EQ(ui::components::filter_in_words(QStringLiteral("Images (*.png *.jpg)")),
                  i18n::tr("files.filter_images") + QStringLiteral(" (*.png *.jpg)"));
        // A label that is already the name of a format comes back unchanged, in Arabic too.
        EXPECT_EQ(ui::components::filter_in_words(QStringLiteral("PDF (*.pdf)")),
                  QStringLiteral("PDF (*.pdf)"));

        QFileDialog dialog(nullptr, QString(), dir.path(), QStringLiteral("Images (*.png *.jpg)"));
        // Qt's own dialog is needed here: a proxy model, which the next call is expected to
        // install, has no effect on the platform's native one.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        ui::components::speak_program_words(dialog);
        EXPECT_NE(dialog.proxyModel(), nullptr);
        EXPECT_EQ(dialog.nameFilters(),
                  QStringList{i18n::tr("files.filter_images") + QStringLiteral(" (*.png *.jpg)")});
    }
}

// A break point is a zero-width space, which lets a line end there and shows nothing. It goes
// after a separator, never before, so a wrapped line ends with its slash.
TEST(ToolkitQtPrompts, OnlyALongWordBreaksAfterItsSeparators) {
    using ui::components::breakable_text;
    // The word "a/b" has a separator but is short enough to stay on one line, so the text must
    // come back untouched.
    EXPECT_EQ(breakable_text(QStringLiteral("Oui ou non ? a/b")), QStringLiteral("Oui ou non ? a/b"));
    // Only the long word changes: each slash is followed by a break point, while the dash and the
    // dot of "RC-1.pdf" get none, and neither do the words around the path.
    EXPECT_EQ(
        breakable_text(QStringLiteral("Copie : /home/direction/exports/recus/2025/RC-1.pdf !")),
        QStringLiteral(
            "Copie : /\u200Bhome/\u200Bdirection/\u200Bexports/\u200Brecus/\u200B2025/\u200BRC-1.pdf !"));
    // Backslashes follow the same rule, the first one included, so the drive letter stays with its
    // separator.
    EXPECT_EQ(
        breakable_text(QStringLiteral("C:\\Users\\Direction\\Documents\\Darsova\\x.pdf")),
        QStringLiteral("C:\\\u200BUsers\\\u200BDirection\\\u200BDocuments\\\u200BDarsova\\\u200Bx.pdf"));
}

TEST(ToolkitQtPrompts, ChoosingFromAListGivesThePositionSoNamesakesStayApart) {
    QtPrompts real;
    // Two identical names: a result given as text could not say which of them was picked, so the
    // second must come back as position 1.
    const QStringList teachers{QStringLiteral("Alami Sara"), QStringLiteral("Alami Sara")};
    when_modal([](QWidget* dialog) {
        auto* box = dialog->findChild<QComboBox*>();
        ASSERT_NE(box, nullptr);
        box->setCurrentIndex(1);
        qobject_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(real.choose_item(nullptr, QStringLiteral("Enseignant"), QStringLiteral("Nom"), teachers, 0),
              std::optional<int>(1));
    // Rejecting gives nothing rather than 0, which would be a valid choice of the first teacher.
    when_modal([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    EXPECT_EQ(real.choose_item(nullptr, QStringLiteral("Enseignant"), QStringLiteral("Nom"), teachers, 0),
              std::nullopt);
}

TEST(ToolkitQtPrompts, AMessageBoxButtonSpeaksTheUsersLanguage) {
    QtPrompts real;
    for (const char* language : {"fr", "ar"}) {
        // The language is set for the whole program, so the end of the test puts French back for
        // the tests that follow.
        i18n::set_language(QString::fromLatin1(language));
        QStringList buttons;
        when_modal([&](QWidget* box) {
            for (auto* b : box->findChildren<QPushButton*>()) buttons << b->text();
            box->close();
        });
        real.warn(nullptr, QStringLiteral("Attention"));
        EXPECT_EQ(buttons, QStringList{i18n::tr("common.ok")}) << language;
    }
    i18n::set_language(QStringLiteral("fr"));
    // If tr gave back the bare key, both sides of the comparisons above would still be equal; this
    // line rules that out.
    EXPECT_NE(i18n::tr("common.ok"), QStringLiteral("common.ok"));
}

// In a right-to-left window the file dialog's folder and file name still read left to right (a
// path with its slashes reversed is unreadable), and the dialog gives back the file chosen.
TEST(ToolkitQtPrompts, FileDialogsKeepPathsLeftToRight) {
    QtPrompts real;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = QDir(dir.path()).filePath(QStringLiteral("recu_RC-2026-000001.pdf"));
    {
        // The file is left empty and closed at the end of this block; it has to exist for the open
        // dialog in the second half to accept it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The direction belongs to the whole application, so it is turned before the dialogs are
    // created and put back on the last line.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QImage folders, expected;
    // Starts with the opposite of what is expected, so the check fails if the name field is not
    // found; for the same reason a null folder image is refused below.
    Qt::LayoutDirection name = Qt::RightToLeft;
    QString typed;
    when_modal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        // The folder list looks like a list whose entry is the path between left-to-right marks.
        if (auto* c = dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
            folders = c->grab().toImage();
            // The order in which a path is drawn cannot be read from a property, so it is compared
            // as pixels. This list gets the same icon, icon size and dimensions as the real one,
            // and its text sits between U+202A and U+202C, which force left to right.
            QComboBox reference(dialog);
            reference.setIconSize(c->iconSize());
            reference.addItem(c->itemIcon(c->currentIndex()),
                              QChar(0x202A) + c->currentText() + QChar(0x202C));
            // The size is copied before the grab, because images of different dimensions are never
            // equal.
            reference.resize(c->size());
            expected = reference.grab().toImage();
        }
        if (auto* e = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            name = e->layoutDirection();
            typed = e->text();
        }
        // Ends the dialog without choosing, which is why save_file gives nothing back although a
        // name was proposed.
        dialog->reject();
    });
    EXPECT_EQ(real.save_file(nullptr, QStringLiteral("Enregistrer"), file, QStringLiteral("PDF (*.pdf)")),
              std::nullopt);
    ASSERT_FALSE(folders.isNull());
    EXPECT_EQ(folders, expected);
    EXPECT_EQ(name, Qt::LeftToRight);
    EXPECT_EQ(typed, QStringLiteral("recu_RC-2026-000001.pdf"));

    when_modal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(file);
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, through the public base
    });
    EXPECT_EQ(real.open_file(nullptr, QStringLiteral("Ouvrir"), dir.path(), QStringLiteral("PDF (*.pdf)")),
              std::optional<QString>(file));
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST(ToolkitScriptedPrompts, AnswersComeFromTheirQueuesInOrderAndCallsAreRecorded) {
    ScriptedPrompts scripted;
    // Creating the double is enough to make it the prompts that the whole program gets from
    // prompts().
    EXPECT_EQ(&prompts(), &scripted);
    // The second answer is an explicit cancel: it is taken from the queue like any other and does
    // not count as unanswered.
    scripted.answer_text(QStringLiteral("retard")).answer_text(std::nullopt);
    scripted.answer_file(QStringLiteral("/tmp/liste.xlsx"));
    scripted.answer_int(12).answer_double(150.5).answer_item(QStringLiteral("B"));
    scripted.answer_print(true);

    QWidget page;
    EXPECT_EQ(prompts().get_text(&page, QStringLiteral("Motif"), QStringLiteral("Raison")),
              QStringLiteral("retard"));
    EXPECT_EQ(prompts().get_text(&page, QStringLiteral("Motif"), QStringLiteral("Raison")), std::nullopt);
    EXPECT_EQ(prompts().save_file(&page, QStringLiteral("Exporter"), QStringLiteral("liste.xlsx"),
                                  QStringLiteral("Excel (*.xlsx)")),
              QStringLiteral("/tmp/liste.xlsx"));
    EXPECT_EQ(prompts().get_int(&page, QStringLiteral("Capacité"), QStringLiteral("Places"), 20, 1, 500), 12);
    EXPECT_EQ(
        prompts().get_double(&page, QStringLiteral("Réduction"), QStringLiteral("Montant"), 0, 0, 300, 2),
        150.5);
    EXPECT_EQ(prompts().get_item(&page, QStringLiteral("Enseignant"), QStringLiteral("Nom"), {"A", "B"}),
              QStringLiteral("B"));
    QPrinter printer;
    EXPECT_TRUE(prompts().print_dialog(&page, printer));
    // No answer was queued for this call, yet it succeeds and the unanswered count stays at zero:
    // opening a link is recorded without needing one.
    EXPECT_TRUE(prompts().open_url(QUrl(QStringLiteral("https://wa.me/212600000000"))));

    EXPECT_EQ(scripted.unanswered(), 0);
    EXPECT_EQ(scripted.pending(), 0);
    // Two texts, one file, one whole number, one amount, one item, one print dialog and one link
    // make eight. An ASSERT, since the next line reads the third of them.
    ASSERT_EQ(scripted.calls().size(), 8u);
    const PromptCall& save = scripted.calls()[2];
    EXPECT_EQ(save.kind, PromptKind::SaveFile);
    EXPECT_EQ(save.title, QStringLiteral("Exporter"));
    // For a file dialog the recorded text is the proposed name and the extra is the filter.
    EXPECT_EQ(save.text, QStringLiteral("liste.xlsx"));
    EXPECT_EQ(save.extra, QStringLiteral("Excel (*.xlsx)"));
    EXPECT_EQ(save.parent, &page);
    EXPECT_EQ(scripted.calls(PromptKind::Item).front().items, (QStringList{"A", "B"}));
    EXPECT_EQ(scripted.texts(PromptKind::OpenUrl), QStringList{QStringLiteral("https://wa.me/212600000000")});
}

// With empty queues each call returns what a cancelled dialog would, false or nothing, so a
// forgotten answer cannot hang a test. The count of four is how a test can tell this from a cancel
// it asked for.
TEST(ToolkitScriptedPrompts, AnUnansweredCallCancelsAndIsCounted) {
    ScriptedPrompts scripted;
    EXPECT_FALSE(prompts().confirm(nullptr, QStringLiteral("?")));
    EXPECT_EQ(prompts().open_file(nullptr, QStringLiteral("Ouvrir"), {}, QStringLiteral("*.zip")),
              std::nullopt);
    EXPECT_EQ(prompts().quick_form(nullptr, QStringLiteral("Avance"), {}, {}), std::nullopt);
    QPrinter printer;
    EXPECT_FALSE(prompts().print_dialog(nullptr, printer));
    EXPECT_EQ(scripted.unanswered(), 4);
}

TEST(ToolkitScriptedPrompts, RestoresThePreviousPromptsWhenDestroyed) {
    // The address is kept so that the last check proves the very same object is back, not merely
    // one of the same kind.
    Prompts* before = &prompts();
    {
        ScriptedPrompts outer;
        {
            // The doubles nest like scopes: the inner one takes over from the outer and hands back
            // to it when destroyed, so they must be destroyed in reverse order of creation.
            ScriptedPrompts inner;
            EXPECT_EQ(&prompts(), &inner);
        }
        EXPECT_EQ(&prompts(), &outer);
    }
    EXPECT_EQ(&prompts(), before);
}

}  // namespace
