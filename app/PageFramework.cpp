#include "app/PageFramework.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTreeWidget>
#include <algorithm>
#include <span>

#include "app/CollectPageWindow.h"
#include "app/PageWindow.h"
#include "app/QtToolkit.h"
#include "app/UiThread.h"
#include "collect/CollDataDlg.h"
#include "device/DtuDevice.h"
#include "pages/CustomAtDlg.h"
#include "pages/DtuComportDlg.h"
#include "pages/DtuNetDlg.h"
#include "pages/DtuNrDlg.h"
#include "pages/DtuOthersDlg.h"
#include "pages/MultiCenterDlg.h"
#include "params/ProgramDevice.h"
#include "res/Templates.h"

namespace {

const QString kRootLabel = QStringLiteral("配置程序选项");
const QString kCollectLabel = QStringLiteral("数据采集");

// Pages start this far right of the "选项" box.
constexpr int kPageGapPx = 10;

const PageEntry* FindEntry(std::span<const PageEntry> table, const QString& label) {
    const auto entry =
        std::find_if(table.begin(), table.end(), [&](const PageEntry& e) { return e.label == label; });
    return entry == table.end() ? nullptr : &*entry;
}

// Expand buttons, lines at the root, and the selection still shown while
// another control has the focus.
void AddTreeStyles(QTreeWidget* tree) {
    tree->setRootIsDecorated(true);
    tree->setItemsExpandable(true);
    QPalette palette = tree->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    tree->setPalette(palette);
}

// A page window with its logic, made by `make` over the window's controls.
template <class Make>
PageWindow* MakePage(const DialogTemplate& dialog, QWidget* parent, Make make) {
    auto* window = new PageWindow(dialog, parent);
    window->SetPage(make(window->Form(), ProgramDevice()->Params()));
    return window;
}

template <class Page>
PageWindow* MakePage(const DialogTemplate& dialog, QWidget* parent) {
    return MakePage(dialog, parent, [](Controls& controls, DtuParams& params) {
        return std::make_unique<Page>(controls, params);
    });
}

}  // namespace

PageFramework::PageFramework() = default;

PageFramework::~PageFramework() {
    SetPageHooks(nullptr);
}

void PageFramework::CreatePages(QWidget* mainWindow, CConfigItemTree* pageTree, QWidget* optionsGroupBox) {
    tree = pageTree;
    AddTreeStyles(tree);
    toolkit = std::make_unique<QtToolkit>(mainWindow);

    PageWindow* serialPage = MakePage<CDtuComportDlg>(kSerialPage, mainWindow);
    auto* collectWindow = new CollectPageWindow(mainWindow, *toolkit);
    collectPage = &collectWindow->Logic();
    groups[0].label = QStringLiteral("DTU 参数设置");
    groups[0].page = serialPage;
    groups[0].children = {
        {QStringLiteral("DTU连接设置参数"), serialPage, {}},
        {QStringLiteral("移动服务参数"), MakePage<CDtuNetDlg>(kMobileServicePage, mainWindow), {}},
        {QStringLiteral("短信服务授权"), MakePage<CDtuNrDlg>(kSmsAuthPage, mainWindow), {}},
        {QStringLiteral("运行参数"), MakePage<CDtuOthersDlg>(kRunParamsPage, mainWindow), {}},
        {kCollectLabel, collectWindow, {}},
        {QStringLiteral("数据通道设置"), MakePage<CMultiCenterDlg>(kDataChannelPage, mainWindow), {}},
    };
    groups[1].label = QStringLiteral("命令交互");
    groups[1].page = MakePage(kCustomCommandPage, mainWindow, [this](Controls& controls, DtuParams& params) {
        auto page = std::make_unique<CCustomAtDlg>(controls, params, *toolkit, *ProgramDevice());
        customPage = page.get();
        return page;
    });

    // The pages lie right of the "选项" box, at its top, inside the frame
    // around both; positions are in the main window's own coordinates.
    const QPoint boxTopLeft = optionsGroupBox->mapTo(mainWindow, QPoint(0, 0));
    const QPoint pagePos(boxTopLeft.x() + optionsGroupBox->width() + kPageGapPx, boxTopLeft.y());

    auto* root = new QTreeWidgetItem(tree, QStringList(kRootLabel));
    QTreeWidgetItem* firstGroupItem = nullptr;
    for (const PageEntry& group : groups) {
        auto* groupItem = new QTreeWidgetItem(root, QStringList(group.label));
        if (!firstGroupItem) firstGroupItem = groupItem;
        group.page->move(pagePos);
        group.page->setEnabled(false);
        for (const PageEntry& child : group.children) {
            new QTreeWidgetItem(groupItem, QStringList(child.label));
            child.page->move(pagePos);
            child.page->setEnabled(false);
        }
    }
    root->setExpanded(true);

    groups[0].page->setVisible(true);
    currentPage = groups[0].page;

    tree->setFocus();
    tree->setCurrentItem(firstGroupItem);

    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [this] { OnTreeDoubleClick(); });
    // The keyboard's way to a page: Enter on an item does what a double-click does.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(key, tree);
        shortcut->setContext(Qt::WidgetShortcut);
        QObject::connect(shortcut, &QShortcut::activated, tree, [this] { OnTreeDoubleClick(); });
    }
    SetPageHooks(this);
}

void PageFramework::OnTreeDoubleClick() {
    if (!tree) return;
    const QTreeWidgetItem* selected = tree->currentItem();
    const QString text = selected ? selected->text(0) : QString();

    // A child's label is looked up among its group's children; a group's
    // parent is the root, which is no group, so groups are looked up among groups.
    std::span<const PageEntry> table(groups);
    if (selected && selected->parent()) {
        if (const PageEntry* group = FindEntry(groups, selected->parent()->text(0))) table = group->children;
    }

    // The data collection page keeps the block current by itself; this runs
    // on every double-click, whether or not a page switch follows.
    if (text == kCollectLabel) {
        collectPageShown = true;
        collectPage->LoadCollectPage();
    } else {
        collectPage->StoreIntervals();
        collectPageShown = false;
    }

    const PageEntry* entry = FindEntry(table, text);
    if (!entry || entry->page == currentPage) return;
    currentPage->setVisible(false);
    entry->page->setVisible(true);
    currentPage = entry->page;
}

void PageFramework::EnableAllPages(bool enabled) {
    for (PageWindow* page : AllPages()) page->setEnabled(enabled);
}

std::vector<PageWindow*> PageFramework::AllPages() const {
    std::vector<PageWindow*> pages;
    for (const PageEntry& group : groups) {
        if (group.page) pages.push_back(group.page);
        for (const PageEntry& child : group.children) pages.push_back(child.page);
    }
    return pages;
}

void PageFramework::LoadCollectPage() {
    if (collectPage) RunOnUiThread([this] { collectPage->LoadCollectPage(); });
}

void PageFramework::SendCustomCommands() {
    if (customPage) customPage->SendCommands();
}
