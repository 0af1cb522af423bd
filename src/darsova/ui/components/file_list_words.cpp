/*
 * Replaces the size, type and date texts of a Qt file dialog's list and translates its filter
 * names. speak_program_words puts a proxy over the dialog's file model; the proxy asks the three
 * text functions for the cells it rewrites and leaves the files themselves untouched.
 */
#include "darsova/ui/components/file_list_words.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QStringList>
#include <utility>

#include "darsova/i18n/translation.h"
#include "darsova/services/backup/reads.h"
#include "darsova/ui/components/widgets.h"

namespace darsova::ui::components {

namespace {

// The columns of Qt's file list.
constexpr int kSize = 1;
constexpr int kType = 2;
constexpr int kDate = 3;

class ProgramWords : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        const int column = index.column();
        // Other roles, such as icons and alignment, and other columns pass through unchanged, as
        // does everything when the source is not a QFileSystemModel.
        if (role != Qt::DisplayRole || !files || (column != kSize && column != kType && column != kDate))
            return QIdentityProxyModel::data(index, role);
        // The index belongs to the proxy, and the file model understands only its own, hence
        // mapToSource.
        const QFileInfo file = files->fileInfo(mapToSource(index));
        if (column == kSize) return file_size_text(file);
        if (column == kType) return file_type_text(file);
        return file_date_text(file);
    }
};

}  // namespace

void speak_program_words(QFileDialog& dialog) {
    // The dialog owns the proxy as its parent.
    dialog.setProxyModel(new ProgramWords(&dialog));
    QStringList filters = dialog.nameFilters();
    for (QString& f : filters) f = filter_in_words(f);
    // The selection is read before the filters are replaced and translated the same way, so that
    // it equals one entry of the new list.
    const QString chosen = filter_in_words(dialog.selectedNameFilter());
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(chosen);
}

QString file_size_text(const QFileInfo& file) {
    // A folder has no size of its own to show.
    return file.isDir() ? QString() : services::backup::reads::size_text(file.size());
}

QString file_type_text(const QFileInfo& file) {
    if (file.isDir()) return i18n::tr("files.type_folder");
    const QString suffix = file.suffix().toLower();
    static const std::pair<const char*, const char*> kinds[] = {
        {"pdf", "files.type_pdf"},  {"xlsx", "files.type_xlsx"}, {"zip", "files.type_zip"},
        {"csv", "files.type_csv"},  {"png", "files.type_png"},   {"jpg", "files.type_jpg"},
        {"jpeg", "files.type_jpeg"}};
    for (const auto& [known, key] : kinds)
        if (suffix == QLatin1String(known)) return i18n::tr(key);
    // An unlisted suffix is shown in capitals, "notes.txt" giving "TXT"; a file without one gets
    // the general file label.
    return suffix.isEmpty() ? i18n::tr("files.type_file") : suffix.toUpper();
}

QString file_date_text(const QFileInfo& file) {
    return fmt_datetime(file.lastModified());
}

QString filter_in_words(const QString& filter) {
    // Only the names the program gives its filters are put into words; the patterns never are.
    static const std::pair<const char*, const char*> names[] = {{"Images", "files.filter_images"},
                                                                {"Excel / CSV", "files.filter_sheets"}};
    // The cut falls before the space: "Images (*.png)" splits into "Images" and " (*.png)", and
    // the second part is put back untouched. A filter with no " (" or with an unlisted name is
    // returned as given.
    const qsizetype open = filter.indexOf(QLatin1String(" ("));
    if (open < 0) return filter;
    const QString name = filter.left(open);
    for (const auto& [given, key] : names)
        if (name == QLatin1String(given)) return i18n::tr(key) + filter.mid(open);
    return filter;
}

}  // namespace darsova::ui::components
