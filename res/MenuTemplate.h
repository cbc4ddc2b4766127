#pragma once

#include <span>

// Menus as data, like a resource script: a bar of drop-down menus, each item
// with its numeric command id. Code attaches behaviour to the ids.

struct MenuItemTemplate {
    int id;
    const char* text;  // UTF-8
};

struct PopupTemplate {
    const char* text;  // UTF-8
    std::span<const MenuItemTemplate> items;
};

struct MenuTemplate {
    int id;
    std::span<const PopupTemplate> popups;
};

extern const MenuTemplate kMainMenu;  // 140
