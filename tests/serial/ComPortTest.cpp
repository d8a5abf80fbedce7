// The serial port and its packet splitter, on pseudo-terminals behind COM names.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/rtl/Paths.h"
#include "platform/serial/ComPort.h"
#include "platform/serial/ComSetupDialog.h"
#include "platform/serial/SerialDevices.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "support/PtyDevice.h"
#include "support/TcpDevicePeer.h"
#include "support/test_support.h"
#include "ui/UiTestSupport.h"

using namespace std::chrono_literals;
using testsupport::PtyDevice;
using testsupport::WaitUntil;

namespace {

// The packets a splitter delivered, in order.
struct PacketLog {
  // The handler captures this log, so the log must stay where it is while the packet can still
  // deliver. A test that assigns OnPacket itself replaces the recording and has to append to
  // packets on its own.
  explicit PacketLog(TComDataPacket& p) {
    p.OnPacket = [this](TObject*, const QString& s) { packets << s; };
  }
  QStringList packets;
};

// Warnings of the serial layer, while it lives.
class SerialWarnings {
 public:
  SerialWarnings() {
    messages().clear();
    // Qt takes a plain function pointer here, so the lambda cannot capture and the texts go to a
    // static list. That list outlives the object, which is why the constructor empties it first.
    // Messages of other levels or categories are dropped while this handler is installed.
    previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& ctx, const QString& m) {
      if (type == QtWarningMsg && QByteArray(ctx.category) == "quorvane.serial") messages() << m;
    });
  }
  ~SerialWarnings() { qInstallMessageHandler(previous_); }
  static QStringList& messages() {
    static QStringList m;
    return m;
  }

 private:
  QtMessageHandler previous_;
};

// Framing by start and stop strings, fed piece by piece.
TEST(ComDataPacket, FramingModes) {
  // The literals are split after \x02 because a hex escape takes in all hex digits that follow it.
  // For "stop only", ABC\r\nDE and F\r\n\r\n give ABC and DEF: the nothing between the last two
  // stop strings makes no packet. For "start only", x is junk, AB ends at the second #, CD at the
  // third, and that third # stays in the buffer as the start of the next packet.
  struct Case {
    const char* what;
    QString start, stop;
    bool include;
    QStringList pieces;
    QStringList packets;
    QString left;  // text still waiting
  } cases[] = {
      {"start and stop, split", "\x02", "\r", false, {"\x02" "00", "12", "345\r\x02" "9"}, {"0012345"}, "\x02" "9"},
      {"two frames merged, junk between", "\x02", "\r", false, {"xx\x02" "1\rjunk\x02" "2\r\x02"}, {"1", "2"}, "\x02"},
      {"start and stop kept", "\x02", "\r", true, {"\x02" "1\r"}, {"\x02" "1\r"}, ""},
      {"multi-character strings split across pieces", "<<", "\r\n", false, {"a<", "<12\r", "\n"}, {"12"}, ""},
      {"stop only", "", "\r\n", false, {"ABC\r\nDE", "F\r\n\r\n"}, {"ABC", "DEF"}, ""},
      {"stop only, kept", "", "\r\n", true, {"ABC\r\n"}, {"ABC\r\n"}, ""},
      {"start only: up to the next start", "#", "", false, {"x#AB#C", "D#"}, {"AB", "CD"}, "#"},
      {"start only, kept", "#", "", true, {"#AB#"}, {"#AB"}, "#"},
      {"neither: every piece", "", "", false, {"12", "34"}, {"12", "34"}, ""},
      {"junk without a start keeps what may begin one", "<<", "\r", false, {"noise<"}, {}, "<"},
  };
  for (const Case& c : cases) {
    TComDataPacket packet;
    PacketLog log(packet);
    packet.StartString = c.start;
    packet.StopString = c.stop;
    packet.IncludeStrings = c.include;
    for (const QString& piece : c.pieces) packet.Feed(piece);
    // A completed packet may still be pending when Feed returns, so the lists are compared once
    // none is left waiting.
    WaitUntil([&] { return packet.PendingPackets() == 0; }, 1000);
    EXPECT_EQ(log.packets, c.packets) << c.what;
    EXPECT_EQ(packet.Buffer(), c.left) << c.what;
  }
}

