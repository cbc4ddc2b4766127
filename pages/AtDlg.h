#pragma once

#include <span>

#include "pages/FieldBinding.h"

class Controls;
struct DtuParams;

// A parameter page: moves values between its controls and the parameter
// block, nothing more. Its fields are one binding list, which load, store and
// the limits walk; a page with a rule beyond its bindings adds it in its own
// LoadParams or StoreParams. The window that shows it loads it when shown and
// stores it when hidden (unless it opts out), and the main window asks it to
// load or store where the block is read or written. UI thread only.
class CAtDlg {
public:
    // `controls` (the page's, built from its template) and `params` must
    // outlive the page. Limits every bound edit.
    CAtDlg(Controls& controls, DtuParams& params, std::span<const FieldBinding> bindings);
    virtual ~CAtDlg() = default;
    CAtDlg(const CAtDlg&) = delete;
    CAtDlg& operator=(const CAtDlg&) = delete;

    // Fills the controls from the block.
    virtual void LoadParams();
    // Copies the controls into the block.
    virtual void StoreParams();

    // False for a page that keeps the block current by itself.
    virtual bool LoadsOnShow() const { return true; }

protected:
    Controls& controls;
    DtuParams& params;

private:
    std::span<const FieldBinding> bindings;
};
