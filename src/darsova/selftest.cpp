#include "darsova/selftest.h"

#include <cxxabi.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <typeinfo>
#include <utility>
#include <vector>

#include "darsova/config.h"
#include "darsova/database/bootstrap.h"
#include "darsova/database/engine.h"
#include "darsova/foundation/clock.h"
#include "darsova/foundation/errors.h"
#include "darsova/foundation/json.h"
#include "darsova/i18n/translation.h"
#include "darsova/io/xlsx_reader.h"
#include "darsova/reports/excel.h"
#include "darsova/reports/pdf_fonts.h"
#include "darsova/reports/student_reports.h"
#include "darsova/services/security/access_control.h"
#include "darsova/services/students/students.h"
#include "darsova/ui/app.h"
#include "darsova/ui/components/charts.h"
#include "darsova/ui/components/scripted_prompts.h"
#include "darsova/ui/components/service_runner.h"
#include "darsova/ui/display_guard.h"
#include "darsova/ui/exception_hook.h"
#include "darsova/ui/language.h"
#include "darsova/ui/main_window.h"
#include "darsova/ui/page_registry.h"
#include "darsova/ui/theme.h"

namespace darsova::selftest {

namespace {

using services::Actor;

const QString kPass = QStringLiteral("OK");
constexpr int kPasswordLength = 24;

// A failure that carries one of the literal French messages of the checks.
class CheckFailed : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What the steps hand on to later ones.
struct Shared {
    std::optional<Actor> actor;
    std::optional<std::int64_t> eid;
};

const Actor& need_actor(const Shared& shared) {
    if (!shared.actor) throw std::runtime_error("actor");
    return *shared.actor;
}

QString random_password() {
    static const char alphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString out;
    auto* rng = QRandomGenerator::system();
    for (int i = 0; i < kPasswordLength; ++i)
        out += QLatin1Char(alphabet[rng->bounded(int(sizeof alphabet) - 1)]);
    return out;
}

QString type_name(const std::exception& e) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : typeid(e).name());
}

// "ECHEC : ", the message, a line break and the trace, which ends with the kind of failure, its
// message and a line break.
QString failure_text(const std::exception_ptr& failure) {
    QString message, last;
    try {
        std::rethrow_exception(failure);
    } catch (const BusinessError& e) {
        message = e.message();
        last = type_name(e) + QStringLiteral(": ") + message;
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
        last = type_name(e) + QStringLiteral(": ") + message;
    } catch (...) {
        last = QStringLiteral("unknown failure");
    }
    QString trace = ui::failure_trace(failure).trimmed();
    if (!trace.endsWith(last)) trace += (trace.isEmpty() ? QString() : QStringLiteral("\n")) + last;
    return QStringLiteral("ECHEC : ") + message + QLatin1Char('\n') + trace + QLatin1Char('\n');
}

// ---- the steps ----------------------------------------------------------------------------------

void base_and_migrations(Shared& shared) {
    db::bootstrap();
    db::session_scope(db::Write, [&](db::Session& s) {
        const auto user = services::security::create_user(s, nullptr, QStringLiteral("Autotest"),
                                                          QStringLiteral("autotest"), random_password(),
                                                          QStringLiteral("ADMIN"));
        shared.actor = services::security::actor_from_user(s, user);
        services::students::StudentData data;
        data.nom = QStringLiteral("العلوي");
        data.prenom = QStringLiteral("يوسف");
        data.sexe = QStringLiteral("M");
        shared.eid = services::students::create_student(s, *shared.actor, data).id;
    });
}

void translations() {
    const auto fr = i18n::all_keys(QStringLiteral("fr"));
    const auto ar = i18n::all_keys(QStringLiteral("ar"));
    if (fr != ar || ar.size() <= 500) throw CheckFailed("");
}

void arabic_pdf(const Shared& shared, const QString& folder) {
    i18n::set_language(QStringLiteral("ar"));
    const Actor& actor = need_actor(shared);
    if (!shared.eid) throw std::runtime_error("eid");
    const QString path = db::session_scope(db::Write, [&](db::Session& s) {
        return reports::student_reports::student_sheet_pdf(s, *shared.eid, QDir(folder).filePath("fiche.pdf"),
                                                           actor);
    });
    i18n::set_language(QStringLiteral("fr"));
    reports::pdf_base::register_fonts();
    if (reports::pdf_base::FONT() != QLatin1String(reports::pdf_base::REGISTERED_FONT))
        throw CheckFailed("police arabe introuvable");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(4) != "%PDF") throw CheckFailed("");
}

