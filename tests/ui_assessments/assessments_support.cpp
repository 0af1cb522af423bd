/*
 * Calls install_offscreen_app while the binary's statics are initialised, and reads a PDF's text
 * by running pdftotext for up to 30 seconds.
 */
#include "assessments_support.h"

#include <QProcess>

namespace darsova::testing {
namespace {

[[maybe_unused]] const auto* const registered = install_offscreen_app("test_ui_assessments");

}  // namespace

QString pdf_text(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace darsova::testing
