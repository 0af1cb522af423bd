/*
 * Reads the stored interface language and applies a language to the running process.
 * apply_language sets the translation catalogue first, because the later steps ask it which
 * language is really in force, then loads Qt's own texts and sets the locale, the layout direction
 * and the style sheet.
 */
#include "darsova/ui/language.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include "darsova/database/engine.h"
#include "darsova/i18n/translation.h"
#include "darsova/services/settings/settings.h"
#include "darsova/ui/components/date_fields.h"
#include "darsova/ui/theme.h"

namespace darsova::ui {

QString saved_language() {
    const QString lang = db::session_scope(db::Read, [](db::Session& s) {
        return services::settings::get(s, QString::fromLatin1(services::settings::LANGUAGE_KEY));
    });
    return lang.isEmpty() ? QStringLiteral("fr") : lang;
}

void load_qt_translations(QApplication& app, const QString& lang) {
    // The application owns the translator as its child; the QPointer turns null if the application
    // deletes it, so a later call does not touch a dead object.
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_") + lang,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        installed = translator;
    } else {
        delete translator;  // not installed on this machine: Qt's dialogs stay in English
    }
}

void apply_language(QApplication& app, const QString& lang) {
    i18n::set_language(lang);
    // For an unsupported code such as "en", the catalogue falls back to "fr", so qtbase_fr is
    // loaded here and not qtbase_en.
    load_qt_translations(app, i18n::language());
    QLocale::setDefault(QLocale::c());
    // The language actually set, not the code asked for: an unknown code gave French.
    const bool rtl = i18n::is_rtl();
    QApplication::setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    // setStyleSheet replaces the whole sheet, so the theme is included again each time. The
    // direction-dependent rules come after it because, between equally specific rules, the last
    // one wins.
    app.setStyleSheet(theme::QSS() +
                      components::combo_styles(
                          rtl, QString::fromLatin1(theme::PRIMARY), QString::fromLatin1(theme::SURFACE),
                          QString::fromLatin1(theme::BORDER), QString::fromLatin1(theme::TEXT)) +
                      components::spin_styles(rtl, QString::fromLatin1(theme::PRIMARY),
                                              QString::fromLatin1(theme::BORDER)));
}

}  // namespace darsova::ui
