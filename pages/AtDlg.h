#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>

#include "app/ControlSet.h"
#include "app/StretchLayout.h"
#include "res/DialogTemplate.h"

// A parameter page: a child window that moves values between its controls and
// the parameter block, nothing more. It loads when shown and stores when
// hidden (unless it opts out), and the main window asks it to load or store at
// the points where the block is read or written. A page can grow beyond its
// template size: its frame grows with it. UI thread only.
class CAtDlg : public QWidget {
    Q_OBJECT
public:
    CAtDlg(const DialogTemplate& dialog, QWidget* parent);

    // Fills the controls from the block.
    virtual void LoadParams() = 0;
    // Copies the controls into the block.
    virtual void StoreParams() = 0;

    // Shows or hides the page; a change of visibility loads or stores it.
    void setVisible(bool visible) override;

    // Selects the first item of drop-down list `id` whose text equals `text`
    // exactly; when none does the selection stays as it was.
    void SelectComboByText(int id, const QString& text);

    // The selected item of list `id` into `field` (`size` bytes, zero-filled
    // first); with no selection only the first byte is set to zero.
    void GetComboText(int id, char* field, size_t size);
    template <size_t N>
    void GetComboText(int id, char (&field)[N]) {
        GetComboText(id, field, N);
    }

    QWidget* Control(int id) const { return controls.Control(id); }
    template <class T>
    T* Get(int id) const {
        return controls.Get<T>(id);
    }

    // A block field as control text: device code page to Unicode, at most 255 characters.
    static QString FieldText(const char* field, size_t size);
    template <size_t N>
    static QString FieldText(const char (&field)[N]) {
        return FieldText(field, N);
    }
    // Control text into a block field, cut to fit, never in the middle of a
    // character; a character the device code page lacks is noted for the
    // write's check (NoteStoredText).
    static void StoreText(const QString& text, char* field, size_t size);

protected:
    // The data collection page keeps the block current by itself.
    virtual bool LoadsOnShow() const { return true; }

    // Load and store of one edit box (or editable combo box) `id`.
    void LoadEdit(int id, const char* field, size_t size);
    void StoreEdit(int id, char* field, size_t size);
    template <size_t N>
    void LoadEdit(int id, const char (&field)[N]) {
        LoadEdit(id, field, N);
    }
    template <size_t N>
    void StoreEdit(int id, char (&field)[N]) {
        StoreEdit(id, field, N);
    }

    // Edit box (or editable combo box) `id` takes only what the parameter
    // table allows for the block field at `field`: digits where the page
    // states a range, and no more device bytes than the field's limit, be it
    // typed, pasted or dropped (a paste refused is said in a message box).
    void LimitEdit(int id, const char* field);

    ControlSet controls;
    StretchLayout* stretch;  // what else of the page grows with it
};