TEST(ComDataPacket, BoundedBufferDropsTheUnfinishedPacketOnly) {
  TComDataPacket packet;
  PacketLog log(packet);
  packet.MaxBufferSize = 32;
  packet.StopString = "\r";
  // Forty characters without a stop string pass the bound of 32, so this packet is given up. Its
  // tail up to the next \r has to go with it: if the buffer were merely emptied, "tail of the long
  // one" would arrive as a packet.
  packet.Feed(QString(40, u'9'));
  EXPECT_LE(packet.Buffer().size(), 32);
  packet.Feed("tail of the long one\rGOOD\r");
  WaitUntil([&] { return !log.packets.isEmpty(); }, 1000);
  EXPECT_EQ(log.packets, QStringList{"GOOD"}) << "no piece of the dropped packet is delivered";

  TComDataPacket framed;
  PacketLog framedLog(framed);
  framed.MaxBufferSize = 32;
  framed.StartString = "\x02";
  framed.StopString = "\r";
  // With a start string the splitter picks up again at the next \x02. The first packet is 1 + 50 =
  // 51 characters, past the bound of 32, yet the 42 behind it in the same piece comes through.
  framed.Feed("\x02" + QString(50, u'1') + "\x02" "42\r");
  WaitUntil([&] { return !framedLog.packets.isEmpty(); }, 1000);
  EXPECT_EQ(framedLog.packets, QStringList{"42"});

  // Whether a packet fits does not depend on how its text arrives: one of
  // exactly the bound, fed a character at a time, whose next start string
  // comes in two pieces.
  for (int piece : {1, 3, 100}) {
    TComDataPacket starts;
    PacketLog startsLog(starts);
    starts.MaxBufferSize = 8;
    starts.StartString = "<>";
    starts.IncludeStrings = true;
    // <>123456 is 2 + 6 = 8 characters, exactly the bound, and ends only at the next <>. Fed by
    // one character, nine have come in before it is known whether the packet is over; fed by
    // three, the pieces 56< and >9< split that start string. The last <> closes <>9 and opens a
    // packet that stays unfinished.
    const QString text = "<>123456<>9<>";
    for (qsizetype at = 0; at < text.size(); at += piece) starts.Feed(text.mid(at, piece));
    WaitUntil([&] { return startsLog.packets.size() == 2; }, 1000);
    EXPECT_EQ(startsLog.packets, (QStringList{"<>123456", "<>9"})) << piece;
  }
}

// Bytes written to scale reach port through its COM name, are split by packet and end up in log.
// The port is left closed after SetUp, so a test can change settings or handlers before it calls
// Open().
class ComPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port.SetPort("COM3");
    packet.SetComPort(&port);
    packet.StartString = "\x02";
    packet.StopString = "\r";
  }
  void TearDown() override { port.Close(); }
  // Waits for at least n packets, for up to 3 s. Tests compare the whole list afterwards, so a
  // surplus packet shows there.
  bool WaitPackets(int n) {
    return WaitUntil([&] { return log.packets.size() >= n; }, 3000);
  }

  // Members are destroyed in reverse order, so log goes first while the handler in packet still
  // points at it; TearDown has closed the port by then.
  PtyDevice scale{"COM3"};
  TComPort port{nullptr, "ComPortBalanca"};
  TComDataPacket packet{nullptr, "ComDataPacketBalanca"};
  PacketLog log{packet};
};

TEST_F(ComPortTest, FramesWholeSplitDelayedAndRepeated) {
  port.Open();
  EXPECT_EQ(port.Port(), "COM3") << "the component keeps the logical name";
  EXPECT_EQ(port.DevicePath(), MapPortName("COM3"));
  scale.Write("\x02" "0012345\r");
  scale.WriteSplit("\x02" "0012346\r", {2, 5}, 15ms);
  scale.WriteDelayed("junk\x02" "0012347\r", 30ms);
  scale.WriteRepeated("\x02" "0000001\r", 3, 5ms);
  // One whole, one split, one delayed and three repeated frames make 6. Equal frames in a row are
  // not merged, and the junk ahead of a start string is not delivered.
  ASSERT_TRUE(WaitPackets(6));
  EXPECT_EQ(log.packets, (QStringList{"0012345", "0012346", "0012347", "0000001", "0000001", "0000001"}));
}

