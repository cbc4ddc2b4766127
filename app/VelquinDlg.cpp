#include "app/VelquinDlg.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/AboutDlg.h"
#include "app/AdapterWatch.h"
#include "app/CompareCommand.h"
#include "app/MenuBuilder.h"
#include "app/MessageBoxHook.h"
#include "app/PageWindow.h"
#include "app/QtToolkit.h"
#include "app/Resources.h"
#include "app/StretchLayout.h"
#include "device/DtuDevice.h"
#include "device/Settings.h"
#include "params/ProgramDevice.h"
#include "res/MainDialogIds.h"
#include "res/MenuTemplate.h"
#include "res/StringTable.h"
#include "res/Templates.h"

namespace ids = main_dialog;

namespace {

// Of the height the window gains, the pages take this share and the log pane the rest.
constexpr double kPageShareOfHeight = 0.5;

// The banner: thin italic serif CJK text, subdued, on the window's background.
// The first family is the one the layout was drawn with; the others stand in
// for it where it is not installed.
constexpr int kBannerPixelSize = 15;
const QStringList kBannerFamilies = {QStringLiteral("宋体"), QStringLiteral("SimSun"),
                                     QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC"),
                                     QStringLiteral("WenQuanYi Micro Hei")};
// How far the banner's text is faded towards the background: enough to step
// back behind the controls, little enough to stay readable in light and dark themes.
constexpr double kBannerFade = 0.35;

QColor Blend(const QColor& from, const QColor& to, double share) {
    const auto mix = [share](int a, int b) { return static_cast<int>(a + (b - a) * share + 0.5); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

}  // namespace

CVelquinDlg::CVelquinDlg(QWidget* parent)
    : QDialog(parent),
      client(new QWidget(this)),
      scroller(new QScrollArea(this)),
      menuBar(new QMenuBar(this)),
      device(ProgramDevice()),
      windowSize(*this, scroller),
      paramSets(this, *device) {
    // A resizable frame with title bar, system menu, minimize and maximize boxes, in the taskbar.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(AppIcon());
    InstallMessageBoxHook();
    branding = LoadBranding();

    controls.Build(client, kMainDialog);
    setWindowTitle(QString::fromUtf8(kMainDialog.caption));
    // The menu bar sits above the template's area: the window grows by its height.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidgetResizable(true);
    scroller->setWidget(client);
    layout->addWidget(scroller);
    BuildMenuBar();
    CreateAboutItem();

    logPane = std::make_unique<LogPane>(controls.Get<QPlainTextEdit>(ids::kLogPane));
    pages.CreatePages(client, controls.Get<QTreeWidget>(ids::kTree), controls.Control(ids::kOptionsBox));
    OrderTabStops();
    MakeResizable();
    device->onLogContext = this;
    device->onLog = OnDeviceLog;
    if (!CodePageWarning().empty()) device->LogText(CodePageWarning());

    toolkit = std::make_unique<QtToolkit>(this);
    form = std::make_unique<QtControls>(controls, this);
    form->AddMenuItems(menuItems);
    link = std::make_unique<LinkState>(*form, [this](bool enabled) { pages.EnableAllPages(enabled); });
    link->PortClosed();
    SetUpBanner();
    comparison = new CompareCommand(this, *device);
    connect(comparison, &CompareCommand::finished, this, &CVelquinDlg::OnCompareDone);
    ConnectCommands();
    WatchAdapters();
    UpdateMenuState();
}

CVelquinDlg::~CVelquinDlg() {
    worker.Join();
    windowSize.Remember();
    device->onLog = nullptr;
    device->onLogContext = nullptr;
    // The device outlives the window; the next window (or none) starts from a
    // closed port.
    device->ClosePort();
    RemoveMessageBoxHook();
}

void CVelquinDlg::WatchAdapters() {
    adapters = new AdapterWatch(this, *device, [this] { return worker.Running() || connecting; });
    connect(adapters, &AdapterWatch::portGone, this, &CVelquinDlg::CloseIfDeviceGone);
    connect(adapters, &AdapterWatch::portBack, this, &CVelquinDlg::OnOpenPort);
    connect(adapters, &AdapterWatch::portReopened, this, &CVelquinDlg::ShowPortOpen);
}

void CVelquinDlg::CreateAboutItem() {
    const QString text = QString::fromUtf8(LoadResString(kIdsAboutBox));
    if (text.isEmpty()) return;
    aboutItem = new QAction(text, this);
    aboutItem->setShortcut(QKeySequence::HelpContents);
    connect(aboutItem, &QAction::triggered, this, &CVelquinDlg::ShowAboutBox);
    addAction(aboutItem);
}

void CVelquinDlg::BuildMenuBar() {
    menuItems = ::BuildMenuBar(menuBar, kMainMenu);
    // Qt's menu bar has no keyboard entry of its own on this desktop.
    auto* openMenuBar = new QAction(this);
    openMenuBar->setShortcut(Qt::Key_F10);
    connect(openMenuBar, &QAction::triggered, this,
            [this] { menuBar->setActiveAction(menuBar->actions().value(0)); });
    addAction(openMenuBar);
}

// The pages are built after the template's controls, so they would come last
// in the Tab order: the log pane and "清空" move behind them, and Tab runs
// from the buttons to the tree, the page, the log and "清空".
void CVelquinDlg::OrderTabStops() {
    QWidget* log = controls.Control(ids::kLogPane);
    QWidget* clear = controls.Control(ids::kClearLog);
    QWidget* lastOther = nullptr;
    for (QWidget* widget = nextInFocusChain(); widget != this; widget = widget->nextInFocusChain()) {
        if (widget != log && widget != clear && !log->isAncestorOf(widget) &&
            widget->focusPolicy() != Qt::NoFocus)
            lastOther = widget;
    }
    if (!lastOther) return;
    setTabOrder(lastOther, log);
    setTabOrder(log, clear);
}

// The template's area grows with the window: the page frame and the pages
// take the width and part of the height, the log pane the rest of the height.
void CVelquinDlg::MakeResizable() {
    auto* stretch = new StretchLayout(client);
    const double share = kPageShareOfHeight;
    stretch->Add(controls.Control(ids::kPageFrame), {0, 0, 1, share});
    stretch->Add(controls.Control(ids::kOptionsBox), {0, 0, 0, share});
    stretch->Add(controls.Control(ids::kTree), {0, 0, 0, share});
    for (PageWindow* page : pages.AllPages()) stretch->Add(page, {0, 0, 1, share});
    stretch->Add(controls.Control(ids::kLogBox), {0, share, 1, 1});
    stretch->Add(controls.Control(ids::kLogPane), {0, share, 1, 1});
    stretch->Add(controls.Control(ids::kClearLog), {1, share, 1, 1});
    windowSize.Restore();
}

void CVelquinDlg::SetUpBanner() {
    QFont font;
    font.setFamilies(kBannerFamilies);
    font.setPixelSize(kBannerPixelSize);
    font.setWeight(QFont::Thin);
    font.setItalic(true);
    bannerFont = font;

    auto* banner = controls.Get<ClickLabel>(ids::kBanner);
    banner->setFont(bannerFont);
    ColourBanner();
    banner->setAutoFillBackground(true);
    banner->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    banner->setText(branding.bannerText);
    banner->setCursor(Qt::PointingHandCursor);
    banner->setToolTip(branding.webAddress);
    connect(banner, &ClickLabel::clicked, this, [this] { OpenWebAddress(branding.webAddress); });
}

void CVelquinDlg::ColourBanner() {
    auto* banner = controls.Get<ClickLabel>(ids::kBanner);
    if (!banner) return;  // a theme change while the window is being built
    const QPalette window = palette();
    QPalette colours = banner->palette();
    colours.setColor(QPalette::Window, window.color(QPalette::Window));
    colours.setColor(QPalette::WindowText,
                     Blend(window.color(QPalette::WindowText), window.color(QPalette::Window), kBannerFade));
    banner->setPalette(colours);
}

void CVelquinDlg::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) ColourBanner();
    QDialog::changeEvent(event);
}

void CVelquinDlg::ShowAboutBox() {
    CAboutDlg about(branding.aboutLine, this);
    about.exec();
}

void CVelquinDlg::reject() {
    if (worker.Running()) return;
    QDialog::reject();
}

void CVelquinDlg::keyPressEvent(QKeyEvent* event) {
    // Enter (the dialog's OK) does nothing here; a focused button still takes it.
    // Neither does Escape: one key would end the program and lose what was
    // typed into the pages.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The desktop has no system menu a program can add to: the about item sits in
// the context menu of the window's empty area instead.
// (F1 shows it as well).
void CVelquinDlg::contextMenuEvent(QContextMenuEvent* event) {
    if (!aboutItem) return;
    QMenu menu(this);
    menu.addAction(aboutItem);
    menu.exec(event->globalPos());
}
