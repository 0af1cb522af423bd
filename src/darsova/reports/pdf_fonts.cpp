#include "darsova/reports/pdf_fonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QStandardPaths>
#include <mutex>
#include <stdexcept>

#include "darsova/config.h"

namespace darsova::reports::pdf_base {

namespace {

struct Registered {
    bool done = false;
    QString regular_family;
    QString bold_family;
    bool bold_face = false;  // false when the bold name stands for the regular file again
    QStringList files;
};

Registered& registered() {
    static Registered r;
    return r;
}

// Documents are also built off the window's thread: one registration, whoever comes first.
std::mutex& registration() {
    static std::mutex m;
    return m;
}

QString load_family(const QString& file) {
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        throw std::runtime_error("cannot load the font file " + QDir::toNativeSeparators(file).toStdString());
    return families.front();
}

}  // namespace

QString FONT() {
    return registered().done ? QString::fromUtf8(REGISTERED_FONT) : QStringLiteral("Helvetica");
}

QString FONT_BOLD() {
    return registered().done ? QString::fromUtf8(REGISTERED_FONT_BOLD) : QStringLiteral("Helvetica-Bold");
}

std::vector<FontFiles> font_candidates(const QString& resource_dir, const QStringList& data_dirs,
                                       const QString& windir) {
    const QDir own(QDir(resource_dir).filePath(QStringLiteral("resources/fonts")));
    std::vector<FontFiles> found = {{own.filePath("Amiri-Regular.ttf"), own.filePath("Amiri-Bold.ttf")}};
    for (const QString& data : data_dirs) {
        const QDir amiri(QDir(data).filePath(QString::fromUtf8(SYSTEM_AMIRI_SUBDIR)));
        found.push_back({amiri.filePath("Amiri-Regular.ttf"), amiri.filePath("Amiri-Bold.ttf")});
    }
    const QDir windows(QDir(windir.isEmpty() ? QStringLiteral("C:/Windows") : windir).filePath("Fonts"));
    found.push_back({windows.filePath("tahoma.ttf"), windows.filePath("tahomabd.ttf")});
    found.push_back({windows.filePath("arial.ttf"), windows.filePath("arialbd.ttf")});
    return found;
}

std::optional<FontFiles> choose_fonts(const std::vector<FontFiles>& candidates) {
    for (const auto& c : candidates) {
        if (!QFileInfo(c.regular).isFile()) continue;
        return FontFiles{c.regular, QFileInfo(c.bold).isFile() ? c.bold : c.regular};
    }
    return std::nullopt;
}

void register_fonts() {
    const std::lock_guard lock(registration());
    Registered& r = registered();
    if (r.done) return;
    if (!QGuiApplication::instance())
        throw std::logic_error("PDF documents need a QGuiApplication for their fonts");
    const auto files = choose_fonts(font_candidates(
        config::resource_dir(), QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation),
        qEnvironmentVariable("WINDIR")));
    if (!files) return;
    const QString regular = load_family(files->regular);
    const bool separate = files->bold != files->regular;
    const QString bold = separate ? load_family(files->bold) : regular;
    r = Registered{true, regular, bold, separate, {files->regular}};
    if (separate) r.files.append(files->bold);
}

QStringList registered_font_files() {
    const std::lock_guard lock(registration());
    return registered().files;
}

QFont document_font(const QString& name, double size_pt) {
    const Registered& r = registered();
    const bool bold = name.endsWith(QLatin1String("-Bold"));
    QFont f;
    if (r.done && name.startsWith(QLatin1String(REGISTERED_FONT))) {
        f = QFont(bold ? r.bold_family : r.regular_family);
        f.setBold(bold && r.bold_face);
    } else {
        f = QFont(QStringLiteral("Helvetica"));
        f.setBold(bold);
    }
    f.setPointSizeF(size_pt);
    // The same outlines and advances on the measuring device and on the page.
    f.setHintingPreference(QFont::PreferNoHinting);
    // No ligature glyph in Latin text ("ff", "fi", "fl"): the PDF's text layer gives each glyph the
    // character the font's own table maps to it, and a ligature has none, so "Chauffeur" would read
    // "Chau eur" to a search or a copy. Qt 6.4 has no switch for font features; it leaves the
    // optional ligatures out of a font with any letter spacing, except in scripts that need them
    // (Arabic keeps its joined forms). The smallest step above 100 % widens nothing visibly.
    f.setLetterSpacing(QFont::PercentageSpacing, 100.0 + 1.0 / 64);
    return f;
}

QPaintDevice* metrics_device() {
    // One per thread: documents built on two threads at once never share a paint device.
    thread_local QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(2835);  // 72 dpi once rounded, as the device reports it
        img.setDotsPerMeterY(2835);
        return img;
    }();
    return &device;
}

double text_width_pt(const QString& text, const QFont& font) {
    return QFontMetricsF(font, metrics_device()).horizontalAdvance(text);
}

}  // namespace darsova::reports::pdf_base
