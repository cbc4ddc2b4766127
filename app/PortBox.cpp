#include "app/PortBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "app/PortWatch.h"

namespace {

constexpr int kPortRole = Qt::UserRole;
constexpr const char* kDescriptionSeparator = " - ";

QString EntryText(const PortInfo& port) {
    QString text = QString::fromStdString(port.name);
    if (!port.description.empty()) text += kDescriptionSeparator + QString::fromStdString(port.description);
    return text;
}

// Where a line edit draws its text: inside its text margins and the 2 px it
// keeps on either side.
constexpr int kEditTextMarginPx = 2;
QRect TextArea(const QLineEdit* edit) {
    return edit->rect()
        .marginsRemoved(edit->textMargins())
        .adjusted(kEditTextMarginPx, 0, -kEditTextMarginPx, 0);
}

}  // namespace

PortBox::PortBox(QComboBox* box, const QString& stored, const QString& leftOut)
    : QObject(box), box(box), edit(box->lineEdit()), leftOut(leftOut.toStdString()) {
    Fill(Ports().List(), stored);
    if (edit) {
        edit->installEventFilter(this);
        box->setToolTip(edit->text());
        connect(box, &QComboBox::editTextChanged, box, &QWidget::setToolTip);
    }
    auto* watch = new PortWatch(this);
    connect(watch, &PortWatch::added, this, &PortBox::Refresh);
    connect(watch, &PortWatch::removed, this, &PortBox::Refresh);
}

// An entry's text stands for its port; any other text in the edit field was
// typed and names the port itself.
QString PortBox::Chosen() const {
    const QString shown = box->currentText().trimmed();
    if (shown.isEmpty()) return {};
    const int entry = box->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return entry < 0 ? shown : box->itemData(entry, kPortRole).toString();
}

// An entry too wide for the box shows its port alone, elided in the middle:
// the description would otherwise take the room of the port's name, and the
// tooltip and the open list still show it.
QString PortBox::ShownText() const {
    if (!edit) return box->currentText();
    const QFontMetrics metrics = edit->fontMetrics();
    const int room = TextArea(edit).width();
    if (metrics.horizontalAdvance(edit->text()) <= room) return edit->text();
    return metrics.elidedText(Chosen(), Qt::ElideMiddle, room);
}

// Without the focus the field draws the text elided in the middle itself, so
// that a long path shows both its start and the port's name at its end.
bool PortBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Paint || watched != edit || edit->hasFocus()) return false;
    const QString shown = ShownText();
    if (shown == edit->text()) return false;
    QPainter painter(edit);
    const QPalette::ColorGroup group = edit->isEnabled() ? QPalette::Active : QPalette::Disabled;
    painter.fillRect(edit->rect(), edit->palette().brush(group, edit->backgroundRole()));
    painter.setPen(edit->palette().color(group, QPalette::Text));
    painter.drawText(TextArea(edit), Qt::AlignLeft | Qt::AlignVCenter, shown);
    return true;
}

void PortBox::Refresh() {
    Fill(Ports().List(), Chosen());
}

void PortBox::Fill(std::vector<PortInfo> ports, const QString& keep) {
    if (!leftOut.empty()) {
        std::erase_if(ports, [this](const PortInfo& port) {
            return leftOut == port.name || leftOut == port.path || leftOut == port.byId;
        });
    }
    std::sort(ports.begin(), ports.end(), [](const PortInfo& a, const PortInfo& b) {
        return QString::fromStdString(a.name) < QString::fromStdString(b.name);
    });
    box->clear();
    for (const PortInfo& port : ports) {
        box->addItem(EntryText(port), QString::fromStdString(port.name));
        if (!port.byId.empty())
            box->addItem(QString::fromStdString(port.byId), QString::fromStdString(port.byId));
    }
    int chosen =
        keep.isEmpty() ? -1 : box->findData(keep, kPortRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!keep.isEmpty() && chosen < 0) {
        box->insertItem(0, keep, keep);
        chosen = 0;
    }
    box->setCurrentIndex(chosen);
    // The edit field shows an entry's start, where the port's name is.
    if (edit) edit->setCursorPosition(0);
    // The entries are wider than the box: the open list shows them whole.
    box->view()->setMinimumWidth(box->view()->sizeHintForColumn(0) +
                                 box->view()->verticalScrollBar()->sizeHint().width());
}
