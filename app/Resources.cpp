#include "app/Resources.h"

#include <QIcon>
#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitResources() {
    Q_INIT_RESOURCE(resources);
}

void LoadAppResources() {
    static const bool loaded = (InitResources(), true);
    (void)loaded;
}

QIcon AppIcon() {
    LoadAppResources();
    return QIcon(QStringLiteral(":/images/128-app.svg"));
}