void excel(const QString& folder) {
    // The writer checks its caller's right; this check is the program's own, not a user's.
    Actor exporter;
    exporter.username = QStringLiteral("autotest");
    exporter.permissions = {perm::DOCUMENTS_EXPORTER};
    const QString arabic = QStringLiteral("العربية");
    const QString path = reports::excel::export_table(
        exporter, QDir(folder).filePath("t.xlsx"), QStringLiteral("Test"),
        {QStringLiteral("A"), QStringLiteral("B")}, {{QStringLiteral("1"), arabic}});
    const auto rows = io::xlsx_reader::read_first_sheet(path);
    if (rows.size() < 2 || rows[1].size() < 2 || rows[1][1] != arabic) throw CheckFailed("");
}

// The process's Qt application, made when there is none with the program's name alone as its
// command line (the self-test's own arguments are not Qt's) but for the off-screen platform put
// behind the one the caller chose: where that one cannot start (xcb with no display), Qt would end
// the process before any report; the documents' steps then still run, and the window's step says
// that no display could be opened. The environment keeps the caller's choice unchanged. It lives
// on with the process, which ends right after the report.
QApplication& application() {
    static int argc = 1;
    static char name[] = "darsova";
    static char option[] = "-platform";
    static QByteArray platforms;
    static char* argv[] = {name, nullptr, nullptr, nullptr};
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    platforms = qgetenv("QT_QPA_PLATFORM") + ";offscreen";
    argv[1] = option;
    argv[2] = platforms.data();
    argc = 3;
    const ui::DisplayGuard display;
    return *new QApplication(argc, argv);
}

// Whether the application runs on a platform the caller chose (QT_QPA_PLATFORM, a list of names
// with their options), not on the off-screen one put behind them.
bool on_chosen_platform() {
    for (const QString& entry : qEnvironmentVariable("QT_QPA_PLATFORM").split(u';', Qt::SkipEmptyParts))
        if (entry.section(u':', 0, 0) == QGuiApplication::platformName()) return true;
    return false;
}

void interface_modules(const Shared& shared) {
    QApplication& app = application();
    if (!on_chosen_platform()) throw CheckFailed(ui::no_display_message(QStringLiteral("fr")).toStdString());
    ui::theme::apply_theme(app);
    // An icon made from a missing file is not null: only drawing it shows it could be read.
    if (ui::app::app_icon().pixmap(QSize(32, 32)).isNull()) throw CheckFailed("icône introuvable");
    const Actor& actor = need_actor(shared);
    for (const char* lang : {"fr", "ar"}) {
        ui::apply_language(app, QString::fromLatin1(lang));
        ui::MainWindow window(ui::components::AppContext{actor, std::nullopt});
        for (const auto& entry : ui::NAV) window.open_page(QString::fromLatin1(entry.key));
        window.close();
    }
    ui::components::ChartWidget plot;
    plot.set_lines(QString(), {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")},
                   {ui::components::charts::Series(QString(), {1, 2, 3}, QStringLiteral("#1f77b4"))});
}

}  // namespace

int run(const char* report_path) {
    QTemporaryDir tmp(QDir(QDir::tempPath()).filePath(QStringLiteral("darsova_autotest_XXXXXX")));
    if (!tmp.isValid()) {
        std::fprintf(stderr, "darsova: %s\n", qUtf8Printable(tmp.errorString()));
        return 1;
    }
    tmp.setAutoRemove(false);  // left in place with what the run wrote, for whoever looks into it
    const QString folder = tmp.path();
    qputenv("DARSOVA_DATA_DIR", QFile::encodeName(folder));
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Nobody sees the windows: a box a page would show is recorded, never waited for.
    ui::components::ScriptedPrompts quiet;
    // The documents' fonts and painting need it from the third step on.
    application();

    Shared shared;
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"base_et_migrations", [&] { base_and_migrations(shared); }}, {"traductions", [] { translations(); }},
        {"pdf_arabe", [&] { arabic_pdf(shared, folder); }},           {"excel", [&] { excel(folder); }},
        {"interface_17_modules", [&] { interface_modules(shared); }},
    };
    Json results = Json::object();
    bool ok = true;
    for (const auto& [name, work] : steps) {
        QString result = kPass;
        try {
            work();
        } catch (...) {
            result = failure_text(std::current_exception());
            ok = false;
        }
        results[name] = result;
    }

    Json report = Json::object();
    report["version"] = config::APP_VERSION;
    report["date"] = clock::today().toString(Qt::ISODate);
    report["ok"] = ok;
    report["etapes"] = results;
    QFile out(QString::fromLocal8Bit(report_path));
    const QByteArray text = QByteArray::fromStdString(json_pretty(report));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) ||
        out.write(text) != text.size() || !out.flush()) {
        std::fprintf(stderr, "darsova: cannot write %s\n", report_path);
        return 1;
    }
    return ok ? 0 : 1;
}

}  // namespace darsova::selftest
