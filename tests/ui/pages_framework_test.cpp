// The page framework: the tree, the page table, the page switch on a
// double-click, and when pages load, store, enable and disable.
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>
#include <atomic>
#include <thread>

#include "PagesTestSupport.h"
#include "app/UiThread.h"
#include "collect/CollDataDlg.h"
#include "device/DtuDevice.h"
#include "pages/CustomAtDlg.h"
#include "pages/DtuComportDlg.h"
#include "pages/DtuNetDlg.h"
#include "pages/DtuNrDlg.h"
#include "pages/DtuOthersDlg.h"
#include "pages/MultiCenterDlg.h"
#include "params/ParamSetNotice.h"
#include "params/ProgramDevice.h"
#include "res/MobileServicePageIds.h"
#include "res/SerialPageIds.h"

namespace {

// Collects the column-0 text of an item's direct children in tree order, so a whole level of the
// tree can be compared with one QStringList; a leaf gives an empty list.
QStringList ChildLabels(const QTreeWidgetItem* item) {
    QStringList labels;
    for (int i = 0; i < item->childCount(); ++i) labels << item->child(i)->text(0);
    return labels;
}

}  // namespace

// Each test slot runs against a fresh PageHost that is built after the parameter block has been
// reset, and destroyed again in cleanup, so no page state or typed text carries from one test into
// the next.
class PagesFrameworkTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PageHost> host;

    // Looks the serial page's packet-interval edit up anew on every call, so it is only usable
    // while host holds a page set.
    QLineEdit* PacketInterval() const {
        return ById<QLineEdit>(host->Find<CDtuComportDlg>(), serial_page::kPacketInterval);
    }

