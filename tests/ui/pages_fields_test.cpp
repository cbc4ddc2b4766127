// Each parameter page against the block: load and store round trips, the
// byte limits of the fields, list values that match no item, the derived
// flags and the run parameters page's "SR" row.
#include <QCheckBox>
#include <QLabel>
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
#include "res/CustomCommandPageIds.h"
#include "res/DataChannelPageIds.h"
#include "res/MobileServicePageIds.h"
#include "res/RunParamsPageIds.h"
#include "res/SerialPageIds.h"
#include "res/SmsAuthPageIds.h"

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
    return CDtuDevice::Instance()->Params();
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

}  // namespace

class PagesFieldsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PageHost> host;

    CAtDlg* PageOf(Page page) const {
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
            {"packet interval 40 chars", Page::Serial, serial_page::kPacketInterval,
             [](DtuParams& p) { return Ref(p.packetInterval); }, Repeat("7", 40), Repeat("7", 31)},
            {"packet interval empty", Page::Serial, serial_page::kPacketInterval,
             [](DtuParams& p) { return Ref(p.packetInterval); }, "", ""},
            {"packet interval letters", Page::Serial, serial_page::kPacketInterval,
             [](DtuParams& p) { return Ref(p.packetInterval); }, "fast", "fast"},
            {"two-byte characters", Page::Serial, serial_page::kPacketInterval,
             [](DtuParams& p) { return Ref(p.packetInterval); }, Repeat(cjk, 20), Repeat(cjk, 15)},
            {"odd start, two-byte characters", Page::Serial, serial_page::kPacketInterval,
             [](DtuParams& p) { return Ref(p.packetInterval); }, "ab" + Repeat(cjk, 20),
             "ab" + Repeat(cjk, 14)},
            {"apn 40 chars", Page::Net, mobile_service_page::kApn, [](DtuParams& p) { return Ref(p.apn); },
             Repeat("a", 40), Repeat("a", 31)},
            {"apn lower case", Page::Net, mobile_service_page::kApn, [](DtuParams& p) { return Ref(p.apn); },
             "cmiot", "cmiot"},
            {"apn user 70 chars", Page::Net, mobile_service_page::kUser,
             [](DtuParams& p) { return Ref(p.apnUser); }, Repeat("u", 70), Repeat("u", 63)},
            {"apn password 70 chars", Page::Net, mobile_service_page::kPassword,
             [](DtuParams& p) { return Ref(p.apnPassword); }, Repeat("p", 70), Repeat("p", 63)},
            {"apn password empty", Page::Net, mobile_service_page::kPassword,
             [](DtuParams& p) { return Ref(p.apnPassword); }, "", ""},
            {"sms number 25 digits", Page::Sms, sms_auth_page::kNumber1,
             [](DtuParams& p) { return Ref(p.smsAuthNumbers[0]); }, Repeat("1", 25), Repeat("1", 25)},
            {"sms number 5 of 40 digits", Page::Sms, sms_auth_page::kNumber5,
             [](DtuParams& p) { return Ref(p.smsAuthNumbers[4]); }, Repeat("5", 40), Repeat("5", 31)},
            {"sms password 8 chars", Page::Sms, sms_auth_page::kPassword,
             [](DtuParams& p) { return Ref(p.smsPassword); }, "12345678", "123456"},
            {"sms password two-byte", Page::Sms, sms_auth_page::kPassword,
             [](DtuParams& p) { return Ref(p.smsPassword); }, Repeat(QStringLiteral("密码"), 2),
             QStringLiteral("密码密")},
            {"dtu id 80 chars", Page::RunParams, run_params_page::kDtuId,
             [](DtuParams& p) { return Ref(p.dtuId); }, Repeat("i", 80), Repeat("i", 63)},
            {"heartbeat interval 40", Page::RunParams, run_params_page::kHeartbeatInterval,
             [](DtuParams& p) { return Ref(p.heartbeatInterval); }, Repeat("9", 40), Repeat("9", 31)},
            {"heartbeat content 70", Page::RunParams, run_params_page::kHeartbeatContent,
             [](DtuParams& p) { return Ref(p.heartbeatContent); }, Repeat("h", 70), Repeat("h", 63)},
            {"dtu phone 70", Page::RunParams, run_params_page::kPhone,
             [](DtuParams& p) { return Ref(p.dtuPhone); }, Repeat("8", 70), Repeat("8", 63)},
            {"reconnect 40", Page::RunParams, run_params_page::kReconnectInterval,
             [](DtuParams& p) { return Ref(p.reconnectInterval); }, Repeat("3", 40), Repeat("3", 31)},
            {"channel 1 host 200", Page::Channels, data_channel_page::kChannel1Address,
             [](DtuParams& p) { return Ref(p.channel1Address); }, Repeat("h", 200), Repeat("h", 127)},
            {"channel 1 port abc", Page::Channels, data_channel_page::kChannel1Port,
             [](DtuParams& p) { return Ref(p.channel1Port); }, "abc", "abc"},
            {"channel 3 address empty", Page::Channels, data_channel_page::kChannel3Address,
             [](DtuParams& p) { return Ref(p.channels[1].address); }, "", ""},
            {"channel 5 port 40", Page::Channels, data_channel_page::kChannel5Port,
             [](DtuParams& p) { return Ref(p.channels[3].port); }, Repeat("6", 40), Repeat("6", 31)},
        };
        for (const auto& c : cases) {
            CAtDlg* page = PageOf(c.page);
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
        CAtDlg* page = PageOf(Page::Net);
        auto* box = ById<QComboBox>(page, mobile_service_page::kApn);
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
            {"baud", Page::Serial, serial_page::kBaud, [](DtuParams& p) { return Ref(p.uartBaud); }, "115200",
             "230400"},
            {"data bits", Page::Serial, serial_page::kDataBits,
             [](DtuParams& p) { return Ref(p.uartDataBits); }, "7", "9"},
            {"parity", Page::Serial, serial_page::kParity, [](DtuParams& p) { return Ref(p.uartParity); },
             "EVEN", "none"},
            {"stop bits", Page::Serial, serial_page::kStopBits,
             [](DtuParams& p) { return Ref(p.uartStopBits); }, "2", "1.5"},
            {"flow control", Page::Serial, serial_page::kFlowControl,
             [](DtuParams& p) { return Ref(p.uartFlowControl); }, "ON", "off"},
            {"debug", Page::RunParams, run_params_page::kDebug, [](DtuParams& p) { return Ref(p.debugMode); },
             "ON", "on"},
            {"protocol", Page::RunParams, run_params_page::kProtocol,
             [](DtuParams& p) { return Ref(p.workMode); }, "RQ", "sr"},
            {"transport", Page::Channels, data_channel_page::kProtocol,
             [](DtuParams& p) { return Ref(p.channelProtocol); }, "UDP", "tcp"},
        };
        for (const auto& c : cases) {
            CAtDlg* page = PageOf(c.page);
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
            {"debug", Page::RunParams, run_params_page::kDebug,
             [](DtuParams& p) { return Ref(p.debugMode); }},
            {"protocol", Page::RunParams, run_params_page::kProtocol,
             [](DtuParams& p) { return Ref(p.workMode); }},
            {"transport", Page::Channels, data_channel_page::kProtocol,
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
        CDtuComportDlg fresh(nullptr);
        const struct {
            int id;
            QStringList items;
        } lists[] = {
            {serial_page::kBaud,
             {"300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "28800", "38400", "57600",
              "115200"}},
            {serial_page::kDataBits, {"6", "7", "8"}},
            {serial_page::kParity, {"NONE", "ODD", "EVEN"}},
            {serial_page::kStopBits, {"1", "2"}},
            {serial_page::kFlowControl, {"ON", "OFF"}},
        };
        for (const auto& list : lists) {
            auto* box = ById<QComboBox>(&fresh, list.id);
            QStringList items;
            for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
            QCOMPARE(items, list.items);
            QCOMPARE(box->currentIndex(), 0);
            QVERIFY(!box->isEditable());
        }
        QVERIFY(ById<QLineEdit>(&fresh, serial_page::kMaxPacket)->isHidden());
        fresh.LoadParams();
        QCOMPARE(ById<QComboBox>(&fresh, serial_page::kBaud)->currentText(), QStringLiteral("9600"));
        QCOMPARE(ById<QComboBox>(&fresh, serial_page::kFlowControl)->currentText(), QStringLiteral("OFF"));
        QCOMPARE(ById<QComboBox>(&fresh, serial_page::kDataBits)->currentText(), QStringLiteral("8"));
    }

    void otherListsHoldTheirItemsInOrder() {
        const struct {
            Page page;
            int id;
            QStringList items;
        } lists[] = {
            {Page::Net, mobile_service_page::kApn, {"cmnet", "uninet"}},
            {Page::RunParams, run_params_page::kDebug, {"OFF", "ON"}},
            {Page::RunParams, run_params_page::kProtocol, {"NONE", "HD", "SR", "RM", "YN", "MD", "RQ"}},
            {Page::Channels, data_channel_page::kProtocol, {"TCP", "UDP"}},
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
        auto* apn = ById<QComboBox>(net, mobile_service_page::kApn);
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
        QCOMPARE(ById<QLineEdit>(PageOf(Page::Net), mobile_service_page::kPassword)->echoMode(),
                 QLineEdit::Password);
        QCOMPARE(ById<QLineEdit>(PageOf(Page::Sms), sms_auth_page::kPassword)->echoMode(),
                 QLineEdit::Password);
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
        CAtDlg* sms = PageOf(Page::Sms);
        for (const auto& c : cases) {
            SetField(Block().smsPassword, c.blockPassword);
            Block().smsAuthEnabled = c.blockFlag;
            sms->LoadParams();
            if (c.typed) ById<QLineEdit>(sms, sms_auth_page::kPassword)->setText(c.typed);
            sms->StoreParams();
            QVERIFY2(Block().smsAuthEnabled == c.stored, c.name);
        }
        // A shorter password leaves no bytes of a longer one behind.
        SetField(Block().smsPassword, "abcdef");
        sms->LoadParams();
        ById<QLineEdit>(sms, sms_auth_page::kPassword)->setText("ab");
        sms->StoreParams();
        QCOMPARE(QByteArray(Block().smsPassword, sizeof Block().smsPassword), QByteArray("ab\0\0\0\0\0", 7));
    }

    void smsPageLoadsEveryNumber() {
        for (size_t i = 0; i < kSmsAuthNumbers; ++i)
            SetField(Block().smsAuthNumbers[i], QString("1380000000%1").arg(i));
        PageOf(Page::Sms)->LoadParams();
        const int edits[] = {sms_auth_page::kNumber1, sms_auth_page::kNumber2, sms_auth_page::kNumber3,
                             sms_auth_page::kNumber4, sms_auth_page::kNumber5};
        for (size_t i = 0; i < kSmsAuthNumbers; ++i)
            QCOMPARE(ById<QLineEdit>(PageOf(Page::Sms), edits[i])->text(), QString("1380000000%1").arg(i));
    }

    void phoneRowFollowsTheProtocol() {
        auto* page = PageOf(Page::RunParams);
        auto* protocol = ById<QComboBox>(page, run_params_page::kProtocol);
        const auto rowShown = [&] {
            const bool label = !ControlOf(Page::RunParams, run_params_page::kPhoneLabel)->isHidden();
            const bool edit = !ControlOf(Page::RunParams, run_params_page::kPhone)->isHidden();
            const bool hint = !ControlOf(Page::RunParams, run_params_page::kPhoneHint)->isHidden();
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
        ById<QLineEdit>(page, run_params_page::kPhone)->setText("13900000000");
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
            {"id hex on", &Block().dtuIdHex, run_params_page::kDtuIdHex, '1', true, '1'},
            {"id hex off", &Block().dtuIdHex, run_params_page::kDtuIdHex, '0', false, '0'},
            {"id hex other", &Block().dtuIdHex, run_params_page::kDtuIdHex, 'x', false, '0'},
            {"id hex zero byte", &Block().dtuIdHex, run_params_page::kDtuIdHex, '\0', false, '0'},
            {"heartbeat hex on", &Block().heartbeatHex, run_params_page::kHeartbeatHex, '1', true, '1'},
            {"heartbeat hex other", &Block().heartbeatHex, run_params_page::kHeartbeatHex, '2', false, '0'},
        };
        CAtDlg* page = PageOf(Page::RunParams);
        for (const auto& c : cases) {
            *c.flag = c.loaded;
            page->LoadParams();
            QVERIFY2(ById<QCheckBox>(page, c.box)->isChecked() == c.ticked, c.name);
            page->StoreParams();
            QVERIFY2(*c.flag == c.stored, c.name);
        }
        // The text is stored as typed whatever the flag says.
        ById<QCheckBox>(page, run_params_page::kDtuIdHex)->setChecked(true);
        ById<QLineEdit>(page, run_params_page::kDtuId)->setText("not hex");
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
            {data_channel_page::kChannel1Address, data_channel_page::kChannel1Port,
             [](DtuParams& p) { return Ref(p.channel1Address); },
             [](DtuParams& p) { return Ref(p.channel1Port); }},
            {data_channel_page::kChannel2Address, data_channel_page::kChannel2Port,
             [](DtuParams& p) { return Ref(p.channels[0].address); },
             [](DtuParams& p) { return Ref(p.channels[0].port); }},
            {data_channel_page::kChannel3Address, data_channel_page::kChannel3Port,
             [](DtuParams& p) { return Ref(p.channels[1].address); },
             [](DtuParams& p) { return Ref(p.channels[1].port); }},
            {data_channel_page::kChannel4Address, data_channel_page::kChannel4Port,
             [](DtuParams& p) { return Ref(p.channels[2].address); },
             [](DtuParams& p) { return Ref(p.channels[2].port); }},
            {data_channel_page::kChannel5Address, data_channel_page::kChannel5Port,
             [](DtuParams& p) { return Ref(p.channels[3].address); },
             [](DtuParams& p) { return Ref(p.channels[3].port); }},
        };
        CAtDlg* page = PageOf(Page::Channels);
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
        const int ticks[] = {custom_command_page::kTick1, custom_command_page::kTick2,
                             custom_command_page::kTick3, custom_command_page::kTick4,
                             custom_command_page::kTick5};
        const int edits[] = {custom_command_page::kLine1, custom_command_page::kLine2,
                             custom_command_page::kLine3, custom_command_page::kLine4,
                             custom_command_page::kLine5};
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
        QTest::mouseClick(ById<QCheckBox>(page, custom_command_page::kTick3), Qt::LeftButton);
        QVERIFY(ById<QLineEdit>(page, custom_command_page::kLine3)->isEnabled());
        QVERIFY(!ById<QLineEdit>(page, custom_command_page::kLine1)->isEnabled());
        QTest::mouseClick(ById<QCheckBox>(page, custom_command_page::kTick3), Qt::LeftButton);
        QVERIFY(!ById<QLineEdit>(page, custom_command_page::kLine3)->isEnabled());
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
            {"access point", Page::Net, mobile_service_page::kApn, 31},
            {"apn user", Page::Net, mobile_service_page::kUser, 63},
            {"apn password", Page::Net, mobile_service_page::kPassword, 63},
            {"sms number 1", Page::Sms, sms_auth_page::kNumber1, 21},
            {"sms number 5", Page::Sms, sms_auth_page::kNumber5, 21},
            {"sms password", Page::Sms, sms_auth_page::kPassword, 6},
            {"dtu id", Page::RunParams, run_params_page::kDtuId, 63},
            {"heartbeat content", Page::RunParams, run_params_page::kHeartbeatContent, 63},
            {"dtu phone", Page::RunParams, run_params_page::kPhone, 20},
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
            {"access point", Page::Net, mobile_service_page::kApn, "CM,N#ET", "CMNET"},
            {"dtu id", Page::RunParams, run_params_page::kDtuId, "a,b#c", "abc"},
            {"sms password", Page::Sms, sms_auth_page::kPassword, "12,3#", "123"},
            {"channel 2 address", Page::Channels, data_channel_page::kChannel2Address, "h,o#st", "host"},
            {"dtu phone, sent alone", Page::RunParams, run_params_page::kPhone, "138,1#", "138,1"},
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

    // Where a page states a range, its edit takes digits only.
    void rangedEditsTakeDigitsOnly() {
        host->pages.EnableAllPages(true);
        const struct {
            const char* name;
            Page page;
            int id;
        } cases[] = {
            {"packet interval", Page::Serial, serial_page::kPacketInterval},
            {"heartbeat interval", Page::RunParams, run_params_page::kHeartbeatInterval},
            {"reconnect", Page::RunParams, run_params_page::kReconnectInterval},
            {"channel 1 port", Page::Channels, data_channel_page::kChannel1Port},
            {"channel 5 port", Page::Channels, data_channel_page::kChannel5Port},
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
            {Page::Serial, serial_page::kBaud, "波特率"},
            {Page::Serial, serial_page::kPacketInterval, "数据包间隔时间"},
            {Page::Net, mobile_service_page::kApn, "GPRS访问接入点"},
            {Page::Net, mobile_service_page::kPassword, "GPRS访问密码"},
            {Page::Sms, sms_auth_page::kNumber5, "服务授权号码5"},
            {Page::Sms, sms_auth_page::kPassword, "授权服务密码"},
            {Page::RunParams, run_params_page::kDtuId, "DTU身份识别码"},
            {Page::RunParams, run_params_page::kProtocol, "协议类型"},
            {Page::RunParams, run_params_page::kPhone, "DTU电话号码"},
            {Page::Channels, data_channel_page::kProtocol, "通讯方式"},
            {Page::Channels, data_channel_page::kChannel3Address, "数据通道3"},
            {Page::Channels, data_channel_page::kChannel3Port, "数据通道3 端口"},
            {Page::Custom, custom_command_page::kLine3, "交互命令3"},
            {Page::Custom, custom_command_page::kSend, "发送"},
        };
        for (const auto& c : cases) QVERIFY2(ControlOf(c.page, c.id)->accessibleName() == c.name, c.name);

        for (Page page :
             {Page::Serial, Page::Net, Page::Sms, Page::RunParams, Page::Channels, Page::Custom}) {
            for (QWidget* input :
                 PageOf(page)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (!qobject_cast<QLineEdit*>(input) && !qobject_cast<QComboBox*>(input)) continue;
                if (input->isHidden() && input != ControlOf(Page::RunParams, run_params_page::kPhone))
                    continue;  // never shown
                QVERIFY2(!input->accessibleName().isEmpty(), qPrintable(input->objectName()));
            }
        }
    }
};

QTEST_MAIN(PagesFieldsTest)
#include "pages_fields_test.moc"
