#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FakeControls.h"
#include "ui/Toolkit.h"

// A dialog of the fake toolkit: its controls are FakeControls, and Run
// hands them to the test's script for the dialog's template, which acts as
// the user and ends the dialog (End) or lets it end as cancelled.
class FakeDialog : public Dialog {
public:
    using Script = std::function<void(FakeDialog&)>;

    FakeDialog(const DialogTemplate& dialog, Script script) : controls(dialog), script(std::move(script)) {}

    FakeControls& Fake() { return controls; }
    Controls& Form() override { return controls; }
    bool Run() override;
    void End(bool accepted) override;
    void OnCancel(std::function<bool()> mayClose) override { cancelCheck = std::move(mayClose); }

    // The user presses Escape: true when the dialog then ended.
    bool Cancel();
    bool Ended() const { return ended; }

private:
    FakeControls controls;
    Script script;
    std::function<bool()> cancelCheck;
    bool running = false;
    bool ended = false;
    bool accepted = false;
};

// The toolkit without a toolkit: dialogs run the test's scripts, message
// boxes are recorded and closed at once, posted work waits for RunPosted,
// the UI thread is the calling thread.
class FakeToolkit : public Toolkit {
public:
    // What a dialog of template `templateId` does when run.
    void Script(int templateId, FakeDialog::Script script) { scripts[templateId] = std::move(script); }

    std::vector<std::string> messages;  // every message box's text, in order
    std::vector<std::string> opened;    // addresses handed to the browser
    std::optional<std::string> chosenFile;
    std::vector<FileChoice> fileChoices;
    std::map<int, std::function<void()>> timers;  // running, by id

    // Runs what was posted, in order, including what that posts.
    void RunPosted();

    std::unique_ptr<Dialog> CreateDialog(const DialogTemplate& dialog) override;
    void ShowMessage(std::string_view text, std::string_view caption) override;
    std::optional<std::string> ChooseFile(const FileChoice& choice) override;
    int StartTimer(int intervalMs, std::function<void()> tick) override;
    void StopTimer(int timer) override;
    void RunOnUiThread(const std::function<void()>& operation) override { operation(); }
    void Post(std::function<void()> operation) override { posted.push_back(std::move(operation)); }
    void WaitServingEvents(const std::function<bool()>& done) override;
    void RunWithWindowOff(const std::function<void()>& work) override { work(); }
    void OpenWebAddress(std::string_view address) override { opened.emplace_back(address); }
    std::unique_ptr<PortWatching> WatchPorts(std::function<void(const std::string&)>,
                                             std::function<void(const std::string&)>) override {
        return std::make_unique<PortWatching>();
    }

private:
    std::map<int, FakeDialog::Script> scripts;
    std::deque<std::function<void()>> posted;
    int nextTimer = 1;
};
