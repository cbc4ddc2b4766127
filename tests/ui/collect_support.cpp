/*
 * Test helpers for the collect page tests. ModalDriver polls every 10 ms for the active modal
 * window: it records and confirms each message box, and hands each newly opened command editor to
 * the next queued handler, or to Escape when none is queued. If one modal window stays active for
 * 10 s, the driver closes it and fails the test. PageFixture hosts a CollectPageWindow inside a
 * QDialog that has a default accept button, so Enter or Escape that escapes the page shows up in
 * the dialog's result. The free functions find editor controls by their "ctl<id>" names, fill and
 * confirm the editor, and write command slots of g_params.
 */
#include "collect_support.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "app/CollectPageWindow.h"
#include "app/QtDialog.h"
#include "collect/CollDataDlg.h"
#include "params/DtuParams.h"
#include "platform/CodePage.h"
#include "platform/FixedText.h"
#include "res/Templates.h"

namespace {
// How often the driver looks for a modal window; a box or editor waits at most about this long
// before it is answered.
constexpr int kPollMs = 10;
constexpr int kGiveUpMs = 10000;  // one window open this long is stuck: far beyond any step of these tests
}  // namespace

ModalDriver::ModalDriver() {
    // The timer fires in whichever event loop is running, including a modal window's nested loop,
    // which is how a window opened by a click can be answered while that click has not returned.
    connect(&timer, &QTimer::timeout, this, &ModalDriver::Poll);
    timer.start(kPollMs);
}

ModalDriver::~ModalDriver() {
    timer.stop();
}

// A window's age is measured from the first poll that saw it active; seeing a different window
// restarts the clock, so only a single window stuck for kGiveUpMs fails the test.
void ModalDriver::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (modal != active) {
        active = modal;
        activeSince.start();
    } else if (activeSince.elapsed() >= kGiveUpMs) {
        GiveUp(*modal);
        return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        // Each visible box adds its text once and is then closed with Ok, so messages lists the
        // boxes in the order they appeared.
        if (!box->isVisible()) return;
        messages << box->text();
        box->button(QMessageBox::Ok)->click();
        return;
    }
    auto* editor = qobject_cast<QtDialog*>(modal);
    // Only dialogs built from the command editor template get a handler; other modal dialogs are
    // left open, though still timed.
    if (!editor || editor->TemplateId() != kCommandEditorDialog.id) return;
    // Without handledEditor, the same editor would get another handler on every 10 ms poll while
    // it stays open.
    if (editor == handledEditor || !editor->isVisible()) return;
    handledEditor = editor;
    ++editorsSeen;
    // Handlers are used first in, first out; with the queue empty the editor gets Escape, so an
    // editor a test did not expect is counted in editorsSeen instead of blocking the run.
    EditorHandler handler = handlers.empty() ? EditorHandler(PressEscape) : std::move(handlers.front());
    if (!handlers.empty()) handlers.pop_front();
    // From the event loop, not from inside this poll: the handler may open
    // message boxes, and the poll must be free to close them.
    QTimer::singleShot(0, editor, [editor, handler] { handler(*editor); });
}

// An editor its handler left open, or a window nobody answers: closed, and
// the running test fails instead of waiting for it.
void ModalDriver::GiveUp(QWidget& modal) {
    // timedOut lets a test assert afterwards that nothing hung; qFail marks the current test
    // failed and reports this file's location.
    timedOut = true;
    const QByteArray why = "the window \"" + modal.windowTitle().toUtf8() + "\" was still open after " +
                           QByteArray::number(kGiveUpMs) + " ms";
    QTest::qFail(why.constData(), __FILE__, __LINE__);
    // reject ends a dialog's nested loop so the call that opened it can return; a plain widget is
    // closed.
    if (auto* dialog = qobject_cast<QDialog*>(&modal))
        dialog->reject();
    else
        modal.close();
}

// The fallback button is the window's default button and accepts it, so an Enter that reaches the
// window closes it with result 1, which tests check against.
PageFixture::PageFixture() : window(std::make_unique<QDialog>()) {
    auto* fallback = new QPushButton(QStringLiteral("default"), window.get());
    fallback->setDefault(true);
    fallback->move(0, 400);
    QObject::connect(fallback, &QPushButton::clicked, window.get(), &QDialog::accept);
    window->resize(800, 450);
    // The view is parented to the window, which the fixture owns; page is the view's logic object,
    // which tests call directly.
    view = new CollectPageWindow(window.get(), toolkit);
    page = &view->Logic();
    window->show();
    view->show();
    QApplication::setActiveWindow(window.get());
    // A window that never becomes active only logs a warning, so focus checks can still run and
    // fail on their own.
    if (!QTest::qWaitForWindowActive(window.get())) qWarning("the page's window did not become active");
}

