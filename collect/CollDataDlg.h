#pragma once

#include "pages/AtDlg.h"

// The data collection page: the collection and report intervals and the list
// of up to 16 Modbus poll commands. It keeps the block current by itself, so
// showing or hiding it neither loads nor stores.
class CDTUCollData : public CAtDlg {
    Q_OBJECT
public:
    explicit CDTUCollData(QWidget* parent);

    void LoadParams() override;
    void StoreParams() override {}

    // The interval fields and the command list from the block.
    virtual void LoadCollectPage();
    // The two interval fields from the block.
    virtual void LoadIntervals();
    // The two interval fields into the block (only non-empty texts).
    virtual void StoreIntervals();

protected:
    bool LoadsOnShow() const override { return false; }
};

// The one data collection page, set by its constructor.
extern CDTUCollData* g_collData;
