// The parameter pages' logic against the fake controls: what each page's
// bindings load and store, the limits they give, the rules beyond them (the
// derived SMS flag, the "SR" row, the custom page's rows).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "device/DtuDevice.h"
#include "pages/CustomAtDlg.h"
#include "pages/DtuComportDlg.h"
#include "pages/DtuNetDlg.h"
#include "pages/DtuNrDlg.h"
#include "pages/DtuOthersDlg.h"
#include "pages/FieldBinding.h"
#include "pages/MultiCenterDlg.h"
#include "pages/UnsendableValue.h"
#include "params/DtuParams.h"
#include "platform/CodePage.h"
#include "platform/FixedText.h"
#include "res/CustomCommandPageIds.h"
#include "res/DataChannelPageIds.h"
#include "res/MobileServicePageIds.h"
#include "res/RunParamsPageIds.h"
#include "res/SerialPageIds.h"
#include "res/SmsAuthPageIds.h"
#include "res/Templates.h"
#include "support/FakeControls.h"
#include "support/FakeToolkit.h"
#include "support/ScriptedLine.h"
#include "support/VirtualClock.h"

namespace serial = serial_page;
namespace net = mobile_service_page;
namespace sms = sms_auth_page;
namespace run = run_params_page;
namespace channels = data_channel_page;
namespace custom = custom_command_page;

