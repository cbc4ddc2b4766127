#include "app/VelquinDlg.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/AboutDlg.h"
#include "app/MenuBuilder.h"
#include "app/MessageBoxHook.h"
#include "app/Resources.h"
#include "device/DtuDevice.h"
#include "device/Settings.h"
#include "res/MenuTemplate.h"
#include "res/StringTable.h"
#include "res/Templates.h"

namespace {

constexpr int kLogPaneId = 1001;
constexpr int kOptionsBoxId = 1008;
constexpr int kTreeId = 1007;
constexpr int kBannerId = 1075;

// The banner: thin italic serif CJK text, light grey on a lighter grey. The
// first family is the one the layout was drawn with; the others stand in for
// it where it is not installed.
constexpr int kBannerPixelSize = 15;
const QStringList kBannerFamilies = {QStringLiteral("宋体"), QStringLiteral("SimSun"),
                                     QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC"),
                                     QStringLiteral("WenQuanYi Micro Hei")};
const QColor kBannerText(200, 200, 200);
const QColor kBannerBackground(240, 240, 240);

}  // namespace

CVelquinDlg::CVelquinDlg(QWidget* parent)
    : QDialog(parent),
      client(new QWidget(this)),
      menuBar(new QMenuBar(this)),
      device(CDtuDevice::Instance()) {
    // A fixed frame with title bar, system menu and minimize box, in the taskbar.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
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
    layout->addWidget(client);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    BuildMenuBar();
    CreateAboutItem();

    logPane = std::make_unique<LogPane>(controls.Get<QPlainTextEdit>(kLogPaneId));
    pages.CreatePages(client, controls.Get<QTreeWidget>(kTreeId), controls.Control(kOptionsBoxId));
    device->onLogContext = this;
    device->onLog = OnDeviceLog;
    if (!CodePageWarning().empty()) device->LogText(CodePageWarning());

    SetButtonsEnabled({1059, 1021, 1015, 1016, 1019, 1020}, false);
    SetUpBanner();
    ConnectCommands();
    WatchPorts();
    UpdateMenuState();
}

CVelquinDlg::~CVelquinDlg() {
    worker.Join();
    device->onLog = nullptr;
    device->onLogContext = nullptr;
    // The device outlives the window; the next window (or none) starts from a
    // closed port.
    device->ClosePort();
    RemoveMessageBoxHook();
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

void CVelquinDlg::SetUpBanner() {
    QFont font;
    font.setFamilies(kBannerFamilies);
    font.setPixelSize(kBannerPixelSize);
    font.setWeight(QFont::Thin);
    font.setItalic(true);
    bannerFont = font;

    auto* banner = controls.Get<ClickLabel>(kBannerId);
    banner->setFont(bannerFont);
    QPalette palette = banner->palette();
    palette.setColor(QPalette::WindowText, kBannerText);
    palette.setColor(QPalette::Window, kBannerBackground);
    banner->setPalette(palette);
    banner->setAutoFillBackground(true);
    banner->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    banner->setText(branding.bannerText);
    banner->setCursor(Qt::PointingHandCursor);
    banner->setToolTip(branding.webAddress);
    connect(banner, &ClickLabel::clicked, this, [this] { OpenWebAddress(branding.webAddress); });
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
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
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
