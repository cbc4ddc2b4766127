#pragma once

#include <QDialog>
#include <functional>

#include "app/ControlSet.h"
#include "app/QtControls.h"
#include "ui/Toolkit.h"

// A modal dialog built from a template, with a title bar, a system menu and a
// close box. UI thread only.
class QtDialog : public QDialog, public Dialog {
    Q_OBJECT
public:
    QtDialog(const DialogTemplate& dialog, QWidget* parent);

    Controls& Form() override { return form; }
    bool Run() override { return exec() == QDialog::Accepted; }
    void End(bool accepted) override { done(accepted ? QDialog::Accepted : QDialog::Rejected); }
    void OnCancel(std::function<bool()> mayClose) override { cancelCheck = std::move(mayClose); }

    // Escape, the close box: closes only when the cancel check agrees.
    void reject() override;

    // The template's resource id.
    int TemplateId() const { return templateId; }
    QWidget* Control(int id) const { return controls.Control(id); }
    const ControlSet& Widgets() const { return controls; }

private:
    int templateId;
    ControlSet controls;
    QtControls form{controls, this};
    std::function<bool()> cancelCheck;
};