private slots:
    // The block is cleared and given its defaults before the host is built, so whatever the pages
    // read comes from a known block and not from an earlier test's edits.
    void init() {
        ClearParams(ProgramDevice()->Params());
        ApplyParamDefaults(ProgramDevice()->Params());
        host = std::make_unique<PageHost>();
    }
    // The last test resets host itself; resetting an empty unique_ptr again here does nothing.
    void cleanup() { host.reset(); }

    // The expected shape is one expanded root with two groups: the first group has six page items
    // and the second has none. The first group starts as the current item, with keyboard focus on
    // the tree.
    void treeListsEveryPageInOrder() {
        QCOMPARE(host->tree->topLevelItemCount(), 1);
        const QTreeWidgetItem* root = host->tree->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("配置程序选项"));
        QVERIFY(root->isExpanded());
        QCOMPARE(ChildLabels(root), (QStringList{"DTU 参数设置", "命令交互"}));
        QCOMPARE(ChildLabels(root->child(0)), (QStringList{"DTU连接设置参数", "移动服务参数", "短信服务授权",
                                                           "运行参数", "数据采集", "数据通道设置"}));
        QCOMPARE(root->child(1)->childCount(), 0);
        QCOMPARE(host->tree->currentItem(), root->child(0));
        QCOMPARE(host->window.focusWidget(), static_cast<QWidget*>(host->tree));
    }

    // At start the serial page is the only page shown and loaded, so its baud 9600 and interval
    // 100 come from the defaults.
    void startShowsOnlyTheSerialPageLoaded() {
        auto* serial = host->Find<CDtuComportDlg>();
        QCOMPARE(host->pages.CurrentPage(), serial);
        QVERIFY(!serial->isHidden());
        QCOMPARE(ById<QComboBox>(serial, serial_page::kBaud)->currentText(), QStringLiteral("9600"));
        QCOMPARE(PacketInterval()->text(), QStringLiteral("100"));
        // The other pages have not loaded: the access point shows the page's own first item.
        QCOMPARE(ById<QComboBox>(host->Find<CDtuNetDlg>(), mobile_service_page::kApn)->currentText(),
                 QStringLiteral("cmnet"));

        // Only direct children are counted, so controls nested inside a page are not counted as
        // pages. The seven pages must all be disabled until EnableAllPages is called.
        const auto pages = host->window.findChildren<PageWindow*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(pages.size(), 7);
        for (PageWindow* page : pages) {
            const char* name = page->metaObject()->className();
            QVERIFY2(page->isHidden() == (page != serial), name);
            QVERIFY2(!page->isEnabled(), name);
        }
        QVERIFY(host->Find<CCustomAtDlg>());
        QVERIFY(host->Find<CDTUCollData>());
    }

    // Every page sits 10 pixels right of the options box and level with its top. For example, a
    // box at x 10 that is 200 wide puts every page at x 220. Each page must also fit inside the
    // outer frame.
    void pagesLieRightOfTheOptionsBoxInsideTheFrame() {
        const QRect box = host->options->geometry();
        const QRect frame = host->frame->geometry();
        for (PageWindow* page :
             host->window.findChildren<PageWindow*>(QString(), Qt::FindDirectChildrenOnly)) {
            const char* name = page->metaObject()->className();
            QVERIFY2(page->x() == box.x() + box.width() + 10, name);
            QVERIFY2(page->y() == box.y(), name);
            QVERIFY2(frame.contains(page->geometry()), name);
            // Each page's own frame starts at the page's top left, so the
            // content does not jump when the pages switch.
            const auto* pageFrame = page->findChild<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly);
            // The page's single direct QGroupBox must fill exactly the page's own rect.
            QVERIFY2(pageFrame && pageFrame->geometry() == page->rect(), name);
            // Hidden controls are exempt; any visible direct child must lie within the page.
            for (const QWidget* control : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                QVERIFY2(control->isHidden() || page->rect().contains(control->geometry()),
                         qPrintable(QStringLiteral("%1: %2").arg(name, control->objectName())));
        }
    }

    // The loops cover all seven pages, including the command and data collection pages, in both
    // directions.
    void enableAllPagesReachesEveryPage() {
        const auto pages = host->window.findChildren<PageWindow*>(QString(), Qt::FindDirectChildrenOnly);
        host->pages.EnableAllPages(true);
        for (PageWindow* page : pages) QVERIFY2(page->isEnabled(), page->metaObject()->className());
        host->pages.EnableAllPages(false);
        for (PageWindow* page : pages) QVERIFY2(!page->isEnabled(), page->metaObject()->className());
    }

    // The old page's text is typed into its control and the new page's value is written straight
    // into the block. This shows both halves of a switch: the store writes 250 into the block, and
    // the load shows INTERNET.
    void switchingStoresTheOldPageAndLoadsTheNew() {
        PacketInterval()->setText("250");
        SetField(ProgramDevice()->Params().apn, "INTERNET");
        host->DoubleClick("移动服务参数");

        auto* net = host->Find<CDtuNetDlg>();
        QCOMPARE(host->pages.CurrentPage(), net);
        QVERIFY(host->Find<CDtuComportDlg>()->isHidden());
        QCOMPARE(FieldUtf8(ProgramDevice()->Params().packetInterval), QStringLiteral("250"));
        QCOMPARE(ById<QComboBox>(net, mobile_service_page::kApn)->currentText(), QStringLiteral("INTERNET"));

        // A typed value survives any number of switches away and back.
        ById<QComboBox>(net, mobile_service_page::kApn)->setEditText("my.apn");
        // The labels mix page items, a group item and the command group. Each switch away stores
        // my.apn into the block and the final switch back loads it again, so the text must survive
        // both the control and the block.
        for (const char* label : {"运行参数", "DTU 参数设置", "命令交互", "数据采集", "移动服务参数"})
            host->DoubleClick(label);
        QCOMPARE(host->pages.CurrentPage(), net);
        QCOMPARE(ById<QComboBox>(net, mobile_service_page::kApn)->currentText(), QStringLiteral("my.apn"));
        QCOMPARE(FieldUtf8(ProgramDevice()->Params().apn), QStringLiteral("my.apn"));
    }

    // The block is set to 777 while the serial page still shows 100. The loop repeats the group
    // item and the serial item twice, and none of these double-clicks may store or load.
    void thePageShownAlreadyNeitherStoresNorLoads() {
        // The block moves behind the page's back: a store would overwrite it,
        // a load would show it.
        SetField(ProgramDevice()->Params().packetInterval, "777");
        for (const char* label : {"DTU 参数设置", "DTU连接设置参数", "DTU连接设置参数"}) {
            host->DoubleClick(label);
            QVERIFY2(host->pages.CurrentPage() == host->Find<CDtuComportDlg>(), label);
            QVERIFY2(PacketInterval()->text() == "100", label);
            QVERIFY2(FieldUtf8(ProgramDevice()->Params().packetInterval) == "777", label);
        }
        // A real switch does store, and the page's 100 replaces the 777.
        host->DoubleClick("运行参数");
        QCOMPARE(FieldUtf8(ProgramDevice()->Params().packetInterval), QStringLiteral("100"));
    }

    // Double-clicking the root, or having no current item, only clears the collect flag. The data
    // collection page stays the current page and stays visible.
    void rootAndUnknownItemsSwitchNothingButLeaveTheCollectPage() {
        host->DoubleClick("数据采集");
        QVERIFY(host->pages.CollectPageShown());
        QCOMPARE(host->pages.CurrentPage(), host->Find<CDTUCollData>());
        QVERIFY(!host->Find<CDTUCollData>()->isHidden());
        QVERIFY(host->Find<CDtuComportDlg>()->isHidden());

        host->DoubleClick("配置程序选项");
        QVERIFY(!host->pages.CollectPageShown());
        QCOMPARE(host->pages.CurrentPage(), host->Find<CDTUCollData>());

        host->DoubleClick("数据采集");
        // With no current item, OnTreeDoubleClick is called directly to cover the empty-selection
        // path.
        host->tree->setCurrentItem(nullptr);
        QVERIFY(host->pages.CollectPageShown());
        host->pages.OnTreeDoubleClick();
        QVERIFY(!host->pages.CollectPageShown());
        QCOMPARE(host->pages.CurrentPage(), host->Find<CDTUCollData>());
    }

    // The second group item is matched and switches to the command page, which also hides the data
    // collection page.
    void secondGroupIsFoundAmongTheGroups() {
        host->DoubleClick("数据采集");
        host->DoubleClick("命令交互");
        QVERIFY(!host->pages.CollectPageShown());
        QCOMPARE(host->pages.CurrentPage(), host->Find<CCustomAtDlg>());
        QVERIFY(host->Find<CDTUCollData>()->isHidden());
    }

    // The real input paths: a mouse double-click on an item, Enter on the selected item.
    void mouseDoubleClickAndEnterSwitch() {
        // Real mouse and key events need a shown, active window. The group is expanded so that its
        // child item has an on-screen rect.
        host->window.show();
        host->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host->window));
        host->Item("DTU 参数设置")->setExpanded(true);

        QWidget* viewport = host->tree->viewport();
        const QPoint point = host->tree->visualItemRect(host->Item("运行参数")).center();
        // The single click selects the item first, then the double-click at the same point
        // switches.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
        QCOMPARE(host->pages.CurrentPage(), host->Find<CDtuOthersDlg>());

        host->tree->setFocus();
        host->tree->setCurrentItem(host->Item("短信服务授权"));
        // Return on the current item takes the same switch path as a double-click.
        QTest::keyClick(host->tree, Qt::Key_Return);
        QCOMPARE(host->pages.CurrentPage(), host->Find<CDtuNrDlg>());

        // A selection change alone switches nothing.
        QTest::keyClick(host->tree, Qt::Key_Down);
        // Down moves the selection from 短信服务授权 to the next sibling 运行参数, but the current page does
        // not change.
        QCOMPARE(host->tree->currentItem(), host->Item("运行参数"));
        QCOMPARE(host->pages.CurrentPage(), host->Find<CDtuNrDlg>());
    }

    // A completed read (on the reader's worker) refreshes the data collection
    // page only while it is the chosen page; pages that are gone hear nothing.
    void aCompletedReadRefreshesTheCollectPageOnlyWhenShown() {
        const auto* list = host->Find<CDTUCollData>()->findChild<QTableWidget*>();
        QVERIFY(list != nullptr);
        // The notification is sent from a separate std::thread while the main thread waits in
        // WaitServingEvents until the worker sets done. Any delivery the worker queues to the UI
        // thread can therefore run before join.
        const auto readOnAWorker = [] {
            std::atomic<bool> done{false};
            std::thread worker([&done] {
                NotifyParamSetChanged(ParamSetChange::kRead);
                done = true;
            });
            WaitServingEvents([&done] { return done.load(); });
            worker.join();
        };
        // The data collection page is not chosen yet, so a count of 1 must leave the table with no
        // rows.
        ProgramDevice()->Params().collectCount = 1;
        readOnAWorker();
        QCOMPARE(list->rowCount(), 0);
        host->DoubleClick("数据采集");
        // Once the page is chosen, a read with count 2 fills exactly two rows.
        ProgramDevice()->Params().collectCount = 2;
        readOnAWorker();
        QCOMPARE(list->rowCount(), 2);

        // After the pages are destroyed, a further read notice must reach none of them; the test
        // only needs it to return without touching the gone pages.
        host.reset();
        NotifyParamSetChanged(ParamSetChange::kRead);
    }
};

// Creates the application and runs each private slot in order, with init before and cleanup after
// each one.
QTEST_MAIN(PagesFrameworkTest)
#include "pages_framework_test.moc"
