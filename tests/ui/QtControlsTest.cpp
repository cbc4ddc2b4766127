// The Qt front end keeps the promises of the toolkit-neutral interface (the
// ones the logic's tests take from its fake): what counts as a change, what
// a list shows when filled, what a limit lets through, how a tree item is
// found and reported.
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

#include "app/QtDialog.h"
#include "device/DtuDevice.h"
#include "params/ParamFields.h"
#include "params/ProgramDevice.h"
#include "res/CommandEditorIds.h"
#include "res/MainDialogIds.h"
#include "res/Templates.h"

namespace ids = command_editor;

class QtControlsTest : public QObject {
    Q_OBJECT

private slots:
    // An edit's every text change is a change, the program's own included;
    // a drop-down's only when the user chooses an item.
    void changesAsTheInterfaceSays() {
        QtDialog dialog(kCommandEditorDialog, nullptr);
        Controls& form = dialog.Form();
        int editChanges = 0;
        int listChanges = 0;
        form.OnChange(ids::kDeviceAddress, [&] { ++editChanges; });
        form.OnChange(ids::kFormat, [&] { ++listChanges; });
        form.SetText(ids::kDeviceAddress, "12");
        QCOMPARE(editChanges, 1);
        QCOMPARE(form.Text(ids::kDeviceAddress), std::string("12"));
        form.Select(ids::kFormat, 1);
        QCOMPARE(listChanges, 0);
        auto* box = qobject_cast<QComboBox*>(dialog.Control(ids::kFormat));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(listChanges, 1);
        QCOMPARE(form.Selected(ids::kFormat), 0);
    }

    // Filled items stand unchosen, and a drop list's text is its chosen item.
    void itemsStartUnchosen() {
        QtDialog dialog(kCommandEditorDialog, nullptr);
        Controls& form = dialog.Form();
        form.SetItems(ids::kFunctionCode, {"01", "03"});
        QCOMPARE(form.Selected(ids::kFunctionCode), -1);
        QCOMPARE(form.Text(ids::kFunctionCode), std::string());
        QCOMPARE(form.Items(ids::kFunctionCode), (std::vector<std::string>{"01", "03"}));
        form.Select(ids::kFunctionCode, 1);
        QCOMPARE(form.Text(ids::kFunctionCode), std::string("03"));
        form.Select(ids::kFunctionCode, 5);
        QCOMPARE(form.Selected(ids::kFunctionCode), 1);
    }

    // A limited edit refuses a key that would break its field's rule.
    void limitRefusesWhatTheFieldCannotHold() {
        std::vector<NamedField> fields = NamedFields(ProgramDevice()->Params());
        const NamedField* smsPassword = FindNamedField(fields, "smsPassword");
        QVERIFY(smsPassword);
        QtDialog dialog(kCommandEditorDialog, nullptr);
        dialog.Form().Limit(ids::kPreamble, *smsPassword);
        auto* edit = qobject_cast<QLineEdit*>(dialog.Control(ids::kPreamble));
        QTest::keyClicks(edit, QStringLiteral("1234567890"));
        QCOMPARE(edit->text().toUtf8().size(), static_cast<qsizetype>(smsPassword->maxBytes));
    }

    // A tree item is found and reported by its texts from the root.
    void treeItemsByPath() {
        QtDialog dialog(kMainDialog, nullptr);
        Controls& form = dialog.Form();
        form.SetTree(main_dialog::kTree, {{"root", {{"a", {}}, {"b", {{"c", {}}}}}, true}});
        QVERIFY(form.ChosenTreeItem(main_dialog::kTree).empty());
        form.ChooseTreeItem(main_dialog::kTree, {"root", "b", "c"});
        QCOMPARE(form.ChosenTreeItem(main_dialog::kTree), (std::vector<std::string>{"root", "b", "c"}));
        form.ChooseTreeItem(main_dialog::kTree, {"root", "x"});
        QCOMPARE(form.ChosenTreeItem(main_dialog::kTree), (std::vector<std::string>{"root", "b", "c"}));
        auto* tree = qobject_cast<QTreeWidget*>(dialog.Control(main_dialog::kTree));
        QVERIFY(tree->topLevelItem(0)->isExpanded());
    }

    // Escape asks the cancel check; a refusal keeps the dialog open.
    void cancelAsksFirst() {
        QtDialog dialog(kCommandEditorDialog, nullptr);
        bool allow = false;
        int asked = 0;
        dialog.OnCancel([&] {
            ++asked;
            return allow;
        });
        dialog.show();
        dialog.reject();
        QCOMPARE(asked, 1);
        QVERIFY(dialog.isVisible());
        allow = true;
        dialog.reject();
        QVERIFY(!dialog.isVisible());
    }
};

QTEST_MAIN(QtControlsTest)
#include "QtControlsTest.moc"
