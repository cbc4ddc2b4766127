#include "pages/AtDlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <cstring>
#include <string>

#include "device/DtuDevice.h"
#include "app/FieldValidator.h"
#include "params/ParamFields.h"
#include "params/ProgramDevice.h"
#include "platform/CodePage.h"

namespace {
constexpr qsizetype kMaxLoadedChars = 255;
}

CAtDlg::CAtDlg(const DialogTemplate& dialog, QWidget* parent) : QWidget(parent) {
    QWidget::setVisible(false);
    controls.Build(this, dialog);
    stretch = new StretchLayout(this);
    for (auto* box : findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
        if (box->geometry() == rect()) stretch->Add(box, {0, 0, 1, 1});  // the frame around the whole page
    }
}

void CAtDlg::setVisible(bool visible) {
    // The page's own shown/hidden state, not isVisible(): pages are switched
    // before the main window is first shown, when no child counts as visible.
    const bool changed = visible == isHidden();
    if (changed && !visible && LoadsOnShow()) StoreParams();
    QWidget::setVisible(visible);
    if (changed && visible && LoadsOnShow()) LoadParams();
}

void CAtDlg::SelectComboByText(int id, const QString& text) {
    if (auto* box = Get<QComboBox>(id)) SelectComboItem(box, text);
}

void CAtDlg::GetComboText(int id, char* field, size_t size) {
    auto* box = Get<QComboBox>(id);
    if (!box || size == 0) return;
    if (box->currentIndex() < 0) {
        field[0] = '\0';
        return;
    }
    StoreText(box->itemText(box->currentIndex()), field, size);
}

QString CAtDlg::FieldText(const char* field, size_t size) {
    const std::string utf8 = DeviceToUtf8(std::string_view(field, strnlen(field, size)));
    return QString::fromStdString(utf8).left(kMaxLoadedChars);
}

void CAtDlg::StoreText(const QString& text, char* field, size_t size) {
    StoreUtf8InField(text.toStdString(), field, size);
}

void CAtDlg::LoadEdit(int id, const char* field, size_t size) {
    const QString text = FieldText(field, size);
    if (auto* edit = Get<QLineEdit>(id)) {
        edit->setText(text);
    } else if (auto* box = Get<QComboBox>(id)) {
        box->setEditText(text);
    }
}

void CAtDlg::StoreEdit(int id, char* field, size_t size) {
    if (auto* edit = Get<QLineEdit>(id)) {
        StoreText(edit->text(), field, size);
    } else if (auto* box = Get<QComboBox>(id)) {
        StoreText(box->currentText(), field, size);
    }
}

void CAtDlg::LimitEdit(int id, const char* field) {
    const std::vector<NamedField> fields = NamedFields(ProgramDevice()->Params());
    const NamedField* entry = FindFieldAt(fields, field);
    if (entry == nullptr) return;
    if (auto* edit = Get<QLineEdit>(id)) {
        edit->setValidator(new FieldValidator(*entry, edit));
    } else if (auto* box = Get<QComboBox>(id)) {
        box->setValidator(new FieldValidator(*entry, box));
    }
}
