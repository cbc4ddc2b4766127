#include "collect/CollDataDlg.h"

#include "res/Templates.h"

CDTUCollData* g_collData = nullptr;

CDTUCollData::CDTUCollData(QWidget* parent) : CAtDlg(kCollectPage, parent) {
    g_collData = this;
}

void CDTUCollData::LoadParams() {
    LoadCollectPage();
}

void CDTUCollData::LoadCollectPage() {
    LoadIntervals();
}

void CDTUCollData::LoadIntervals() {}

void CDTUCollData::StoreIntervals() {}
