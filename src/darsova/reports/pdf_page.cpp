/*
 * Holds one paper code, either A4 or A5, and computes sizes and usable widths from it at each
 * call, so nothing derived needs refreshing after a change.
 */
#include "darsova/reports/pdf_page.h"

#include "darsova/services/settings/settings.h"

namespace darsova::reports::pdf_base {

namespace {

QString& current_paper() {
    static QString paper = QStringLiteral("A4");
    return paper;
}

}  // namespace

void set_paper(const QString& code) {
    current_paper() = code == QLatin1String("A5") ? QStringLiteral("A5") : QStringLiteral("A4");
}

QString paper_code() {
    return current_paper();
}

QSizeF paper_size_mm() {
    return current_paper() == QLatin1String("A5") ? QSizeF(148, 210) : QSizeF(210, 297);
}

double portrait_width_mm() {
    return paper_size_mm().width() - 2 * MARGIN_MM;
}

// The portrait height becomes the width: 297 - 10 = 287 mm for A4, 200 mm for A5.
double landscape_width_mm() {
    return paper_size_mm().height() - 2 * MARGIN_MM;
}

void follow_paper_setting(db::Session& s) {
    set_paper(services::settings::paper_format(s));
    services::settings::set_paper_handler([](const QString& code) { set_paper(code); });
}

}  // namespace darsova::reports::pdf_base
