#pragma once

#include "res/DialogTemplate.h"

// Every dialog of the program, by resource id. Each is defined in its own
// file in this folder.
extern const DialogTemplate kAboutDialog;           // 100
extern const DialogTemplate kMainDialog;            // 102
extern const DialogTemplate kSerialSettingsDialog;  // 130
extern const DialogTemplate kDataChannelPage;       // 132
extern const DialogTemplate kSerialPage;            // 134
extern const DialogTemplate kMobileServicePage;     // 135
extern const DialogTemplate kRunParamsPage;         // 136
extern const DialogTemplate kSmsAuthPage;           // 137
extern const DialogTemplate kCustomCommandPage;     // 138
extern const DialogTemplate kConnectDialog;         // 139
extern const DialogTemplate kCollectPage;           // 154
extern const DialogTemplate kCommandEditorDialog;   // 155
