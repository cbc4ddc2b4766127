// Each parameter page against the block: load and store round trips, the
// byte limits of the fields, list values that match no item, the derived
// flags and the run parameters page's "SR" row.
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QtTest>
#include <functional>

#include "PagesTestSupport.h"
#include "device/DtuDevice.h"
#include "pages/CustomAtDlg.h"
#include "pages/DtuComportDlg.h"
#include "pages/DtuNetDlg.h"
#include "pages/DtuNrDlg.h"
#include "pages/DtuOthersDlg.h"
#include "pages/MultiCenterDlg.h"
#include "params/ProgramDevice.h"
#include "res/CustomCommandPageIds.h"
#include "res/DataChannelPageIds.h"
#include "res/MobileServicePageIds.h"
#include "res/RunParamsPageIds.h"
#include "res/SerialPageIds.h"
#include "res/SmsAuthPageIds.h"
#include "res/Templates.h"
#include "tests/ui/ModalWatcher.h"

namespace serial = serial_page;
namespace net = mobile_service_page;
namespace sms = sms_auth_page;
namespace run = run_params_page;
namespace channels = data_channel_page;
namespace custom = custom_command_page;

namespace {

struct FieldRef {
    char* data;
    size_t size;
};
template <size_t N>
FieldRef Ref(char (&field)[N]) {
    return {field, N};
}
using FieldOf = FieldRef (*)(DtuParams&);

QString Utf8Of(FieldRef field) {
    return QString::fromStdString(
        DeviceToUtf8(std::string_view(field.data, strnlen(field.data, field.size))));
}
void Set(FieldRef field, const QString& text) {
    StoreUtf8InField(text.toStdString(), field.data, field.size);
}

DtuParams& Block() {
    return ProgramDevice()->Params();
}

enum class Page { Serial, Net, Sms, RunParams, Channels, Custom };

QString Repeat(const QString& text, int times) {
    return text.repeated(times);
}

// The text an edit box or editable combo box holds.
QString ControlText(QWidget* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    return qobject_cast<QComboBox*>(control)->currentText();
}
void Type(QWidget* control, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else
        qobject_cast<QComboBox*>(control)->setEditText(text);
}

// Types `text` key by key, as a keyboard or an input method would; each key
// passes the edit's validator.
void KeyIn(QWidget* edit, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

// How a test puts a whole text into an edit at once.
enum class Insert { PasteKey, MenuPaste, Drop };

// Inserts `text` into `edit` as a user would: Ctrl+V, the edit's own context
// menu's paste item, or a drop from another program.
void InsertWhole(QLineEdit* edit, Insert how, const QString& text) {
    switch (how) {
        case Insert::PasteKey:
            QGuiApplication::clipboard()->setText(text);
            QTest::keySequence(edit, QKeySequence::Paste);
            break;
        case Insert::MenuPaste: {
            QGuiApplication::clipboard()->setText(text);
            QContextMenuEvent open(QContextMenuEvent::Mouse, edit->rect().center(),
                                   edit->mapToGlobal(edit->rect().center()));
            QApplication::sendEvent(edit, &open);
            QMenu* menu = nullptr;
            static_cast<void>(QTest::qWaitFor(
                [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, 2000));
            QVERIFY2(menu, "no context menu");
            for (QAction* item : menu->actions())
                if (item->text().startsWith(QStringLiteral("&Paste"))) item->trigger();
            menu->close();
            break;
        }
        case Insert::Drop: {
            // A drop reaches the edit only after the drag has entered and moved over it.
            QMimeData data;
            data.setText(text);
            const QPoint at = edit->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &enter);
            QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &move);
            QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &drop);
            break;
        }
    }
}

}  // namespace

class PagesFieldsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PageHost> host;

    PageWindow* PageOf(Page page) const {
        switch (page) {
            case Page::Serial:
                return host->Find<CDtuComportDlg>();
            case Page::Net:
                return host->Find<CDtuNetDlg>();
            case Page::Sms:
                return host->Find<CDtuNrDlg>();
            case Page::RunParams:
                return host->Find<CDtuOthersDlg>();
            case Page::Channels:
                return host->Find<CMultiCenterDlg>();
            case Page::Custom:
                return host->Find<CCustomAtDlg>();
        }
        return nullptr;
    }
    QWidget* ControlOf(Page page, int id) const { return ById<QWidget>(PageOf(page), id); }

