#pragma once

#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

#include "app/CollectPageWindow.h"
#include "app/PageWindow.h"
#include "app/QtToolkit.h"
#include "params/DtuParams.h"
#include "res/CollectPageIds.h"
#include "res/CommandEditorIds.h"

class CDTUCollData;
class QTableWidget;

// Drives the modal windows that the page and the editor open: every message
// box is closed with OK and its text recorded; each command editor is handed
// to the next queued handler, run from the event loop so that the message
// boxes it causes are closed in turn. An editor without a handler is
// cancelled. A window that stays the active one for seconds (an editor its
// handler left open, a window nobody answers) is closed and fails the test.
class ModalDriver : public QObject {
public:
    using EditorHandler = std::function<void(QDialog&)>;

    ModalDriver();
    ~ModalDriver() override;

    void QueueEditor(EditorHandler handler) { handlers.push_back(std::move(handler)); }

    QStringList messages;  // the texts of the message boxes, in order
    int editorsSeen = 0;
    bool timedOut = false;

private:
    void Poll();
    void GiveUp(QWidget& modal);

    QTimer timer;
    std::deque<EditorHandler> handlers;
    QPointer<QDialog> handledEditor;  // null again once that editor is gone
    QPointer<QWidget> active;         // the modal window of the last poll
    QElapsedTimer activeSince;
};

// The data collection page inside a dialog that stands for the main window
// (a QDialog closes on Escape and clicks its default button on Enter, so it
// shows whether a key got past the page).
struct PageFixture {
    PageFixture();
    ~PageFixture();

    QTableWidget& List() const;
    QLineEdit& Edit(int id) const;
    void Click(int buttonId) const;
    // The cell texts of one column, top to bottom.
    QStringList Column(int column) const;
    // The selected rows, top to bottom.
    QList<int> SelectedRows() const;
    void Select(std::initializer_list<int> rows) const;
    // Adds `row` to the list's selection; other selected rows stay selected.
    void AddRowToSelection(int row) const;

    QtToolkit toolkit;  // before the window: the page uses it until it is gone
    std::unique_ptr<QDialog> window;
    CollectPageWindow* view = nullptr;
    CDTUCollData* page = nullptr;  // the page's logic
};

// The editor's controls by id.
QLineEdit& EditorEdit(QDialog& editor, int id);
QComboBox& EditorList(QDialog& editor, int id);
// Chooses item `index` of a drop-down list by keyboard, as a user would.
void ChooseItem(QComboBox& list, int index);
void PressOk(QDialog& editor);
void PressEscape(QDialog& editor);

// Adds one command through the editor: the given texts replace the proposal
// where they are not null; OK is pressed once.
struct CommandInput {
    const char* deviceAddress = nullptr;
    int functionIndex = -1;  // -1 keeps the proposal
    const char* registerAddress = nullptr;
    const char* registerCount = nullptr;
    int formatIndex = -1;
    const char* preamble = nullptr;
};
ModalDriver::EditorHandler FillAndOk(CommandInput input);
void FillEditor(QDialog& editor, const CommandInput& input);

// Fills entry `index` of g_params.collectCmds from UTF-8 texts.
void SetCommand(int index, const char* address, const char* function, const char* registerAddress,
                const char* count, const char* preamble, const char* type);

// A field of the block as the window shows it.
template <size_t N>
QString Field(const char (&field)[N]) {
    return PageWindow::FieldText(field, N);
}
inline int CommandCount() {
    return g_params.collectCount;
}
