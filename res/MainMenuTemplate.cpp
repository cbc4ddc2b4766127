#include "res/MenuTemplate.h"

namespace {

constexpr MenuItemTemplate kFileItems[] = {
    {32778, "读取配置文件"},  {32780, "保存配置文件"},       {32791, "打开参数文件..."},
    {32792, "参数另存为..."}, {32790, "比较设备与配置文件"},
};

constexpr MenuItemTemplate kPortItems[] = {
    {32781, "打开串口"},
    {32782, "关闭串口"},
    {32783, "串口配置"},
};

constexpr MenuItemTemplate kConfigItems[] = {
    {32784, "保存配置"},
    {32785, "读取配置"},
};

constexpr PopupTemplate kPopups[] = {
    {"文件", kFileItems},
    {"串口", kPortItems},
    {"配置", kConfigItems},
};

}  // namespace

const MenuTemplate kMainMenu{140, kPopups};
