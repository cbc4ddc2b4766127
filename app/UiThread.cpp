/*
 * Hands operations to the application's thread and waits, and lets that thread wait for workers
 * while serving their calls.
 */
#include "app/UiThread.h"

#include <QCoreApplication>
#include <QThread>

namespace {
constexpr int kWaitSliceMs = 5;
}

void RunOnUiThread(const std::function<void()>& operation) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        operation();
        return;
    }
    QMetaObject::invokeMethod(app, operation, Qt::BlockingQueuedConnection);
}

void WaitServingEvents(const std::function<bool()>& done) {
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, kWaitSliceMs);
        // The 1 ms sleep keeps the loop from spinning while no events are pending.
        QThread::msleep(1);
    }
}
