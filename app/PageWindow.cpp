#include "app/PageWindow.h"

#include <QGroupBox>
#include <string>

#include "pages/AtDlg.h"
#include "pages/FieldBinding.h"

PageWindow::PageWindow(const DialogTemplate& dialog, QWidget* parent) : QWidget(parent) {
    QWidget::setVisible(false);
    controls.Build(this, dialog);
    stretch = new StretchLayout(this);
    for (auto* box : findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
        if (box->geometry() == rect()) stretch->Add(box, {0, 0, 1, 1});  // the frame around the whole page
    }
}

PageWindow::~PageWindow() = default;

void PageWindow::SetPage(std::unique_ptr<CAtDlg> logic) {
    page = std::move(logic);
}

void PageWindow::LoadParams() {
    if (page) page->LoadParams();
}

void PageWindow::StoreParams() {
    if (page) page->StoreParams();
}

bool PageWindow::LoadsOnShow() const {
    return !page || page->LoadsOnShow();
}

void PageWindow::setVisible(bool visible) {
    // The page's own shown/hidden state, not isVisible(): pages are switched
    // before the main window is first shown, when no child counts as visible.
    const bool changed = visible == isHidden();
    if (changed && !visible && LoadsOnShow()) StoreParams();
    QWidget::setVisible(visible);
    if (changed && visible && LoadsOnShow()) LoadParams();
}

QString PageWindow::FieldText(const char* field, size_t size) {
    return QString::fromStdString(ShownText(field, size));
}
