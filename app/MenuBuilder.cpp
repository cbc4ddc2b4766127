/*
 * Turns a menu template into Qt menus: each popup becomes a drop-down in the bar and each item an
 * action named "cmd" plus its id, returned in a hash by id.
 */
#include "app/MenuBuilder.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

QHash<int, QAction*> BuildMenuBar(QMenuBar* bar, const MenuTemplate& menu) {
    QHash<int, QAction*> actions;
    for (const PopupTemplate& popup : menu.popups) {
        QMenu* drop = bar->addMenu(QString::fromUtf8(popup.text));
        for (const MenuItemTemplate& item : popup.items) {
            QAction* action = drop->addAction(QString::fromUtf8(item.text));
            action->setObjectName(QStringLiteral("cmd%1").arg(item.id));
            // With a repeated id, the hash keeps the action inserted last.
            actions.insert(item.id, action);
        }
    }
    return actions;
}
