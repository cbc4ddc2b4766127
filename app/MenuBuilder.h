#pragma once

#include <QHash>

#include "res/MenuTemplate.h"

class QAction;
class QMenuBar;

// Fills `bar` with the drop-down menus of `menu`; returns its items by command id.
QHash<int, QAction*> BuildMenuBar(QMenuBar* bar, const MenuTemplate& menu);
