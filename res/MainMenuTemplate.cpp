/*
 * Builds menu 140 as data: three drop-down menus whose items carry the main_menu command ids that
 * code attaches behaviour to.
 */
#include "res/MainMenuIds.h"
#include "res/MenuTemplate.h"

namespace {

using namespace main_menu;

constexpr MenuItemTemplate kFileItems[] = {
    {kLoadFile, "读取配置文件"},        {kSaveFile, "保存配置文件"},      {kOpenParamSet, "打开参数文件..."},
    {kSaveParamSetAs, "参数另存为..."}, {kCompare, "比较设备与配置文件"},
};

constexpr MenuItemTemplate kPortItems[] = {
    {kOpenPort, "打开串口"},
    {kClosePort, "关闭串口"},
    {kSerialSettings, "串口配置"},
    {kMeterCheck, "检测电表指令..."},
};

constexpr MenuItemTemplate kConfigItems[] = {
    {kWriteParams, "保存配置"},
    {kReadParams, "读取配置"},
};

// The bar shows the popups in this order; each one spans the item array defined above it.
constexpr PopupTemplate kPopups[] = {
    {"文件", kFileItems},
    {"串口", kPortItems},
    {"配置", kConfigItems},
};

}  // namespace

const MenuTemplate kMainMenu{140, kPopups};
