/*
 * Stands in for the UI toolkit: dialogs run a script registered per template id on the calling
 * thread, messages and file choices are recorded, timers are only stored, and posted work waits
 * for RunPosted.
 */
#include "FakeToolkit.h"

#include <chrono>
#include <thread>

#include "res/DialogTemplate.h"

bool FakeDialog::Run() {
    running = true;
    ended = false;
    accepted = false;
    // The script runs synchronously, so Run returns true only if it called End(true); a script
    // that never ends the dialog reads as cancelled.
    if (script) script(*this);
    running = false;
    return ended && accepted;
}

void FakeDialog::End(bool accept) {
    ended = true;
    accepted = accept;
}

bool FakeDialog::Cancel() {
    // The registered check can veto Escape, leaving the dialog open and returning false.
    if (cancelCheck && !cancelCheck()) return false;
    End(false);
    return true;
}

void FakeToolkit::RunPosted() {
    while (!posted.empty()) {
        // Moved out and popped before running, so work posted by `next` lands behind it and runs
        // in this same loop.
        std::function<void()> next = std::move(posted.front());
        posted.pop_front();
        next();
    }
}

std::unique_ptr<Dialog> FakeToolkit::CreateDialog(const DialogTemplate& dialog) {
    const auto script = scripts.find(dialog.id);
    // A template without a script gets an empty Script, so Run returns false at once.
    return std::make_unique<FakeDialog>(dialog,
                                        script == scripts.end() ? FakeDialog::Script() : script->second);
}

void FakeToolkit::ShowMessage(std::string_view text, std::string_view) {
    messages.emplace_back(text);
}

std::optional<std::string> FakeToolkit::ChooseFile(const FileChoice& choice) {
    fileChoices.push_back(choice);
    return chosenFile;
}

int FakeToolkit::StartTimer(int, std::function<void()> tick) {
    // Ids start at 1 and are never reused; the interval is ignored and nothing ticks.
    timers[nextTimer] = std::move(tick);
    return nextTimer++;
}

void FakeToolkit::StopTimer(int timer) {
    timers.erase(timer);
}

// Serves posted work and ticks the timers until `done`; a worker's
// RunOnUiThread runs on the worker itself here.
void FakeToolkit::WaitServingEvents(const std::function<bool()>& done) {
    // `done` is checked before each round; the short sleep lets workers progress.
    while (!done()) {
        RunPosted();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
