/*
 * Implements the Toolkit on Qt: dialogs, message boxes and file dialogs all go over DialogParent.
 * Timers are owned in a map under ids that only grow. RunWithWindowOff runs work on a helper
 * thread while this thread keeps serving events. Port watching wraps a PortWatch whose signals are
 * passed on as std::string.
 */
#include "app/QtToolkit.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <thread>

#include "app/Branding.h"
#include "app/PortWatch.h"
#include "app/QtDialog.h"
#include "app/UiThread.h"

namespace {

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Holds its PortWatch by value without a parent; the connections use the watch as context, so the
// callbacks stop when this object is destroyed.
class QtPortWatching : public PortWatching {
public:
    QtPortWatching(std::function<void(const std::string&)> added,
                   std::function<void(const std::string&)> removed)
        : watch(nullptr) {
        QObject::connect(&watch, &PortWatch::added, &watch,
                         [added](const QString& name) { added(name.toStdString()); });
        QObject::connect(&watch, &PortWatch::removed, &watch,
                         [removed](const QString& name) { removed(name.toStdString()); });
    }

private:
    PortWatch watch;
};

}  // namespace

QWidget* QtToolkit::DialogParent() const {
    // A modal dialog comes first so a dialog opened from another dialog goes over it; then the
    // main window, which the QPointer makes null once deleted; then the active window, which may
    // be null too.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (window) return window;
    return QApplication::activeWindow();
}

std::unique_ptr<Dialog> QtToolkit::CreateDialog(const DialogTemplate& dialog) {
    return std::make_unique<QtDialog>(dialog, DialogParent());
}

void QtToolkit::ShowMessage(std::string_view text, std::string_view caption) {
    const QString title = caption.empty() ? QGuiApplication::applicationDisplayName() : Q(caption);
    QMessageBox box(QMessageBox::NoIcon, title, Q(text), QMessageBox::Ok, DialogParent());
    box.exec();
}

std::optional<std::string> QtToolkit::ChooseFile(const FileChoice& choice) {
    const QString path = choice.save ? QFileDialog::getSaveFileName(DialogParent(), Q(choice.title),
                                                                    Q(choice.start), Q(choice.filter))
                                     : QFileDialog::getOpenFileName(DialogParent(), Q(choice.title),
                                                                    Q(choice.start), Q(choice.filter));
    // An empty path means the user cancelled the file dialog.
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

int QtToolkit::StartTimer(int intervalMs, std::function<void()> tick) {
    auto timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), std::move(tick));
    timer->start(intervalMs);
    // Ids start at 1 and are never reused: the first timer gets 1, the next 2, and 0 is never
    // given out.
    timers[++lastTimer] = std::move(timer);
    return lastTimer;
}

// The timer may be the one whose tick is running: it goes once that has returned.
void QtToolkit::StopTimer(int timerId) {
    const auto found = timers.find(timerId);
    if (found == timers.end()) return;
    found->second->stop();
    found->second.release()->deleteLater();
    timers.erase(found);
}

void QtToolkit::RunOnUiThread(const std::function<void()>& operation) {
    ::RunOnUiThread(operation);
}

void QtToolkit::Post(std::function<void()> operation) {
    // Queued on qApp, the operation runs later from the application's event loop, even when Post
    // is called on the UI thread.
    QMetaObject::invokeMethod(qApp, std::move(operation), Qt::QueuedConnection);
}

void QtToolkit::WaitServingEvents(const std::function<bool()>& done) {
    ::WaitServingEvents(done);
}

void QtToolkit::RunWithWindowOff(const std::function<void()>& work) {
    QWidget* window = DialogParent() ? DialogParent()->window() : nullptr;
    // The focus is held by QPointer so it is not restored to a widget destroyed meanwhile.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    if (window) window->setEnabled(false);
    std::atomic<bool> done{false};
    // work and done are captured by reference; the join below keeps both alive for as long as the
    // thread runs.
    std::thread helper([&work, &done] {
        work();
        done = true;
    });
    ::WaitServingEvents([&done] { return done.load(); });
    // The thread has already set done, so the join returns once work has finished.
    helper.join();
    if (window) window->setEnabled(true);
    if (focus) focus->setFocus();
}

void QtToolkit::OpenWebAddress(std::string_view address) {
    ::OpenWebAddress(Q(address));
}

std::unique_ptr<PortWatching> QtToolkit::WatchPorts(std::function<void(const std::string&)> added,
                                                    std::function<void(const std::string&)> removed) {
    return std::make_unique<QtPortWatching>(std::move(added), std::move(removed));
}
