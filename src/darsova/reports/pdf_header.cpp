/*
 * Builds the block that opens a document as a list of flow elements. The centre's settings supply
 * the name, contact lines and logo path; the logo path goes through a folder check, then becomes
 * either a scaled picture or empty room. Logo and text share one table row whose lower rule spans
 * both columns, followed by the title between two spacers.
 */
#include "darsova/reports/pdf_header.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <algorithm>
#include <stdexcept>

#include "darsova/config.h"
#include "darsova/database/attachment_files.h"
#include "darsova/i18n/translation.h"
#include "darsova/reports/pdf_page.h"
#include "darsova/reports/pdf_table.h"
#include "darsova/reports/pdf_text.h"
#include "darsova/services/settings/settings.h"

namespace darsova::reports::pdf_base {

namespace {

const QLoggingCategory& log() {
    static const QLoggingCategory category("darsova");
    return category;
}

inline const double LOGO_BOX = mm(22);

// The slash is added so that a sibling folder does not match: "/data/files2/a.png" is not inside
// "/data/files". The folder itself does not count as inside, and an empty folder contains nothing.
bool inside(const QString& path, const QString& folder) {
    return !folder.isEmpty() && path.startsWith(folder + u'/');
}

ElementPtr logo_element(const QString& stored) {
    const QString file = logo_to_draw(stored);
    // Without a logo, a blank of the same height keeps the row as tall as with a square one.
    if (file.isEmpty()) return std::make_unique<Spacer>(1, LOGO_BOX);
    QImage image(file);
    if (image.isNull())
        throw std::runtime_error("the centre's logo is not a readable image: " +
                                 QDir::toNativeSeparators(file).toStdString());
    const double w = image.width(), h = image.height();
    // The longer side fills the box and the other keeps its proportion: 400 x 200 pixels become 22
    // x 11 mm. Smaller images are enlarged in the same way.
    const double scale = LOGO_BOX / std::max(w, h);
    return std::make_unique<Picture>(std::move(image), w * scale, h * scale);
}

}  // namespace

QString logo_to_draw(const QString& stored) {
    if (stored.isEmpty()) return {};
    const QString folder = QDir::cleanPath(QFileInfo(db::attachments_root()).absoluteFilePath());
    // Stored relative to the attachments folder (absolute before): found in the current one.
    const QString lexical = QDir::cleanPath(QFileInfo(db::resolve_attachment(stored)).absoluteFilePath());
    const QFileInfo info(lexical);
    if (inside(lexical, folder) && !info.exists()) return {};  // removed since: no logo, nothing to report
    // Links are followed before the check, so none can lead out of the folder.
    const QString real = info.canonicalFilePath();
    // The path is tested as written and again with links resolved. A missing file has an empty
    // canonical path, which fails the second test.
    if (!inside(lexical, folder) || !info.isFile() || !inside(real, QFileInfo(folder).canonicalFilePath())) {
        qCWarning(log).noquote() << "Logo ignoré : le fichier n'est pas dans le dossier des pièces jointes :"
                                 << QDir::toNativeSeparators(stored);
        return {};
    }
    return real;
}

Story header_flowables(db::Session& s, const QString& title, bool wide) {
    const double full = wide ? landscape_width_mm() : portrait_width_mm();
    const Styles st = styles();
    const auto info = services::settings::centre_info(s);
    const auto value = [&](const char* key) {
        const auto it = info.find(QString::fromUtf8(key));
        return it == info.end() ? QString() : it->second;
    };
    // Right alignment is set outright, because the normal style is right-aligned only while the
    // interface is right to left.
    ParagraphStyle name_style = st.normal, line_style = st.normal;
    name_style.name = QStringLiteral("hdr_name");
    name_style.align = Align::Right;
    name_style.size = 13;
    name_style.leading = 17;
    name_style.colour = DARK_BLUE;
    line_style.name = QStringLiteral("hdr_line");
    line_style.align = Align::Right;
    line_style.size = 9;
    line_style.leading = 12;
    line_style.colour = GREY;

    Cell identity;
    // The same words as the dashboard for a centre not named yet.
    const QString name = value("nom").isEmpty() ? i18n::tr("dashboard.centre_unnamed") : value("nom");
    // Paragraph reads markup, so stored text is escaped before the bold tags go round it.
    identity.push_back(std::make_unique<Paragraph>("<b>" + esc(name) + "</b>", name_style));
    for (const char* key : {"adresse", "ville", "telephone", "email"})
        if (!value(key).isEmpty())
            identity.push_back(std::make_unique<Paragraph>(esc(value(key)), line_style));

    std::vector<std::vector<Cell>> rows(1);
    rows[0].push_back(cell_of(logo_element(value("logo"))));
    rows[0].push_back(std::move(identity));
    TableStyle style;
    style.pad_left = style.pad_right = 0;
    style.column_align = {{0, Align::Left}};
    style.lines_below = {{0, Rule{1, DARK_BLUE}}};
    Story out;
    // The columns add up to the usable width: 30 + 170 = 200 mm on portrait A4.
    out.push_back(
        std::make_unique<Table>(std::vector<double>{mm(30), mm(full - 30)}, std::move(rows), 0, style));
    out.push_back(std::make_unique<Spacer>(1, mm(6)));
    out.push_back(std::make_unique<Paragraph>(esc(title), st.title));
    out.push_back(std::make_unique<Spacer>(1, mm(4)));
    return out;
}

}  // namespace darsova::reports::pdf_base