TEST_F(ComPortTest, NulsAreDroppedWithDiscardNull) {
  port.Open();
  // The length is given because the text would otherwise end at its first NUL: \x02, 0, 0, NUL, 1,
  // 2 and \r are 7 bytes. The NUL stays in the packet, which is therefore 5 characters long.
  scale.Write(QByteArray("\x02" "00\0" "12\r", 7));
  ASSERT_TRUE(WaitPackets(1));
  EXPECT_EQ(log.packets[0], QString::fromLatin1("00\0" "12", 5));
  port.DiscardNull = true;
  // One NUL follows the start string and one stands among the digits; with both gone the 11 bytes
  // frame 0012345. The property is changed on the open port and applies to what is read next.
  scale.Write(QByteArray("\x02" "\0" "0012\0" "345\r", 11));
  ASSERT_TRUE(WaitPackets(2));
  EXPECT_EQ(log.packets[1], "0012345");
}

// A packet handler that shows a message is never entered again while the
// message is up: what arrives meanwhile waits and follows in order.
TEST_F(ComPortTest, PacketsDuringAModalMessageWaitInOrder) {
  ScriptedUi script;
  int depth = 0, deepest = 0;
  // Replaces the handler that PacketLog installed, so it records the packet itself. depth counts
  // the calls in progress: a second entry while the message is up would raise deepest to 2.
  packet.OnPacket = [&](TObject*, const QString& s) {
    ++depth;
    deepest = std::max(deepest, depth);
    log.packets << s;
    if (s == "A") MessageDlg("Peso instável", TMsgDlgType::mtWarning, mbOK);
    --depth;
  };
  script.OnMessage([&](const ui::ShownItem&) {
    // While the message is up, two more frames arrive and the loop runs.
    scale.Write("\x02" "B\r\x02" "C\r");
    // The wait runs inside the handler's call for A. B and C are complete by its end but only
    // pending, so the log still holds A alone.
    EXPECT_TRUE(WaitUntil([&] { return packet.PendingPackets() == 2; }, 3000));
    EXPECT_EQ(log.packets, QStringList{"A"});
    return int(mrOk);
  });
  port.Open();
  scale.Write("\x02" "A\r");
  ASSERT_TRUE(WaitPackets(3));
  EXPECT_EQ(log.packets, (QStringList{"A", "B", "C"}));
  EXPECT_EQ(deepest, 1);
}

TEST_F(ComPortTest, ClearBufferDropsPartialTextAndWaitingPackets) {
  port.Open();
  scale.Write("\x02" "12");
  ASSERT_TRUE(WaitUntil([&] { return !packet.Buffer().isEmpty(); }));
  // The piece turns the waiting 12 into 123 and adds 4. Nothing that runs the event loop may come
  // between this line and ClearBuffer, or both would be delivered first.
  packet.Feed("3\r\x02" "4\r");  // two complete, not yet delivered
  port.ClearBuffer(true, true);
  EXPECT_TRUE(packet.Buffer().isEmpty());
  EXPECT_EQ(packet.PendingPackets(), 0);
  // 45\r has no start string before it now and counts as junk. Had 123 or 4 survived the clearing,
  // it would stand ahead of 99 in the log.
  scale.Write("45\r\x02" "99\r");
  ASSERT_TRUE(WaitPackets(1));
  EXPECT_EQ(log.packets, QStringList{"99"});
}

TEST_F(ComPortTest, TextCrossesInCp1252) {
  // The splitter is detached so that the incoming bytes are left for ReadStr.
  packet.SetComPort(nullptr);
  port.Open();
  // Ten characters are ten bytes in this code page; UTF-8 would need 14. The euro sign goes out as
  // 0x80, which tells cp1252 from Latin-1.
  EXPECT_EQ(port.WriteStr(QString::fromUtf8("Balança ÿ€")), 10);
  ASSERT_TRUE(scale.WaitForReceived(10));
  EXPECT_EQ(scale.Received(), QByteArray("Balan\xE7" "a \xFF\x80"));
  scale.Write("Pe\xE7" "a");
  QString text;
  // A read may return only part of the text, so the pieces are joined until all four characters
  // are there.
  ASSERT_TRUE(WaitUntil([&] {
    QString piece;
    port.ReadStr(piece, 1024);
    text += piece;
    return text.size() >= 4;
  }));
  EXPECT_EQ(text, QString::fromUtf8("Peça"));
}

