#include "darsova/ui/components/message_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "darsova/i18n/translation.h"
#include "darsova/ui/components/screen_fit.h"

namespace darsova::ui::components {

namespace {

// A word longer than this many characters may break after its separators.
constexpr int kLongWord = 30;
// The text's width: at most this share of the screen, never narrower than kLeastWidth.
constexpr double kScreenShare = 0.5;
constexpr int kLeastWidth = 320;

QStyle::StandardPixmap pixmap_of(QMessageBox::Icon icon) {
    switch (icon) {
        case QMessageBox::Warning:
            return QStyle::SP_MessageBoxWarning;
        case QMessageBox::Critical:
            return QStyle::SP_MessageBoxCritical;
        case QMessageBox::Question:
            return QStyle::SP_MessageBoxQuestion;
        default:
            return QStyle::SP_MessageBoxInformation;
    }
}

}  // namespace

QString breakable_text(const QString& text) {
    static const QRegularExpression words(QStringLiteral("\\S+"));
    QString out;
    qsizetype done = 0;
    for (auto it = words.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        out += text.mid(done, match.capturedStart() - done);
        QString word = match.captured();
        if (word.size() > kLongWord) {
            word.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
            word.replace(QLatin1Char('\\'), QStringLiteral("\\\u200B"));
        }
        out += word;
        done = match.capturedEnd();
    }
    return out + text.mid(done);
}

MessageBox::MessageBox(QMessageBox::Icon icon, const QString& text, const QStringList& captions,
                       QWidget* parent)
    : QDialog(parent), icon_(icon) {
    setWindowTitle(i18n::tr("app.name"));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    auto* picture = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    picture->setPixmap(style()->standardIcon(pixmap_of(icon), nullptr, this).pixmap(side, side));
    picture->setAlignment(Qt::AlignTop);
    row->addWidget(picture, 0, Qt::AlignTop);
    label = new QLabel(breakable_text(text), this);
    label->setObjectName(QStringLiteral("message_text"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // As wide as the text on one line, within a share of the screen; then as tall as it needs.
    label->ensurePolished();
    const int widest = std::max(kLeastWidth, static_cast<int>(zone_utile(parent).width() * kScreenShare));
    int natural = 0;
    for (const QString& line : label->text().split(QLatin1Char('\n')))
        natural = std::max(natural, label->fontMetrics().horizontalAdvance(line));
    label->setFixedWidth(std::min(widest, natural + 2));
    row->addWidget(label, 1);
    layout->addLayout(row);

    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    for (const QString& caption : captions) {
        auto* button = new QPushButton(caption, this);
        const int index = static_cast<int>(buttons.size());
        connect(button, &QPushButton::clicked, this, [this, index] {
            clicked_ = index;
            accept();
        });
        bar->addWidget(button);
        buttons << button;
    }
    if (!buttons.isEmpty()) buttons.first()->setDefault(true);
    layout->addLayout(bar);
    // A short message still leaves its title bar room for the title: "Fait" alone made a box
    // whose title read "D… a".
    layout->addStrut(title_bar_width(*this));
}

int MessageBox::ask() {
    clicked_ = -1;
    exec();
    return clicked_;
}

}  // namespace darsova::ui::components
