/*
 * Describes the about box, dialog 100: an icon, a fixed version line, a second line left empty for
 * code to fill through kSecondLine, and the default OK button.
 */
#include "res/AboutDialogIds.h"
#include "res/Templates.h"

namespace {

using namespace about_dialog;

constexpr ControlTemplate kControls[] = {
    {kIcon, ControlKind::Icon, "", 14, 14, 21, 20},
    {kNoId, ControlKind::Label, "Quorvel 版本 2.2.4", 42, 14, 114, 8},
    {kSecondLine, ControlKind::Label, "", 42, 26, 114, 8},
    {kOk, ControlKind::DefaultButton, "确定", 113, 41, 50, 14},
};

}  // namespace

const DialogTemplate kAboutDialog{100, "Quorvel", 170, 62, kControls};
