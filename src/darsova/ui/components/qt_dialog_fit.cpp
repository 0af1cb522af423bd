#include "darsova/ui/components/qt_dialog_fit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTreeView>

#include "darsova/ui/components/screen_fit.h"

namespace darsova::ui::components {

namespace {

// The file dialog's size asked for, within the screen (fit_dialog).
constexpr int FILE_DIALOG_WIDTH = 880;
constexpr int FILE_DIALOG_HEIGHT = 540;

// The text as drawn: a single & (a shortcut mark) removed, && read as one &.
QString without_marks(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

// Takes the marks off a dialog's labels and buttons whenever one is drawn: the dialogs set some
// texts again as the user goes (the file dialog's "Open" and "Choose").
class MarkRemover : public QObject {
  public:
    explicit MarkRemover(QDialog& dialog) : QObject(&dialog) {
        dialog.installEventFilter(this);
        watch(dialog);
    }
    bool eventFilter(QObject* obj, QEvent* event) override {
        if (event->type() == QEvent::Show && obj == parent()) watch(*static_cast<QWidget*>(obj));
        if (event->type() == QEvent::Paint || event->type() == QEvent::Show) {
            if (auto* button = qobject_cast<QAbstractButton*>(obj)) {
                if (button->text().contains(QLatin1Char('&'))) button->setText(without_marks(button->text()));
            } else if (auto* label = qobject_cast<QLabel*>(obj)) {
                if (label->buddy() && label->text().contains(QLatin1Char('&')))
                    label->setText(without_marks(label->text()));
            }
        }
        return false;
    }

  private:
    void watch(QWidget& dialog) {
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            button->removeEventFilter(this);
            button->installEventFilter(this);
            if (button->text().contains(QLatin1Char('&'))) button->setText(without_marks(button->text()));
        }
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            label->removeEventFilter(this);
            label->installEventFilter(this);
            if (label->buddy() && label->text().contains(QLatin1Char('&')))
                label->setText(without_marks(label->text()));
        }
    }
};

// At the file dialog's first show: its side list as wide as its places, its list's columns shared.
class FileListFit : public QObject {
  public:
    explicit FileListFit(QFileDialog& dialog) : QObject(&dialog) { dialog.installEventFilter(this); }
    bool eventFilter(QObject* obj, QEvent* event) override {
        if (event->type() != QEvent::Show || done_) return false;
        done_ = true;
        auto* dialog = static_cast<QFileDialog*>(obj);
        if (auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
            QHeaderView* header = tree->header();
            header->setStretchLastSection(false);
            header->setSectionResizeMode(QHeaderView::ResizeToContents);
            header->setSectionResizeMode(0, QHeaderView::Stretch);
        }
        auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter"));
        auto* places = dialog->findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
        if (splitter && places && splitter->count() == 2) {
            const int side = places->sizeHintForColumn(0) + 2 * places->frameWidth() + 16;
            const int total = splitter->width();
            if (side < total / 2) splitter->setSizes({side, total - side});
        }
        return false;
    }

  private:
    bool done_ = false;
};

}  // namespace

void fit_file_dialog(QFileDialog& dialog) {
    // A desktop's own dialog, where one is used, has none of Qt's widgets and takes no size.
    fit_dialog(&dialog, FILE_DIALOG_WIDTH, FILE_DIALOG_HEIGHT);
    new FileListFit(dialog);
    if (dialog.isRightToLeft()) new MarkRemover(dialog);
}

void fit_print_dialog(QDialog& dialog) {
    if (dialog.isRightToLeft()) new MarkRemover(dialog);
}

}  // namespace darsova::ui::components