namespace {

class PagesTest : public testing::Test {
protected:
    // Each test starts from a cleared block with the defaults applied.
    void SetUp() override {
        ClearParams(params);
        ApplyParamDefaults(params);
    }
    DtuParams params{};
};

// Every list starts on its first item. A load chooses the item whose text matches the field. A
// field with no such item leaves the list as it was, so the store writes "1" back over "3".
TEST_F(PagesTest, SerialListsStartAtTheirFirstItemAndLoadByText) {
    FakeControls controls(kSerialPage);
    CDtuComportDlg page(controls, params);
    const struct {
        int id;
        std::vector<std::string> items;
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
        EXPECT_EQ(controls.Items(list.id), list.items) << list.id;
        EXPECT_EQ(controls.Selected(list.id), 0) << list.id;
    }

    CopyText(params.uartBaud, "57600");
    CopyText(params.uartParity, "EVEN");
    CopyText(params.uartStopBits, "3");  // no item: the list keeps what it showed
    page.LoadParams();
    EXPECT_EQ(controls.Text(serial::kBaud), "57600");
    EXPECT_EQ(controls.Text(serial::kParity), "EVEN");
    EXPECT_EQ(controls.Text(serial::kStopBits), "1");

    // Data bits item 1 is "7", and the packet interval is stored as typed.
    controls.Choose(serial::kDataBits, 1);
    controls.Type(serial::kPacketInterval, "250");
    page.StoreParams();
    EXPECT_EQ(FieldText(params.uartDataBits), "7");
    EXPECT_EQ(FieldText(params.uartStopBits), "1");
    EXPECT_EQ(FieldText(params.packetInterval), "250");
}

TEST_F(PagesTest, AListWithNothingChosenStoresAnEmptyField) {
    FakeControls controls(kRunParamsPage);
    CDtuOthersDlg page(controls, params);
    CopyText(params.debugMode, "ON");
    // Selection -1 means no item, which stores an empty field over "ON".
    controls.Select(run::kDebug, -1);
    page.StoreParams();
    EXPECT_EQ(FieldText(params.debugMode), "");
}

// Every bound edit takes only what its field's rule allows.
TEST_F(PagesTest, BoundEditsAreLimitedByTheirFields) {
    // Type returns false when the binding refuses the text, and the edit keeps its last accepted
    // text. The SMS password limit counts GBK bytes: three Chinese characters are 6 bytes and fit,
    // four are 8 and do not. Digit fields refuse any letter, including 'O' in place of '0'.
    const struct {
        const char* name;
        const DialogTemplate& dialog;
        int id;
        std::string taken;
        std::string refused;
    } cases[] = {
        {"packet interval digits", kSerialPage, serial::kPacketInterval, "100", "10a"},
        {"apn 31 bytes", kMobileServicePage, net::kApn, std::string(31, 'a'), std::string(32, 'a')},
        {"apn password 63 bytes", kMobileServicePage, net::kPassword, std::string(63, 'p'),
         std::string(64, 'p')},
        {"sms password 6 bytes", kSmsAuthPage, sms::kPassword, "123456", "1234567"},
        {"sms password GBK bytes", kSmsAuthPage, sms::kPassword, "密码密", "密码密码"},
        {"heartbeat interval digits", kRunParamsPage, run::kHeartbeatInterval, "60", "6O"},
        {"dtu phone 20 bytes", kRunParamsPage, run::kPhone, std::string(20, '8'), std::string(21, '8')},
        {"channel 1 port digits", kDataChannelPage, channels::kChannel1Port, "5000", "50x0"},
        {"channel 5 address 127 bytes", kDataChannelPage, channels::kChannel5Address, std::string(127, 'h'),
         std::string(128, 'h')},
    };
    for (const auto& c : cases) {
        FakeControls controls(c.dialog);
        // The page matching the case's template is built over the fresh controls before the limit
        // is asserted.
        std::unique_ptr<CAtDlg> page;
        if (&c.dialog == &kSerialPage) page = std::make_unique<CDtuComportDlg>(controls, params);
        if (&c.dialog == &kMobileServicePage) page = std::make_unique<CDtuNetDlg>(controls, params);
        if (&c.dialog == &kSmsAuthPage) page = std::make_unique<CDtuNrDlg>(controls, params);
        if (&c.dialog == &kRunParamsPage) page = std::make_unique<CDtuOthersDlg>(controls, params);
        if (&c.dialog == &kDataChannelPage) page = std::make_unique<CMultiCenterDlg>(controls, params);
        ASSERT_TRUE(controls.At(c.id).limit) << c.name;
        EXPECT_TRUE(controls.Type(c.id, c.taken)) << c.name;
        EXPECT_FALSE(controls.Type(c.id, c.refused)) << c.name;
        EXPECT_EQ(controls.Text(c.id), c.taken) << c.name;
    }
}

// The APN box lists cmnet and uninet and starts on cmnet. A load shows the stored "CMNET" although
// no item matches it exactly. A typed value outside the list is stored as typed.
TEST_F(PagesTest, AccessPointLoadsAsStoredWhateverTheList) {
    FakeControls controls(kMobileServicePage);
    CDtuNetDlg page(controls, params);
    EXPECT_EQ(controls.Items(net::kApn), (std::vector<std::string>{"cmnet", "uninet"}));
    EXPECT_EQ(controls.Text(net::kApn), "cmnet");
    CopyText(params.apn, "CMNET");
    page.LoadParams();
    EXPECT_EQ(controls.Text(net::kApn), "CMNET");
    controls.Type(net::kApn, "cmiot");
    page.StoreParams();
    EXPECT_EQ(FieldText(params.apn), "cmiot");
}

// The flag is first set opposite to the expected one, so each case proves the store derives it:
// '1' for a non-empty password, '0' for an empty one. The password field takes the typed text
// either way.
TEST_F(PagesTest, SmsAuthorisationIsOnExactlyWhenAPasswordIsSet) {
    const struct {
        const char* name;
        std::string typed;
        char enabled;
    } cases[] = {{"password", "123456", '1'}, {"no password", "", '0'}};
    for (const auto& c : cases) {
        FakeControls controls(kSmsAuthPage);
        CDtuNrDlg page(controls, params);
        CopyText(params.smsPassword, "999999");
        params.smsAuthEnabled = c.enabled == '1' ? '0' : '1';
        controls.SetText(sms::kPassword, c.typed);
        page.StoreParams();
        EXPECT_EQ(FieldText(params.smsPassword), c.typed) << c.name;
        EXPECT_EQ(params.smsAuthEnabled, c.enabled) << c.name;
    }
}

// The phone row follows the block's work mode on a load and the user's
// choice afterwards; a hidden row is stored all the same.
TEST_F(PagesTest, PhoneRowOnlyForProtocolSR) {
    FakeControls controls(kRunParamsPage);
    CDtuOthersDlg page(controls, params);
    // The label, the edit and the hint must share one visibility, which every call of rowShown
    // checks.
    const auto rowShown = [&] {
        const bool label = controls.At(run::kPhoneLabel).shown;
        EXPECT_EQ(controls.At(run::kPhone).shown, label);
        EXPECT_EQ(controls.At(run::kPhoneHint).shown, label);
        return label;
    };
    // Only an exact "SR" shows the row on a load; "sr" and unknown modes hide it.
    for (const char* mode : {"SR", "HD", "sr", "XX"}) {
        CopyText(params.workMode, mode);
        page.LoadParams();
        EXPECT_EQ(rowShown(), std::string(mode) == "SR") << mode;
    }
    controls.Choose(run::kProtocol, 2);  // "SR"
    EXPECT_TRUE(rowShown());
    controls.Choose(run::kProtocol, 1);  // "HD"
    EXPECT_FALSE(rowShown());
    // The phone is typed while the row is hidden and is still stored. The work mode takes the
    // chosen protocol's text.
    controls.SetText(run::kPhone, "13900000000");
    page.StoreParams();
    EXPECT_EQ(FieldText(params.dtuPhone), "13900000000");
    EXPECT_EQ(FieldText(params.workMode), "HD");
}

TEST_F(PagesTest, HexBoxesLoadAndStoreTheirFlags) {
    FakeControls controls(kRunParamsPage);
    CDtuOthersDlg page(controls, params);
    // Only '1' ticks a box, so 'x' loads unticked. A store writes '1' or '0'.
    params.dtuIdHex = '1';
    params.heartbeatHex = 'x';
    page.LoadParams();
    EXPECT_TRUE(controls.Checked(run::kDtuIdHex));
    EXPECT_FALSE(controls.Checked(run::kHeartbeatHex));
    controls.Tick(run::kDtuIdHex, false);
    controls.Tick(run::kHeartbeatHex, true);
    page.StoreParams();
    EXPECT_EQ(params.dtuIdHex, '0');
    EXPECT_EQ(params.heartbeatHex, '1');
}

TEST_F(PagesTest, EveryChannelRoundTrips) {
    FakeControls controls(kDataChannelPage);
    CMultiCenterDlg page(controls, params);
    // Row i of the page is channel i + 1. Row 0 uses the separate channel1 fields; rows 1 to 4 map
    // to channels[i - 1].
    const int rows[][2] = {
        {channels::kChannel1Address, channels::kChannel1Port},
        {channels::kChannel2Address, channels::kChannel2Port},
        {channels::kChannel3Address, channels::kChannel3Port},
        {channels::kChannel4Address, channels::kChannel4Port},
        {channels::kChannel5Address, channels::kChannel5Port},
    };
    CopyText(params.channel1Address, "host1.example");
    CopyText(params.channel1Port, "5000");
    for (size_t i = 0; i < kExtraChannels; ++i) {
        CopyText(params.channels[i].address, ("host" + std::to_string(i + 2) + ".example").c_str());
        CopyText(params.channels[i].port, std::to_string(5001 + i).c_str());
        params.channels[i].enabled = 1;
    }
    page.LoadParams();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(controls.Text(rows[i][0]), "host" + std::to_string(i + 1) + ".example") << i;
        EXPECT_EQ(controls.Text(rows[i][1]), std::to_string(5000 + i)) << i;
        controls.Type(rows[i][0], "10.0.0." + std::to_string(i + 1));
        controls.Type(rows[i][1], std::to_string(7000 + i));
    }
    page.StoreParams();
    EXPECT_EQ(FieldText(params.channel1Address), "10.0.0.1");
    EXPECT_EQ(FieldText(params.channel1Port), "7000");
    for (size_t i = 0; i < kExtraChannels; ++i) {
        EXPECT_EQ(FieldText(params.channels[i].address), "10.0.0." + std::to_string(i + 2)) << i;
        EXPECT_EQ(FieldText(params.channels[i].port), std::to_string(7001 + i)) << i;
        EXPECT_EQ(params.channels[i].enabled, 1) << i;  // the reader's and writer's, untouched
    }
}

