#pragma once

#include <QDialog>
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/SerialMonitor.h"
#include "platform/Result.h"

class CDtuDevice;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The serial monitor's window ("串口监视"), modal over the main window while
// the port is open and no other worker runs: what the device sends, as it
// arrives, one line per line with its time (SerialMonitor does the framing,
// the text and the cap; this is only its view). A switch to hexadecimal, pause
// (lines are still kept, and shown on resume), clear, save (UTF-8, atomically)
// and a line sent on Enter as the custom command page sends it.
//
// Threads: a reader thread of the window's own polls the port and posts each
// batch of new lines to the UI thread; the UI thread's sends and the reader's
// polls take turns on the device under one mutex. The view keeps at most
// SerialMonitor::kMaxLinesKept lines. Closing the window stops and joins the
// reader, serving its log calls meanwhile.
class MonitorDlg : public QDialog {
    Q_OBJECT
public:
    MonitorDlg(CDtuDevice& device, QWidget* parent);
    ~MonitorDlg() override;

    QPlainTextEdit* View() const { return view; }
    QCheckBox* HexBox() const { return hexBox; }
    QCheckBox* PauseBox() const { return pauseBox; }
    QPushButton* ClearButton() const { return clearButton; }
    QPushButton* SaveButton() const { return saveButton; }
    QLineEdit* LineBox() const { return lineBox; }
    QLabel* StatusLabel() const { return status; }

    // The kept lines as the view shows them (text or hex), with their times,
    // written to `path` in UTF-8, atomically.
    Result SaveTo(const std::string& path);

    // True once the reader has stopped because the port went away.
    bool PortGone() const { return gone; }

private:
    void ReadPort();  // the reader thread
    // The reader's lines wait here for the UI thread, which takes them all at
    // once: a burst costs one redraw per turn of the event loop, not one per
    // poll, and never more than the view keeps.
    void Hand(std::vector<MonitorLine>& fresh);
    void ShowHanded();
    void Show(const std::vector<MonitorLine>& lines);
    void Redraw();
    void SendLine();
    void Clear();
    void OnSave();
    void StopReader();
    MonitorView Shown() const;  // text or hex, as the switch says

    CDtuDevice& device;
    std::mutex deviceTurn;  // the reader's polls and the UI's sends
    SerialMonitor monitor;  // under deviceTurn
    std::thread reader;
    std::atomic<bool> stop{false};
    std::atomic<bool> readerEnded{false};
    std::atomic<bool> gone{false};
    std::mutex handedMutex;
    std::vector<MonitorLine> handed;  // under handedMutex
    bool showPosted = false;          // under handedMutex

    QPlainTextEdit* view;
    QCheckBox* hexBox;
    QCheckBox* pauseBox;
    QPushButton* clearButton;
    QPushButton* saveButton;
    QLineEdit* lineBox;
    QLabel* status;
};