// A scale under the request protocol: one frame for each request character.
TEST_F(ComPortTest, DeviceAnswersEachRequest) {
  scale.AnswerRequest('P', "\x02" "0001250\r");
  port.Open();
  port.WriteStr("P");
  ASSERT_TRUE(WaitPackets(1));
  // x is no request character and gets no answer, so xP brings one more frame and not two.
  port.WriteStr("xP");
  ASSERT_TRUE(WaitPackets(2));
  EXPECT_EQ(log.packets, (QStringList{"0001250", "0001250"}));
  EXPECT_EQ(scale.Received(), "PxP");
}

// One holder per device, whatever name or link reaches it.
TEST_F(ComPortTest, BusyThroughAnotherNameOrALink) {
  QTemporaryDir dir;
  const QString link = dir.filePath("balanca");
  ASSERT_TRUE(QFile::link(scale.SlavePath(), link));
  LibrarySettings::Set("ports/COM15", link);
  EXPECT_TRUE(SerialDeviceAvailable("COM15"));
  port.Open();
  // Availability follows the device and not the name: port holds it as COM3, and COM15, which
  // leads there through the link, is busy too.
  EXPECT_FALSE(SerialDeviceAvailable("COM3"));
  EXPECT_FALSE(SerialDeviceAvailable("COM15"));
  TComPort other(nullptr, "Outra");
  other.SetPort("COM15");
  EXPECT_THROW(other.Open(), EComPort);
  EXPECT_FALSE(other.Connected());
  port.Close();
  EXPECT_TRUE(SerialDeviceAvailable("COM15"));
  // The failed Open left the object usable: once the first holder closes, the same port opens
  // without being set up again.
  other.Open();
  EXPECT_TRUE(other.Connected());
  other.Close();
  // The mapping is a library setting and outlives the fixture, so it is taken back for the tests
  // that follow.
  LibrarySettings::Unset("ports/COM15");
}

TEST_F(ComPortTest, NamesThatAreNoSerialDevice) {
  QTemporaryDir dir;
  const QString file = dir.filePath("regular");
  QFile(file).open(QIODevice::WriteOnly);
  LibrarySettings::Set("ports/COM16", file);
  LibrarySettings::Set("ports/COM17", "socket://127.0.0.1:9100");
  // COM16 leads to a regular file and COM17 to a network address: a name that maps to something is
  // still refused when that is no serial device.
  for (const char* name : {"", "COM99", "COM16", "COM17", "COM5"}) {
    TComPort p;
    p.SetPort(name);
    EXPECT_THROW(p.Open(), EComPort) << name;
    EXPECT_FALSE(p.Connected()) << name;
    EXPECT_FALSE(SerialDeviceAvailable(name)) << name;
  }
  LibrarySettings::Unset("ports/COM16");
  LibrarySettings::Unset("ports/COM17");
}

// A pseudo-terminal refuses some settings; they are logged and kept.
TEST_F(ComPortTest, RefusedSettingsAreKeptAndLogged) {
  SerialWarnings warnings;
  port.SetBaudRate(2400);
  port.SetDataBits(dbSeven);
  port.SetStopBits(TStopBits::sbOne5StopBits);
  port.SetParity(TParityBits::prEven);
  port.Open();
  EXPECT_TRUE(port.Connected());
  // The getters give what was asked for, whatever the terminal accepted.
  EXPECT_EQ(port.BaudRate(), 2400);
  EXPECT_EQ(port.DataBits(), dbSeven);
  EXPECT_EQ(port.StopBits(), TStopBits::sbOne5StopBits);
  EXPECT_TRUE(warnings.messages().join('\n').contains("stop bits 1.5")) << warnings.messages().join('\n').toStdString();
  // The port still carries data.
  scale.Write("\x02" "ok\r");
  ASSERT_TRUE(WaitPackets(1));
}