TEST_F(PagesTest, CustomPageSendsTheTickedNonEmptyLines) {
    FakeControls controls(kCustomCommandPage);
    FakeToolkit toolkit;
    VirtualClock clock;
    // The device is never opened, so the send at the end meets a closed port.
    CDtuDevice device(std::make_unique<ScriptedLine>(clock), clock, params);
    CCustomAtDlg page(controls, params, toolkit, device);
    const int ticks[] = {custom::kTick1, custom::kTick2, custom::kTick3, custom::kTick4, custom::kTick5};
    const int lines[] = {custom::kLine1, custom::kLine2, custom::kLine3, custom::kLine4, custom::kLine5};
    page.LoadParams();
    for (int line : lines) EXPECT_FALSE(controls.Enabled(line));
    const char* texts[] = {"AT+ONE", "AT+TWO", "", "AT+FOUR", "AT+FIVE"};
    for (int row = 0; row < 5; ++row) controls.SetText(lines[row], texts[row]);
    // Ticking a row enables its line. TickedLines keeps ticked rows that have text and adds CRLF
    // to each, so the ticked but empty third line is dropped.
    for (int row : {0, 2, 3}) controls.Tick(ticks[row], true);
    EXPECT_TRUE(controls.Enabled(lines[0]));
    EXPECT_FALSE(controls.Enabled(lines[1]));
    EXPECT_EQ(page.TickedLines(), (std::vector<std::string>{"AT+ONE\r\n", "AT+FOUR\r\n"}));
    // Nothing is sent through a closed port.
    controls.Click(custom::kSend);
    EXPECT_TRUE(toolkit.messages.empty());
}