private slots:
    void init() {
        ClearParams(Block());
        ApplyParamDefaults(Block());
        host = std::make_unique<PageHost>();
    }
    void cleanup() { host.reset(); }

    // Typed text is stored cut to the field's bytes in the device code page,
    // never in the middle of a character, and loads back as stored.
    void editsStoreCutAndLoadBack() {
        const QString cjk = QStringLiteral("间");
        const struct {
            const char* name;
            Page page;
            int id;
            FieldOf field;
            QString typed;
            QString stored;
        } cases[] = {
            {"packet interval 40 chars", Page::Serial, serial::kPacketInterval,
             [](DtuParams& p) { return Ref(p.packetInterval); }, Repeat("7", 40), Repeat("7", 31)},
            {"packet interval empty", Page::Serial, serial::kPacketInterval,
             [](DtuParams& p) { return Ref(p.packetInterval); }, "", ""},
            {"packet interval letters", Page::Serial, serial::kPacketInterval,
             [](DtuParams& p) { return Ref(p.packetInterval); }, "fast", "fast"},
            {"two-byte characters", Page::Serial, serial::kPacketInterval,
             [](DtuParams& p) { return Ref(p.packetInterval); }, Repeat(cjk, 20), Repeat(cjk, 15)},
            {"odd start, two-byte characters", Page::Serial, serial::kPacketInterval,
             [](DtuParams& p) { return Ref(p.packetInterval); }, "ab" + Repeat(cjk, 20),
             "ab" + Repeat(cjk, 14)},
            {"apn 40 chars", Page::Net, net::kApn, [](DtuParams& p) { return Ref(p.apn); }, Repeat("a", 40),
             Repeat("a", 31)},
            {"apn lower case", Page::Net, net::kApn, [](DtuParams& p) { return Ref(p.apn); }, "cmiot",
             "cmiot"},
            {"apn user 70 chars", Page::Net, net::kUser, [](DtuParams& p) { return Ref(p.apnUser); },
             Repeat("u", 70), Repeat("u", 63)},
            {"apn password 70 chars", Page::Net, net::kPassword,
             [](DtuParams& p) { return Ref(p.apnPassword); }, Repeat("p", 70), Repeat("p", 63)},
            {"apn password empty", Page::Net, net::kPassword, [](DtuParams& p) { return Ref(p.apnPassword); },
             "", ""},
            {"sms number 25 digits", Page::Sms, sms::kNumber1,
             [](DtuParams& p) { return Ref(p.smsAuthNumbers[0]); }, Repeat("1", 25), Repeat("1", 25)},
            {"sms number 5 of 40 digits", Page::Sms, sms::kNumber5,
             [](DtuParams& p) { return Ref(p.smsAuthNumbers[4]); }, Repeat("5", 40), Repeat("5", 31)},
            {"sms password 8 chars", Page::Sms, sms::kPassword,
             [](DtuParams& p) { return Ref(p.smsPassword); }, "12345678", "123456"},
            {"sms password two-byte", Page::Sms, sms::kPassword,
             [](DtuParams& p) { return Ref(p.smsPassword); }, Repeat(QStringLiteral("密码"), 2),
             QStringLiteral("密码密")},
            {"dtu id 80 chars", Page::RunParams, run::kDtuId, [](DtuParams& p) { return Ref(p.dtuId); },
             Repeat("i", 80), Repeat("i", 63)},
            {"heartbeat interval 40", Page::RunParams, run::kHeartbeatInterval,
             [](DtuParams& p) { return Ref(p.heartbeatInterval); }, Repeat("9", 40), Repeat("9", 31)},
            {"heartbeat content 70", Page::RunParams, run::kHeartbeatContent,
             [](DtuParams& p) { return Ref(p.heartbeatContent); }, Repeat("h", 70), Repeat("h", 63)},
            {"dtu phone 70", Page::RunParams, run::kPhone, [](DtuParams& p) { return Ref(p.dtuPhone); },
             Repeat("8", 70), Repeat("8", 63)},
            {"reconnect 40", Page::RunParams, run::kReconnectInterval,
             [](DtuParams& p) { return Ref(p.reconnectInterval); }, Repeat("3", 40), Repeat("3", 31)},
            {"channel 1 host 200", Page::Channels, channels::kChannel1Address,
             [](DtuParams& p) { return Ref(p.channel1Address); }, Repeat("h", 200), Repeat("h", 127)},
            {"channel 1 port abc", Page::Channels, channels::kChannel1Port,
             [](DtuParams& p) { return Ref(p.channel1Port); }, "abc", "abc"},
            {"channel 3 address empty", Page::Channels, channels::kChannel3Address,
             [](DtuParams& p) { return Ref(p.channels[1].address); }, "", ""},
            {"channel 5 port 40", Page::Channels, channels::kChannel5Port,
             [](DtuParams& p) { return Ref(p.channels[3].port); }, Repeat("6", 40), Repeat("6", 31)},
        };
        for (const auto& c : cases) {
            PageWindow* page = PageOf(c.page);
            QWidget* control = ControlOf(c.page, c.id);
            const FieldRef field = c.field(Block());
            std::memset(field.data, 'x', field.size);
            Type(control, c.typed);
            page->StoreParams();
            QVERIFY2(Utf8Of(field) == c.stored, c.name);
            QVERIFY2(field.data[field.size - 1] == '\0', c.name);

            Type(control, "changed");
            page->LoadParams();
            QVERIFY2(ControlText(control) == c.stored, c.name);
        }
    }

    // The access point is stored exactly as typed, key by key, whatever the
    // list holds: no completion from the list, no change of letter case.
    void typedAccessPointIsStoredAsTyped() {
        host->window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host->window));
        host->pages.EnableAllPages(true);
        host->DoubleClick(QStringLiteral("移动服务参数"));
        PageWindow* page = PageOf(Page::Net);
        auto* box = ById<QComboBox>(page, net::kApn);
        for (const char* typed : {"CMNET", "uni", "Uninet", "cm", "cmnet2"}) {
            box->lineEdit()->clear();
            box->setFocus();
            QTest::keyClicks(box->lineEdit(), QString::fromUtf8(typed));
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
            page->StoreParams();
            QVERIFY2(FieldUtf8(Block().apn) == QString::fromUtf8(typed),
                     qPrintable(QStringLiteral("typed %1, stored %2").arg(typed, FieldUtf8(Block().apn))));
        }
    }

    // A block value that is no item of a list is not shown: the list keeps its
    // selection, and the next store writes the selection's text.
    void listValuesMatchExactlyOrNotAtAll() {
        const struct {
            const char* name;
            Page page;
            int id;
            FieldOf field;
            const char* item;
            const char* noItem;
        } cases[] = {
            {"baud", Page::Serial, serial::kBaud, [](DtuParams& p) { return Ref(p.uartBaud); }, "115200",
             "230400"},
            {"data bits", Page::Serial, serial::kDataBits, [](DtuParams& p) { return Ref(p.uartDataBits); },
             "7", "9"},
            {"parity", Page::Serial, serial::kParity, [](DtuParams& p) { return Ref(p.uartParity); }, "EVEN",
             "none"},
            {"stop bits", Page::Serial, serial::kStopBits, [](DtuParams& p) { return Ref(p.uartStopBits); },
             "2", "1.5"},
            {"flow control", Page::Serial, serial::kFlowControl,
             [](DtuParams& p) { return Ref(p.uartFlowControl); }, "ON", "off"},
            {"debug", Page::RunParams, run::kDebug, [](DtuParams& p) { return Ref(p.debugMode); }, "ON",
             "on"},
            {"protocol", Page::RunParams, run::kProtocol, [](DtuParams& p) { return Ref(p.workMode); }, "RQ",
             "sr"},
            {"transport", Page::Channels, channels::kProtocol,
             [](DtuParams& p) { return Ref(p.channelProtocol); }, "UDP", "tcp"},
        };
        for (const auto& c : cases) {
            PageWindow* page = PageOf(c.page);
            auto* list = ById<QComboBox>(page, c.id);
            const FieldRef field = c.field(Block());
            Set(field, c.item);
            page->LoadParams();
            QVERIFY2(list->currentText() == c.item, c.name);
            Set(field, c.noItem);
            page->LoadParams();
            QVERIFY2(list->currentText() == c.item, c.name);
            page->StoreParams();
            QVERIFY2(Utf8Of(field) == c.item, c.name);
        }
    }

    // Lists that come with the dialog have no selection until a load finds
    // their value; storing none clears only the field's first byte.
    void listsWithoutSelectionStoreAnEmptyText() {
        const struct {
            const char* name;
            Page page;
            int id;
            FieldOf field;
        } cases[] = {
            {"debug", Page::RunParams, run::kDebug, [](DtuParams& p) { return Ref(p.debugMode); }},
            {"protocol", Page::RunParams, run::kProtocol, [](DtuParams& p) { return Ref(p.workMode); }},
            {"transport", Page::Channels, channels::kProtocol,
             [](DtuParams& p) { return Ref(p.channelProtocol); }},
        };
        for (const auto& c : cases) {
            QVERIFY2(ById<QComboBox>(PageOf(c.page), c.id)->currentIndex() == -1, c.name);
            Set(c.field(Block()), "none");
        }
        for (Page page : {Page::RunParams, Page::Channels}) PageOf(page)->LoadParams();
        for (const auto& c : cases)
            QVERIFY2(ById<QComboBox>(PageOf(c.page), c.id)->currentIndex() == -1, c.name);
        for (Page page : {Page::RunParams, Page::Channels}) PageOf(page)->StoreParams();
        for (const auto& c : cases) {
            const FieldRef field = c.field(Block());
            QVERIFY2(field.data[0] == '\0' && field.data[1] == 'o', c.name);
        }
    }

    void serialListsHoldTheirItemsAndStartAtTheFirst() {
        PageWindow fresh(kSerialPage, nullptr);
        fresh.SetPage(std::make_unique<CDtuComportDlg>(fresh.Form(), Block()));
        const struct {
            int id;
            QStringList items;
        } lists[] = {
            {serial::kBaud,
             {"300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "28800", "38400", "57600",
              "115200"}},
            {serial::kDataBits, {"6", "7", "8"}},
            {serial::kParity, {"NONE", "ODD", "EVEN"}},
            {serial::kStopBits, {"1", "2"}},
            {serial::kFlowControl, {"ON", "OFF"}},
        };
        for (const auto& list : lists) {
            auto* box = ById<QComboBox>(&fresh, list.id);
            QStringList items;
            for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
            QCOMPARE(items, list.items);
            QCOMPARE(box->currentIndex(), 0);
            QVERIFY(!box->isEditable());
        }
        QVERIFY(ById<QLineEdit>(&fresh, serial::kMaxPacket)->isHidden());
        fresh.LoadParams();
        QCOMPARE(ById<QComboBox>(&fresh, serial::kBaud)->currentText(), QStringLiteral("9600"));
        QCOMPARE(ById<QComboBox>(&fresh, serial::kFlowControl)->currentText(), QStringLiteral("OFF"));
        QCOMPARE(ById<QComboBox>(&fresh, serial::kDataBits)->currentText(), QStringLiteral("8"));
    }

    void otherListsHoldTheirItemsInOrder() {
        const struct {
            Page page;
            int id;
            QStringList items;
        } lists[] = {
            {Page::Net, net::kApn, {"cmnet", "uninet"}},
            {Page::RunParams, run::kDebug, {"OFF", "ON"}},
            {Page::RunParams, run::kProtocol, {"NONE", "HD", "SR", "RM", "YN", "MD", "RQ"}},
            {Page::Channels, channels::kProtocol, {"TCP", "UDP"}},
        };
        for (const auto& list : lists) {
            auto* box = ById<QComboBox>(PageOf(list.page), list.id);
            QStringList items;
            for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
            QCOMPARE(items, list.items);
        }
    }

    // The access point is the edit part's text: any case, shown as stored.
    void accessPointIsItsEditText() {
        auto* net = PageOf(Page::Net);
        auto* apn = ById<QComboBox>(net, net::kApn);
        QVERIFY(apn->isEditable());
        QCOMPARE(apn->currentText(), QStringLiteral("cmnet"));
        net->LoadParams();
        QCOMPARE(apn->currentText(), QStringLiteral("CMNET"));
        net->StoreParams();
        QCOMPARE(FieldUtf8(Block().apn), QStringLiteral("CMNET"));
        apn->setCurrentIndex(apn->findText("uninet"));
        net->StoreParams();
        QCOMPARE(FieldUtf8(Block().apn), QStringLiteral("uninet"));
    }

    void passwordsAreMasked() {
        QCOMPARE(ById<QLineEdit>(PageOf(Page::Net), net::kPassword)->echoMode(), QLineEdit::Password);
        QCOMPARE(ById<QLineEdit>(PageOf(Page::Sms), sms::kPassword)->echoMode(), QLineEdit::Password);
    }

    void smsAuthorisationFollowsThePassword() {
        const struct {
            const char* name;
            const char* blockPassword;
            char blockFlag;
            const char* typed;  // nullptr: as loaded
            char stored;
        } cases[] = {
            {"password read with the flag off", "abc123", '0', nullptr, '1'},
            {"password cleared", "abc123", '1', "", '0'},
            {"password typed", "", '0', "x", '1'},
            {"no password, flag on", "", '1', nullptr, '0'},
        };
        PageWindow* sms = PageOf(Page::Sms);
        for (const auto& c : cases) {
            SetField(Block().smsPassword, c.blockPassword);
            Block().smsAuthEnabled = c.blockFlag;
            sms->LoadParams();
            if (c.typed) ById<QLineEdit>(sms, sms::kPassword)->setText(c.typed);
            sms->StoreParams();
            QVERIFY2(Block().smsAuthEnabled == c.stored, c.name);
        }
        // A shorter password leaves no bytes of a longer one behind.
        SetField(Block().smsPassword, "abcdef");
        sms->LoadParams();
        ById<QLineEdit>(sms, sms::kPassword)->setText("ab");
        sms->StoreParams();
        QCOMPARE(QByteArray(Block().smsPassword, sizeof Block().smsPassword), QByteArray("ab\0\0\0\0\0", 7));
    }

    void smsPageLoadsEveryNumber() {
        for (size_t i = 0; i < kSmsAuthNumbers; ++i)
            SetField(Block().smsAuthNumbers[i], QString("1380000000%1").arg(i));
        PageOf(Page::Sms)->LoadParams();
        const int edits[] = {sms::kNumber1, sms::kNumber2, sms::kNumber3, sms::kNumber4, sms::kNumber5};
        for (size_t i = 0; i < kSmsAuthNumbers; ++i)
            QCOMPARE(ById<QLineEdit>(PageOf(Page::Sms), edits[i])->text(), QString("1380000000%1").arg(i));
    }

    void phoneRowFollowsTheProtocol() {
        auto* page = PageOf(Page::RunParams);
        auto* protocol = ById<QComboBox>(page, run::kProtocol);
        const auto rowShown = [&] {
            const bool label = !ControlOf(Page::RunParams, run::kPhoneLabel)->isHidden();
            const bool edit = !ControlOf(Page::RunParams, run::kPhone)->isHidden();
            const bool hint = !ControlOf(Page::RunParams, run::kPhoneHint)->isHidden();
            return label && edit && hint ? 1 : !label && !edit && !hint ? 0 : -1;
        };

        // At load the block's value decides.
        const struct {
            const char* workMode;
            int shown;
            const char* listShows;
        } loads[] = {{"SR", 1, "SR"}, {"HD", 0, "HD"}, {"", 0, "HD"}, {"sr", 0, "HD"}, {"SR", 1, "SR"}};
        for (const auto& load : loads) {
            SetField(Block().workMode, load.workMode);
            page->LoadParams();
            QVERIFY2(rowShown() == load.shown, load.workMode);
            QVERIFY2(protocol->currentText() == load.listShows, load.workMode);
        }

        // A choice in the list decides at once; the block changes only on store.
        host->pages.EnableAllPages(true);
        SetField(Block().workMode, "RM");
        page->LoadParams();
        QCOMPARE(rowShown(), 0);
        QTest::keyClick(protocol, Qt::Key_Up);
        QCOMPARE(protocol->currentText(), QStringLiteral("SR"));
        QCOMPARE(rowShown(), 1);
        QCOMPARE(FieldUtf8(Block().workMode), QStringLiteral("RM"));
        QTest::keyClick(protocol, Qt::Key_Up);
        QCOMPARE(protocol->currentText(), QStringLiteral("HD"));
        QCOMPARE(rowShown(), 0);

        // A hidden row keeps its text and is stored.
        ById<QLineEdit>(page, run::kPhone)->setText("13900000000");
        page->StoreParams();
        QCOMPARE(FieldUtf8(Block().workMode), QStringLiteral("HD"));
        QCOMPARE(FieldUtf8(Block().dtuPhone), QStringLiteral("13900000000"));
    }

    void hexFlagsAreOneCharacter() {
        const struct {
            const char* name;
            char* flag;
            int box;
            char loaded;
            bool ticked;
            char stored;
        } cases[] = {
            {"id hex on", &Block().dtuIdHex, run::kDtuIdHex, '1', true, '1'},
            {"id hex off", &Block().dtuIdHex, run::kDtuIdHex, '0', false, '0'},
            {"id hex other", &Block().dtuIdHex, run::kDtuIdHex, 'x', false, '0'},
            {"id hex zero byte", &Block().dtuIdHex, run::kDtuIdHex, '\0', false, '0'},
            {"heartbeat hex on", &Block().heartbeatHex, run::kHeartbeatHex, '1', true, '1'},
            {"heartbeat hex other", &Block().heartbeatHex, run::kHeartbeatHex, '2', false, '0'},
        };
        PageWindow* page = PageOf(Page::RunParams);
        for (const auto& c : cases) {
            *c.flag = c.loaded;
            page->LoadParams();
            QVERIFY2(ById<QCheckBox>(page, c.box)->isChecked() == c.ticked, c.name);
            page->StoreParams();
            QVERIFY2(*c.flag == c.stored, c.name);
        }
        // The text is stored as typed whatever the flag says.
        ById<QCheckBox>(page, run::kDtuIdHex)->setChecked(true);
        ById<QLineEdit>(page, run::kDtuId)->setText("not hex");
        page->StoreParams();
        QCOMPARE(FieldUtf8(Block().dtuId), QStringLiteral("not hex"));
        QCOMPARE(Block().dtuIdHex, '1');
    }

    void channelsMapOntoTheirFieldsAndLeaveEnabledAlone() {
        const struct {
            int address;
            int port;
            FieldOf addressField;
            FieldOf portField;
        } rows[] = {
            {channels::kChannel1Address, channels::kChannel1Port,
             [](DtuParams& p) { return Ref(p.channel1Address); },
             [](DtuParams& p) { return Ref(p.channel1Port); }},
            {channels::kChannel2Address, channels::kChannel2Port,
             [](DtuParams& p) { return Ref(p.channels[0].address); },
             [](DtuParams& p) { return Ref(p.channels[0].port); }},
            {channels::kChannel3Address, channels::kChannel3Port,
             [](DtuParams& p) { return Ref(p.channels[1].address); },
             [](DtuParams& p) { return Ref(p.channels[1].port); }},
            {channels::kChannel4Address, channels::kChannel4Port,
             [](DtuParams& p) { return Ref(p.channels[2].address); },
             [](DtuParams& p) { return Ref(p.channels[2].port); }},
            {channels::kChannel5Address, channels::kChannel5Port,
             [](DtuParams& p) { return Ref(p.channels[3].address); },
             [](DtuParams& p) { return Ref(p.channels[3].port); }},
        };
        PageWindow* page = PageOf(Page::Channels);
        for (DataChannel& channel : Block().channels) channel.enabled = 7;
        for (int i = 0; i < 5; ++i) {
            Set(rows[i].addressField(Block()), QString("host%1.example").arg(i + 1));
            Set(rows[i].portField(Block()), QString::number(5000 + i));
        }
        page->LoadParams();
        for (int i = 0; i < 5; ++i) {
            const QByteArray name = QByteArray("channel ") + QByteArray::number(i + 1);
            QVERIFY2(ById<QLineEdit>(page, rows[i].address)->text() == QString("host%1.example").arg(i + 1),
                     name);
            QVERIFY2(ById<QLineEdit>(page, rows[i].port)->text() == QString::number(5000 + i), name);
            ById<QLineEdit>(page, rows[i].address)->setText(QString("10.0.0.%1").arg(i + 1));
            ById<QLineEdit>(page, rows[i].port)->setText(QString::number(7000 + i));
        }
        page->StoreParams();
        for (int i = 0; i < 5; ++i) {
            const QByteArray name = QByteArray("channel ") + QByteArray::number(i + 1);
            QVERIFY2(Utf8Of(rows[i].addressField(Block())) == QString("10.0.0.%1").arg(i + 1), name);
            QVERIFY2(Utf8Of(rows[i].portField(Block())) == QString::number(7000 + i), name);
        }
        for (const DataChannel& channel : Block().channels) QCOMPARE(channel.enabled, 7);
    }

    void customRowsEnableTheirEditsFromTheFirstShow() {
        auto* page = PageOf(Page::Custom);
        const int ticks[] = {custom::kTick1, custom::kTick2, custom::kTick3, custom::kTick4, custom::kTick5};
        const int edits[] = {custom::kLine1, custom::kLine2, custom::kLine3, custom::kLine4, custom::kLine5};
        // Enabled as far as the page goes, which is itself disabled until the port opens.
        for (int edit : edits) QVERIFY(ById<QLineEdit>(page, edit)->isEnabledTo(page));
        host->DoubleClick("命令交互");
        for (int row = 0; row < 5; ++row) {
            QVERIFY(!ById<QCheckBox>(page, ticks[row])->isChecked());
            QVERIFY(!ById<QLineEdit>(page, edits[row])->isEnabledTo(page));
        }
        host->pages.EnableAllPages(true);
        host->window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host->window));
        QTest::mouseClick(ById<QCheckBox>(page, custom::kTick3), Qt::LeftButton);
        QVERIFY(ById<QLineEdit>(page, custom::kLine3)->isEnabled());
        QVERIFY(!ById<QLineEdit>(page, custom::kLine1)->isEnabled());
        QTest::mouseClick(ById<QCheckBox>(page, custom::kTick3), Qt::LeftButton);
        QVERIFY(!ById<QLineEdit>(page, custom::kLine3)->isEnabled());
    }

    // Beside the list, the page says that ticked lines also go after every
    // read and write, and each tick's description says it to assistive technology.
    void tickedLinesHintSitsBesideTheList() {
        host->DoubleClick("命令交互");
        host->window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host->window));
        auto* page = PageOf(Page::Custom);
        auto* hint = ById<QLabel>(page, custom::kTickedHint);
        QVERIFY2(hint, "no hint on the page");
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->text(), QStringLiteral("勾选的命令在每次读取或写入设备参数后也会自动发送"));
        const QRect at = hint->geometry();
        const QRect send = ById<QWidget>(page, custom::kSend)->geometry();
        QVERIFY2(at.top() >= send.bottom() && at.left() == ById<QWidget>(page, custom::kTick1)->x(),
                 "below the list and its button, aligned with the ticks");
        QVERIFY2(page->rect().contains(at), "inside the page");
        QVERIFY2(at.width() >= hint->sizeHint().width(), "the whole text shows");
        for (int tick : {custom::kTick1, custom::kTick5})
            QCOMPARE(ById<QWidget>(page, tick)->accessibleDescription(), hint->text());
    }

    // Where a page states a length, typing stops at what the field can hold
    // in device bytes (a two-byte character counts twice), and the hint beside
    // the edit states that same number.
    void typingStopsAtTheLengthTheHintStates() {
        host->pages.EnableAllPages(true);
        const struct {
            const char* name;
            Page page;
            int id;
            int bytes;
        } cases[] = {
            {"access point", Page::Net, net::kApn, 31},
            {"apn user", Page::Net, net::kUser, 63},
            {"apn password", Page::Net, net::kPassword, 63},
            {"sms number 1", Page::Sms, sms::kNumber1, 21},
            {"sms number 5", Page::Sms, sms::kNumber5, 21},
            {"sms password", Page::Sms, sms::kPassword, 6},
            {"dtu id", Page::RunParams, run::kDtuId, 63},
            {"heartbeat content", Page::RunParams, run::kHeartbeatContent, 63},
            {"dtu phone", Page::RunParams, run::kPhone, 20},
        };
        const QRegularExpression stated(QStringLiteral("(\\d+)(字节|位)"));
        for (const auto& c : cases) {
            QWidget* control = ControlOf(c.page, c.id);
            QLineEdit* edit = qobject_cast<QLineEdit*>(control);
            if (!edit) edit = qobject_cast<QComboBox*>(control)->lineEdit();
            edit->clear();
            KeyIn(edit, Repeat("7", 80));
            QVERIFY2(edit->text() == Repeat("7", c.bytes), qPrintable(QString(c.name) + ": " + edit->text()));
            edit->clear();
            KeyIn(edit, Repeat(QStringLiteral("中"), 40));
            QVERIFY2(edit->text() == Repeat(QStringLiteral("中"), c.bytes / 2), c.name);

            QString hint;
            for (auto* label : PageOf(c.page)->findChildren<QLabel*>()) {
                const QRect r = label->geometry();
                if (r.left() > control->geometry().right() &&
                    r.bottom() >= control->geometry().center().y() &&
                    r.top() <= control->geometry().center().y())
                    hint = label->text();
            }
            const QRegularExpressionMatch match = stated.match(hint);
            QVERIFY2(match.hasMatch(), qPrintable(QString(c.name) + ": " + hint));
            QVERIFY2(match.captured(1).toInt() == c.bytes, qPrintable(QString(c.name) + ": " + hint));
        }
    }

    // A ',' where the command carries other fields after it, and a '#'
    // anywhere, are not taken: the device would shift or cut the setting.
    void charactersACommandCannotCarryAreNotTaken() {
        host->pages.EnableAllPages(true);
        const struct {
            const char* name;
            Page page;
            int id;
            QString typed;
            QString taken;
        } cases[] = {
            {"access point", Page::Net, net::kApn, "CM,N#ET", "CMNET"},
            {"dtu id", Page::RunParams, run::kDtuId, "a,b#c", "abc"},
            {"sms password", Page::Sms, sms::kPassword, "12,3#", "123"},
            {"channel 2 address", Page::Channels, channels::kChannel2Address, "h,o#st", "host"},
            {"dtu phone, sent alone", Page::RunParams, run::kPhone, "138,1#", "138,1"},
        };
        for (const auto& c : cases) {
            QWidget* control = ControlOf(c.page, c.id);
            QLineEdit* edit = qobject_cast<QLineEdit*>(control);
            if (!edit) edit = qobject_cast<QComboBox*>(control)->lineEdit();
            edit->clear();
            KeyIn(edit, c.typed);
            QVERIFY2(edit->text() == c.taken, qPrintable(QString(c.name) + ": " + edit->text()));
        }
    }

    // A text pasted or dropped at once goes in whole or not at all: one that
    // breaks its field's rules leaves the edit as it was and is said in a
    // message box naming the field and the rule (for a text too long, its
    // limit in device bytes), never cut to fit.
    void pastedAndDroppedTextGoesInWholeOrNotAtAll() {
        host->pages.EnableAllPages(true);
        const QString cjk = QStringLiteral("中");
        const struct {
            const char* name;
            Page page;
            int id;
            Insert how;
            QString before;
            QString inserted;
            QString said;  // empty: the text goes in
        } cases[] = {
            {"40 chinese characters into the dtu id", Page::RunParams, run::kDtuId, Insert::PasteKey, "",
             Repeat(cjk, 40), "DTU身份识别码最多63字节,粘贴的文字有80字节"},
            {"70 letters into the dtu id", Page::RunParams, run::kDtuId, Insert::PasteKey, "",
             Repeat("X", 70), "DTU身份识别码最多63字节,粘贴的文字有70字节"},
            {"a paste that fits only without the text before", Page::RunParams, run::kDtuId, Insert::PasteKey,
             "abcd", Repeat("X", 60), "DTU身份识别码最多63字节"},
            {"31 chinese characters fit the dtu id", Page::RunParams, run::kDtuId, Insert::PasteKey, "",
             Repeat(cjk, 31), ""},
            {"from the context menu", Page::Net, net::kUser, Insert::MenuPaste, "", Repeat(cjk, 32),
             "GPRS访问用户名最多63字节,粘贴的文字有64字节"},
            {"the menu's paste that fits", Page::Net, net::kUser, Insert::MenuPaste, "ab", "cd", ""},
            {"into the access point's list", Page::Net, net::kApn, Insert::PasteKey, "", Repeat(cjk, 16),
             "GPRS访问接入点最多31字节"},
            {"dropped", Page::RunParams, run::kHeartbeatContent, Insert::Drop, "", Repeat(cjk, 40),
             "自定义心跳包最多63字节,拖入的文字有80字节"},
            {"a drop that fits", Page::RunParams, run::kHeartbeatContent, Insert::Drop, "", "beat", ""},
            {"a line break", Page::RunParams, run::kDtuId, Insert::PasteKey, "", "DTU\r\n0001",
             "DTU身份识别码只能是一行文字"},
            {"a separator", Page::RunParams, run::kDtuId, Insert::PasteKey, "", "DTU,0001",
             "DTU身份识别码不能含有\",\""},
            {"letters into a number", Page::RunParams, run::kHeartbeatInterval, Insert::PasteKey, "", "60s",
             "心跳包发送间隔只能填写数字"},
            {"an sms number too long", Page::Sms, sms::kNumber2, Insert::Drop, "138", Repeat("0", 20),
             "服务授权号码2最多21字节,拖入的文字有20字节"},
        };
        for (const auto& c : cases) {
            QWidget* control = ControlOf(c.page, c.id);
            QLineEdit* edit = qobject_cast<QLineEdit*>(control);
            if (!edit) edit = qobject_cast<QComboBox*>(control)->lineEdit();
            edit->setText(c.before);
            edit->setCursorPosition(edit->text().size());
            ModalWatcher watcher(ModalWatcher::PressEscape());
            InsertWhole(edit, c.how, c.inserted);
            if (c.said.isEmpty()) {
                QTest::qWait(100);
                QVERIFY2(watcher.Seen() == 0, qPrintable(QString(c.name) + ": " + watcher.Texts().join('|')));
                QVERIFY2(edit->text() == c.before + c.inserted,
                         qPrintable(QString(c.name) + ": " + edit->text()));
                continue;
            }
            QVERIFY2(QTest::qWaitFor([&] { return watcher.Seen() > 0 && !QApplication::activeModalWidget(); },
                                     5000),
                     qPrintable(QString(c.name) + ": no message"));
            QVERIFY2(watcher.Seen() == 1, c.name);
            QVERIFY2(watcher.Texts().first().contains(c.said),
                     qPrintable(QString(c.name) + ": " + watcher.Texts().first()));
            QVERIFY2(edit->text() == c.before, qPrintable(QString(c.name) + ": " + edit->text()));
        }
    }

    // Where a page states a range, its edit takes digits only.
    void rangedEditsTakeDigitsOnly() {
        host->pages.EnableAllPages(true);
        const struct {
            const char* name;
            Page page;
            int id;
        } cases[] = {
            {"packet interval", Page::Serial, serial::kPacketInterval},
            {"heartbeat interval", Page::RunParams, run::kHeartbeatInterval},
            {"reconnect", Page::RunParams, run::kReconnectInterval},
            {"channel 1 port", Page::Channels, channels::kChannel1Port},
            {"channel 5 port", Page::Channels, channels::kChannel5Port},
        };
        for (const auto& c : cases) {
            auto* edit = qobject_cast<QLineEdit*>(ControlOf(c.page, c.id));
            edit->clear();
            KeyIn(edit, QStringLiteral("1a-2 中3,#"));
            QVERIFY2(edit->text() == "123", c.name);
        }
    }

    // Assistive technology reads each edit and list by its label.
    void everyInputIsNamedByItsLabel() {
        const struct {
            Page page;
            int id;
            const char* name;
        } cases[] = {
            {Page::Serial, serial::kBaud, "波特率"},
            {Page::Serial, serial::kPacketInterval, "数据包间隔时间"},
            {Page::Net, net::kApn, "GPRS访问接入点"},
            {Page::Net, net::kPassword, "GPRS访问密码"},
            {Page::Sms, sms::kNumber5, "服务授权号码5"},
            {Page::Sms, sms::kPassword, "授权服务密码"},
            {Page::RunParams, run::kDtuId, "DTU身份识别码"},
            {Page::RunParams, run::kProtocol, "协议类型"},
            {Page::RunParams, run::kPhone, "DTU电话号码"},
            {Page::Channels, channels::kProtocol, "通讯方式"},
            {Page::Channels, channels::kChannel3Address, "数据通道3"},
            {Page::Channels, channels::kChannel3Port, "数据通道3 端口"},
            {Page::Custom, custom::kLine3, "交互命令3"},
            {Page::Custom, custom::kSend, "发送"},
        };
        for (const auto& c : cases) QVERIFY2(ControlOf(c.page, c.id)->accessibleName() == c.name, c.name);

        for (Page page :
             {Page::Serial, Page::Net, Page::Sms, Page::RunParams, Page::Channels, Page::Custom}) {
            for (QWidget* input :
                 PageOf(page)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (!qobject_cast<QLineEdit*>(input) && !qobject_cast<QComboBox*>(input)) continue;
                if (input->isHidden() && input != ControlOf(Page::RunParams, run::kPhone))
                    continue;  // never shown
                QVERIFY2(!input->accessibleName().isEmpty(), qPrintable(input->objectName()));
            }
        }
    }
};

QTEST_MAIN(PagesFieldsTest)
#include "pages_fields_test.moc"
