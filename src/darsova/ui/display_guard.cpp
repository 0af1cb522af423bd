/*
 * Puts a Qt message handler in place for the lifetime of one guard object and turns a fatal
 * message into a single explanatory line and a process exit. The constructor saves the earlier
 * handler in a file-level pointer, the handler forwards to it, and the destructor puts it back.
 * That pointer holds a single predecessor, so two guards must not overlap.
 */
#include "darsova/ui/display_guard.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace darsova::ui {

namespace {

QtMessageHandler g_previous = nullptr;

void handle_message(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (g_previous)
        g_previous(type, context, message);
    else if (type != QtFatalMsg)
        std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, message)));
    if (type != QtFatalMsg) return;
    std::fprintf(stderr, "%s\n", qUtf8Printable(no_display_message(session_language())));
    // std::_Exit runs no destructors and need not flush streams, so the line is pushed out first.
    std::fflush(stderr);
    // Nothing of the application exists yet that would need an orderly end.
    std::_Exit(NO_DISPLAY_EXIT);
}

}  // namespace

QString no_display_message(const QString& lang) {
    if (lang == QLatin1String("ar"))
        return QString::fromUtf8(
            "darsova: تعذر فتح أي شاشة عرض؛ شغّل البرنامج داخل جلسة رسومية أو حدّد DISPLAY (X11) أو "
            "WAYLAND_DISPLAY (Wayland).");
    return QString::fromUtf8(
        "darsova : aucun affichage n'a pu être ouvert ; lancez le programme dans une session graphique ou "
        "définissez DISPLAY (X11) ou WAYLAND_DISPLAY (Wayland).");
}

QString session_language() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        // An empty variable counts as unset: with LC_ALL empty and LANG "ar_MA.UTF-8", the loop
        // goes on to LANG and gives "ar".
        if (value.isEmpty()) continue;
        return value.startsWith(QLatin1String("ar")) ? QStringLiteral("ar") : QStringLiteral("fr");
    }
    return QStringLiteral("fr");
}

DisplayGuard::DisplayGuard() {
    g_previous = qInstallMessageHandler(handle_message);
}

DisplayGuard::~DisplayGuard() {
    qInstallMessageHandler(g_previous);
    g_previous = nullptr;
}

}  // namespace darsova::ui