// Each 间 is three bytes in UTF-8, so 280 of them cut at 255 characters leave 765 bytes of shown
// text. ShownText also stops at the first NUL even when it is given a longer length.
TEST_F(PagesTest, ShownTextStopsAfter255Characters) {
    char field[600] = {};
    std::string chinese;
    for (int i = 0; i < 280; ++i) chinese += "间";
    StoreUtf8InField(chinese, field, sizeof field);
    const std::string shown = ShownText(field);
    EXPECT_EQ(shown.size(), 255u * 3);
    EXPECT_EQ(ShownText("abc\0def", 8), "abc");
}

TEST_F(PagesTest, WriteRefusalNamesTheFieldAndItsRule) {
    // A block of defaults gives an empty message. A non-numeric heartbeat interval names its field
    // and rule. An APN containing a comma is refused, since the device commands use commas to
    // separate parameters.
    EXPECT_EQ(UnsendableValueMessage(params), "");
    CopyText(params.heartbeatInterval, "abc");
    const std::string message = UnsendableValueMessage(params);
    EXPECT_TRUE(message.starts_with("心跳包发送间隔应为整数")) << message;
    CopyText(params.heartbeatInterval, "60");
    CopyText(params.apn, "a,b");
    EXPECT_EQ(UnsendableValueMessage(params), "GPRS访问接入点不能含有\",\":设备命令用它分隔参数");
}

}  // namespace

namespace {

// A character the code page lacks goes into the block as '?': the write
// names the field, until a load shows the block's own text again.
TEST_F(PagesTest, StoredTextTheCodePageLacksIsRefusedUntilLoaded) {
    FakeControls controls(kRunParamsPage);
    CDtuOthersDlg page(controls, params);
    page.LoadParams();  // as when the page is shown
    // The emoji is outside the device code page, so the store writes it as '?', and the refusal
    // names the field and the code page. Loading the page again clears the refusal.
    controls.SetText(run::kDtuId, "ID😀X");
    page.StoreParams();
    EXPECT_EQ(FieldText(params.dtuId), "ID?X");
    EXPECT_EQ(UnsendableValueMessage(params),
              "DTU身份识别码含有设备代码页(" + DeviceCodePage() + ")没有的字符:它会以\"?\"发送,请修改");
    page.LoadParams();
    EXPECT_EQ(UnsendableValueMessage(params), "");
}

}  // namespace