TEST_F(ComPortTest, SettingsFileRoundTripAndBadValues) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("PORT.INI");
  port.SetBaudRate(4800);
  port.SetDataBits(dbSeven);
  port.SetStopBits(TStopBits::sbTwoStopBits);
  port.SetParity(TParityBits::prMark);
  port.SetFlowControl(TFlowControl::fcSoftware);
  port.DiscardNull = true;
  port.StoreSettings(ini);

  // The section in the file is named after the component, so a second port has to carry the same
  // name to find these settings.
  TComPort copy(nullptr, "ComPortBalanca");
  copy.LoadSettings(ini);
  EXPECT_EQ(copy.Port(), "COM3");
  EXPECT_EQ(copy.BaudRate(), 4800);
  EXPECT_EQ(copy.DataBits(), dbSeven);
  EXPECT_EQ(copy.StopBits(), TStopBits::sbTwoStopBits);
  EXPECT_EQ(copy.Parity(), TParityBits::prMark);
  EXPECT_EQ(copy.FlowControl(), TFlowControl::fcSoftware);
  EXPECT_TRUE(copy.DiscardNull);

  TComPort other(nullptr, "ComPortLeitor");
  other.LoadSettings(ini);
  EXPECT_EQ(other.Port(), "") << "another component's section";

  for (const char* bad : {"BaudRate=fast", "DataBits=9", "StopBits=3", "Parity=Odd-ish", "FlowControl=XON"}) {
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The bad value comes first and good ones follow. A load that applied values as it read them
    // could leave COM9 or 1200 behind, which the checks below rule out. With BaudRate=fast the key
    // stands twice, and the later 1200 must not hide the bad value.
    f.write(QByteArray("[ComPortBalanca]\n") + bad + "\nPort=COM9\nBaudRate=1200\n");
    f.close();
    TComPort p(nullptr, "ComPortBalanca");
    try {
      p.LoadSettings(ini);
      ADD_FAILURE() << bad;
    } catch (const EComPort& e) {
      // The message has to name the key, the part before the equals sign: DataBits for DataBits=9.
      EXPECT_TRUE(e.Message().contains(QString(bad).section('=', 0, 0))) << e.Message().toStdString();
    }
    EXPECT_EQ(p.Port(), "") << "nothing changed: " << bad;
    EXPECT_EQ(p.BaudRate(), 9600) << bad;
  }
}

TEST_F(ComPortTest, SetupDialogChangesTheSettings) {
  ScriptedUi script;
  port.SetBaudRate(9600);
  // The script is registered before the dialog is shown, because ShowSetupDialog returns only
  // after the dialog has closed.
  script.ExpectForm<TComSetupDialog>([](TComSetupDialog& d) {
    EXPECT_EQ(d.cbPorta->Text(), "COM3");
    EXPECT_EQ(d.cbVelocidade->Text(), "9600");
    EXPECT_EQ(d.cbBitsDados->Text(), "8");
    d.cbPorta->SetText("COM4");
    d.cbVelocidade->SetItemIndex(d.cbVelocidade->findText("19200"));
    // These lists are set by position, so the expectations below also fix their order: index 2 is
    // seven data bits, two stop bits and even parity, and index 1 is hardware flow control.
    d.cbBitsDados->SetItemIndex(2);
    d.cbBitsParada->SetItemIndex(2);
    d.cbParidade->SetItemIndex(2);
    d.cbControleFluxo->SetItemIndex(1);
    EXPECT_TRUE(SavePicture(&d, testsupport::ArtifactDir() + "/serial/com_setup_dialog.png"));
    ASSERT_TRUE(ui::UserClick(d.btnOk));
  });
  EXPECT_TRUE(port.ShowSetupDialog());
  EXPECT_EQ(port.Port(), "COM4");
  EXPECT_EQ(port.BaudRate(), 19200);
  EXPECT_EQ(port.DataBits(), dbSeven);
  EXPECT_EQ(port.StopBits(), TStopBits::sbTwoStopBits);
  EXPECT_EQ(port.Parity(), TParityBits::prEven);
  EXPECT_EQ(port.FlowControl(), TFlowControl::fcHardware);

  script.ExpectForm<TComSetupDialog>([](TComSetupDialog& d) {
    d.cbPorta->SetText("COM9");
    ASSERT_TRUE(ui::UserClick(d.btnCancelar));
  });
  EXPECT_FALSE(port.ShowSetupDialog());
  EXPECT_EQ(port.Port(), "COM4");
}

}  // namespace
