/*
 * Builds every page window over the main window and groups the pages into the two entries the page
 * switch shows in the tree. It then forwards tree, enable and parameter-set events to that switch.
 * Each page's logic is made over its window's controls and the program device's parameter block.
 * Until CreatePages has built pageSwitch, the forwarding methods do nothing or return empty
 * results.
 */
#include "app/PageFramework.h"

#include <QTreeWidget>

#include "app/CollectPageWindow.h"
#include "app/PageWindow.h"
#include "app/QtToolkit.h"
#include "collect/CollDataDlg.h"
#include "device/DtuDevice.h"
#include "pages/CustomAtDlg.h"
#include "pages/DtuComportDlg.h"
#include "pages/DtuNetDlg.h"
#include "pages/DtuNrDlg.h"
#include "pages/DtuOthersDlg.h"
#include "pages/MultiCenterDlg.h"
#include "pages/PageSwitch.h"
#include "params/ProgramDevice.h"
#include "res/MainDialogIds.h"
#include "res/Templates.h"

namespace {

// Pages start this far right of the "选项" box.
constexpr int kPageGapPx = 10;

// Expand buttons, lines at the root, and the selection still shown while
// another control has the focus.
void AddTreeStyles(QTreeWidget* tree) {
    tree->setRootIsDecorated(true);
    tree->setItemsExpandable(true);
    QPalette palette = tree->palette();
    // Does this by giving the Inactive group the Active group's highlight colors.
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    tree->setPalette(palette);
}

// A page window with its logic, made by `make` over the window's controls.
template <class Make>
PageWindow* MakePage(const DialogTemplate& dialog, QWidget* parent, Make make) {
    auto* window = new PageWindow(dialog, parent);
    // The window takes ownership of the logic, which is built with the program device's parameter
    // block.
    window->SetPage(make(window->Form(), ProgramDevice()->Params()));
    return window;
}

template <class Page>
PageWindow* MakePage(const DialogTemplate& dialog, QWidget* parent) {
    // For pages whose constructor takes only the controls and the parameters.
    return MakePage(dialog, parent, [](Controls& controls, DtuParams& params) {
        return std::make_unique<Page>(controls, params);
    });
}

}  // namespace

PageFramework::PageFramework() = default;

PageFramework::~PageFramework() {
    // An empty callback ends the subscription, so no notice reaches this object after it is gone.
    SubscribeParamSetChanged({});
}

void PageFramework::CreatePages(QWidget* mainWindow, CConfigItemTree* tree, QWidget* optionsGroupBox) {
    AddTreeStyles(tree);
    // Made before any page, since the collect window and the custom command page take a reference
    // to it.
    toolkit = std::make_unique<QtToolkit>(mainWindow);

    // The serial page is both the first group's own page and its first child.
    PageWindow* serialPage = MakePage<CDtuComportDlg>(kSerialPage, mainWindow);
    auto* collectWindow = new CollectPageWindow(mainWindow, *toolkit);
    collectPage = collectWindow;
    std::array<PageEntry, PageSwitch::groupCount> groups;
    groups[0] = {"DTU 参数设置",
                 serialPage,
                 {
                     {"DTU连接设置参数", serialPage, {}},
                     {"移动服务参数", MakePage<CDtuNetDlg>(kMobileServicePage, mainWindow), {}},
                     {"短信服务授权", MakePage<CDtuNrDlg>(kSmsAuthPage, mainWindow), {}},
                     {"运行参数", MakePage<CDtuOthersDlg>(kRunParamsPage, mainWindow), {}},
                     {"数据采集", collectWindow, {}},
                     {"数据通道设置", MakePage<CMultiCenterDlg>(kDataChannelPage, mainWindow), {}},
                 }};
    // The lambda fills this in while MakePage runs it, so it is set before PageSwitch receives it.
    CCustomAtDlg* customPage = nullptr;
    PageWindow* customWindow =
        MakePage(kCustomCommandPage, mainWindow, [&](Controls& controls, DtuParams& params) {
            auto page = std::make_unique<CCustomAtDlg>(controls, params, *toolkit, *ProgramDevice());
            customPage = page.get();
            return page;
        });
    // The command group has no child pages.
    groups[1] = {"命令交互", customWindow, {}};

    // The pages lie right of the "选项" box, at its top, inside the frame
    // around both; positions are in the main window's own coordinates.
    const QPoint boxTopLeft = optionsGroupBox->mapTo(mainWindow, QPoint(0, 0));
    // For example, a box at (12, 40) that is 200 wide puts every page at (222, 40).
    const QPoint pagePos(boxTopLeft.x() + optionsGroupBox->width() + kPageGapPx, boxTopLeft.y());
    for (PageWindow* page : mainWindow->findChildren<PageWindow*>(QString(), Qt::FindDirectChildrenOnly)) {
        page->move(pagePos);
        // The pages stay disabled until EnableAllPages turns them on.
        page->setEnabled(false);
    }

    treeControls.Add(main_dialog::kTree, tree);
    // The tree is registered alone under main_dialog::kTree and wrapped, so the page switch
    // reaches it by that id.
    treeForm = std::make_unique<QtControls>(treeControls, tree);
    pageSwitch = std::make_unique<PageSwitch>(*treeForm, main_dialog::kTree, std::move(groups),
                                              collectWindow->Logic(), *customPage);
    // Subscribed last, once pageSwitch exists to receive the change.
    SubscribeParamSetChanged([this](ParamSetChange change) { OnParamSetChanged(change); });
}

void PageFramework::OnTreeDoubleClick() {
    if (pageSwitch) pageSwitch->OnTreeDoubleClick();
}

void PageFramework::EnableAllPages(bool enabled) {
    if (pageSwitch) pageSwitch->EnableAllPages(enabled);
}

std::vector<PageWindow*> PageFramework::AllPages() const {
    std::vector<PageWindow*> pages;
    if (pageSwitch) {
        for (PageView* page : pageSwitch->AllPages()) pages.push_back(static_cast<PageWindow*>(page));
    }
    return pages;
}

PageWindow* PageFramework::CurrentPage() const {
    return pageSwitch ? static_cast<PageWindow*>(pageSwitch->CurrentPage()) : nullptr;
}

bool PageFramework::CollectPageShown() const {
    return pageSwitch && pageSwitch->CollectPageShown();
}

void PageFramework::OnParamSetChanged(ParamSetChange change) {
    // The notice may come from the device's worker, so the switch is called only on the UI thread.
    toolkit->RunOnUiThread([this, change] {
        if (pageSwitch) pageSwitch->OnParamSetChanged(change);
    });
}

CustomLines PageFramework::TickedCustomLines() const {
    // No ticked lines before the pages exist.
    return pageSwitch ? pageSwitch->TickedCustomLines() : CustomLines{};
}
