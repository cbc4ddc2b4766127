#include "res/Templates.h"

namespace {

constexpr ControlTemplate kControls[] = {
    {kAboutIconId, ControlKind::Icon, "", 14, 14, 21, 20},
    {kNoId, ControlKind::Label, "Quorvel 版本 2.2.4", 42, 14, 114, 8},
    {kAboutSecondLineId, ControlKind::Label, "", 42, 26, 114, 8},
    {1, ControlKind::DefaultButton, "OK", 113, 41, 50, 14},
};

}  // namespace

const DialogTemplate kAboutDialog{100, "Quorvel", 170, 62, kControls};
