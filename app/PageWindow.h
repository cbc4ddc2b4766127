#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>
#include <memory>

#include "app/ControlSet.h"
#include "app/QtControls.h"
#include "app/StretchLayout.h"
#include "pages/PageSwitch.h"
#include "res/DialogTemplate.h"

class CAtDlg;

// A page's child window: the widgets of its template, and the page's logic
// over them. It loads the page when shown and stores it when hidden (unless
// the page opts out). A page can grow beyond its template size: its frame
// grows with it. UI thread only.
class PageWindow : public QWidget, public PageView {
    Q_OBJECT
public:
    PageWindow(const DialogTemplate& dialog, QWidget* parent);
    ~PageWindow() override;

    // The page's controls, for its logic.
    Controls& Form() { return form; }
    // Gives the page its logic, built over Form().
    void SetPage(std::unique_ptr<CAtDlg> logic);
    CAtDlg* Page() const { return page.get(); }

    virtual void LoadParams();
    virtual void StoreParams();

    // Shows or hides the page; a change of visibility loads or stores it.
    void setVisible(bool visible) override;
    void ShowPage(bool shown) override { setVisible(shown); }
    void EnablePage(bool enabled) override { setEnabled(enabled); }

    QWidget* Control(int id) const { return controls.Control(id); }
    template <class T>
    T* Get(int id) const {
        return controls.Get<T>(id);
    }

    // A block field as control text.
    static QString FieldText(const char* field, size_t size);
    template <size_t N>
    static QString FieldText(const char (&field)[N]) {
        return FieldText(field, N);
    }

protected:
    virtual bool LoadsOnShow() const;

    ControlSet controls;
    QtControls form{controls, this};
    StretchLayout* stretch;  // what else of the page grows with it

private:
    std::unique_ptr<CAtDlg> page;
};
