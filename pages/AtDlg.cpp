/*
 * Forwards construction, loading and storing to the binding-list helpers, handing each the page's
 * binding list, controls and parameter block.
 */
#include "pages/AtDlg.h"

CAtDlg::CAtDlg(Controls& controls, DtuParams& params, std::span<const FieldBinding> bindings)
    : controls(controls), params(params), bindings(bindings) {
    LimitBindings(bindings, controls, params);
}

void CAtDlg::LoadParams() {
    LoadBindings(bindings, controls, params);
}

void CAtDlg::StoreParams() {
    StoreBindings(bindings, controls, params);
}