PageFixture::~PageFixture() = default;

QTableWidget& PageFixture::List() const {
    return *view->Get<QTableWidget>(collect_page::kList);
}
QLineEdit& PageFixture::Edit(int id) const {
    return *view->Get<QLineEdit>(id);
}
void PageFixture::Click(int buttonId) const {
    view->Get<QPushButton>(buttonId)->click();
}

// Reads rowCount on every pass and expects every cell to hold an item; an empty list gives an
// empty list of texts.
QStringList PageFixture::Column(int column) const {
    QStringList texts;
    for (int row = 0; row < List().rowCount(); ++row) texts << List().item(row, column)->text();
    return texts;
}

// Rows come back in ascending order, whatever order they were selected in.
QList<int> PageFixture::SelectedRows() const {
    QList<int> rows;
    for (int row = 0; row < List().rowCount(); ++row) {
        if (List().selectionModel()->isRowSelected(row, QModelIndex())) rows << row;
    }
    return rows;
}

// Replaces the whole selection, unlike AddRowToSelection, which adds to it.
void PageFixture::Select(std::initializer_list<int> rows) const {
    List().clearSelection();
    for (int row : rows) AddRowToSelection(row);
}

void PageFixture::AddRowToSelection(int row) const {
    view->Form().AddSelectedRow(collect_page::kList, row);
}

// The control is found by the object name "ctl" followed by the id, and the result is dereferenced
// as found.
QLineEdit& EditorEdit(QDialog& editor, int id) {
    return *editor.findChild<QLineEdit*>(QStringLiteral("ctl%1").arg(id));
}

QComboBox& EditorList(QDialog& editor, int id) {
    return *editor.findChild<QComboBox*>(QStringLiteral("ctl%1").arg(id));
}

// Moves with arrow keys instead of setting the index, so the combo box changes the way a user's
// key presses would change it.
void ChooseItem(QComboBox& list, int index) {
    list.setFocus();
    while (list.currentIndex() < index) QTest::keyClick(&list, Qt::Key_Down);
    while (list.currentIndex() > index) QTest::keyClick(&list, Qt::Key_Up);
}

void PressOk(QDialog& editor) {
    editor.findChild<QPushButton*>(QStringLiteral("ctl%1").arg(command_editor::kOk))->click();
}

void PressEscape(QDialog& editor) {
    QTest::keyClick(&editor, Qt::Key_Escape);
}

// A null text or a negative index leaves that control as the editor proposed it.
void FillEditor(QDialog& editor, const CommandInput& input) {
    if (input.deviceAddress)
        EditorEdit(editor, command_editor::kDeviceAddress).setText(QString::fromUtf8(input.deviceAddress));
    if (input.functionIndex >= 0)
        ChooseItem(EditorList(editor, command_editor::kFunctionCode), input.functionIndex);
    if (input.registerAddress)
        EditorEdit(editor, command_editor::kRegisterAddress)
            .setText(QString::fromUtf8(input.registerAddress));
    if (input.registerCount)
        EditorEdit(editor, command_editor::kRegisterCount).setText(QString::fromUtf8(input.registerCount));
    if (input.formatIndex >= 0) ChooseItem(EditorList(editor, command_editor::kFormat), input.formatIndex);
    if (input.preamble)
        EditorEdit(editor, command_editor::kPreamble).setText(QString::fromUtf8(input.preamble));
}

// input is captured by value, so the handler can run after the caller's CommandInput is gone.
ModalDriver::EditorHandler FillAndOk(CommandInput input) {
    return [input](QDialog& editor) {
        FillEditor(editor, input);
        PressOk(editor);
    };
}

// Writes all six fields of one slot, each limited by the size of its field, and leaves
// collectCount unchanged.
void SetCommand(int index, const char* address, const char* function, const char* registerAddress,
                const char* count, const char* preamble, const char* type) {
    CollectCmd& cmd = g_params.collectCmds[index];
    const auto store = [](const char* utf8, auto& field) { StoreUtf8InField(utf8, field, sizeof field); };
    store(address, cmd.deviceAddress);
    store(function, cmd.functionCode);
    store(registerAddress, cmd.registerAddress);
    store(count, cmd.registerCount);
    store(preamble, cmd.preamble);
    store(type, cmd.preambleType);
}
