#pragma once
// The serial port and its data packet splitter, as the forms use them for
// scales and barcode readers, on Qt SerialPort.
//
// TComPort keeps the port's logical name ("COM3"); opening maps it to a device
// with MapPortName (settings "ports/COMn"), so what the forms show and record
// is always the name the plant configured. The port is opened exclusively: a
// device that this or another program holds open (also through another name or
// a link to it) is busy. Settings are kept as requested; those the device
// refuses (1.5 stop bits on Linux, 5 to 7 data bits or the modem lines of a
// pseudo-terminal) are logged under "quorvane.serial" and stay in the
// component, so storing the settings writes what was asked for.
//
// Text crosses the port in cp1252, one byte per character.
//
// Received data goes to the attached packet splitters (TComDataPacket); with
// none attached, OnRxChar tells how much waits, and ReadStr takes it. ReadStr
// also works while the main thread waits in a loop of its own (the scale
// search), since it asks the device directly.
//
// Events from the device run inside Application().RunEvent, as every event
// handler does; OnBeforeOpen and OnAfterOpen run inside Open, so their errors
// reach its caller.

#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/UiTypes.h"

class QSerialPort;
class TComDataPacket;

// A failure of the serial port itself (missing, busy, refused, not a serial
// device, a setting that cannot be read).
class EComPort : public Exception {
 public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EComPort"; }
};

enum TDataBits { dbFive = 5, dbSix = 6, dbSeven = 7, dbEight = 8 };
enum class TStopBits { sbOneStopBit, sbOne5StopBits, sbTwoStopBits };
enum class TParityBits { prNone, prOdd, prEven, prMark, prSpace };
enum class TFlowControl { fcNone, fcHardware, fcSoftware };

// The texts the settings file and the set-up dialog use ("1", "1.5", "2";
// "None", "Odd", "Even", "Mark", "Space"; "None", "Hardware", "Software").
QString StopBitsToStr(TStopBits s);
QString ParityToStr(TParityBits p);
QString FlowControlToStr(TFlowControl f);
// false when the text is none of them.
bool StrToStopBits(const QString& text, TStopBits& s);
bool StrToParity(const QString& text, TParityBits& p);
bool StrToFlowControl(const QString& text, TFlowControl& f);
// The speeds the set-up dialog offers.
const std::vector<int>& StandardBaudRates();

using TRxCharEvent = std::function<void(TObject* Sender, int Count)>;

class TComPort : public QObject {
  Q_OBJECT
 public:
  explicit TComPort(QObject* owner = nullptr, const QString& name = {});
  ~TComPort() override;

  QString Name() const { return objectName(); }

  // The logical name; a change takes effect at the next Open.
  QString Port() const { return port_; }
  void SetPort(const QString& port) { port_ = port; }
  // The device the port is open on (empty while closed).
  QString DevicePath() const { return devicePath_; }

  // Settings; on an open port a change applies at once.
  int BaudRate() const { return baudRate_; }
  void SetBaudRate(int rate);
  TDataBits DataBits() const { return dataBits_; }
  void SetDataBits(TDataBits bits);
  TStopBits StopBits() const { return stopBits_; }
  void SetStopBits(TStopBits bits);
  TParityBits Parity() const { return parity_; }
  void SetParity(TParityBits parity);
  TFlowControl FlowControl() const { return flowControl_; }
  void SetFlowControl(TFlowControl flow);
  // Size of the input buffer in bytes (0: no limit).
  int InBufSize() const { return inBufSize_; }
  void SetInBufSize(int size);
  // NUL characters received are dropped (packets and ReadStr alike).
  bool DiscardNull = false;

  bool Connected() const { return serial_ != nullptr; }
  void SetConnected(bool on) { on ? Open() : Close(); }
  // Raises EComPort when the port cannot be opened; the port stays closed.
  void Open();
  void Close();

  // Empties the device's buffers; the input side also drops the packets'
  // partial text and the packets waiting to be delivered.
  void ClearBuffer(bool input, bool output);
  // Writes the text; returns the bytes written.
  int WriteStr(const QString& text);
  // Takes up to `count` characters of what was received; returns how many.
  int ReadStr(QString& text, int count);
  // Bytes waiting to be read.
  int InputCount();

  // The settings in the ini file, in the section named after the component:
  // Port, BaudRate, DataBits, StopBits, Parity, FlowControl, InBufSize,
  // DiscardNull. LoadSettings keeps the current value of a key the file lacks
  // and raises EComPort, changing nothing, when a value cannot be read.
  void StoreSettings(const QString& iniFile) const;
  void LoadSettings(const QString& iniFile);

  // The set-up dialog (port, speed, data and stop bits, parity, flow
  // control); true when the person accepted it and the settings changed.
  bool ShowSetupDialog();

  TNotifyEvent OnBeforeOpen, OnAfterOpen, OnBeforeClose, OnAfterClose;
  TRxCharEvent OnRxChar;

  // Packet splitters attach themselves (TComDataPacket::SetComPort).
  void AttachPacket(TComDataPacket* packet);
  void DetachPacket(TComDataPacket* packet);

 private:
  void ApplySettings();
  void ApplyStopBits();
  void Refused(const char* what, const QString& value, const QString& reason = {});
  void DataArrived();
  QByteArray TakeInput(qint64 max);

  QString port_;
  QString devicePath_;
  int baudRate_ = 9600;
  TDataBits dataBits_ = dbEight;
  TStopBits stopBits_ = TStopBits::sbOneStopBit;
  TParityBits parity_ = TParityBits::prNone;
  TFlowControl flowControl_ = TFlowControl::fcNone;
  int inBufSize_ = 0;
  QSerialPort* serial_ = nullptr;
  bool reading_ = false;  // inside ReadStr: received data stays for it
  std::vector<QPointer<TComDataPacket>> packets_;
};

// Cuts the text a port receives into packets:
// - start and stop strings: the text between them (text before a start is junk);
// - stop string only: the text up to it;
// - start string only: from a start up to the next start;
// - neither: each piece of text as it arrives.
// IncludeStrings keeps the start and stop strings in the packet. An empty
// packet is not delivered. Text waiting for its end is bounded by
// MaxBufferSize characters: past it the unfinished packet is dropped (and
// logged), and splitting starts again at the next start string, or after the
// next stop string when there is no start string.
//
// OnPacket is never entered twice: packets that arrive while it runs (a
// message box it shows, say) wait and are delivered afterwards, in order.
using TComPacketEvent = std::function<void(TObject* Sender, const QString& Str)>;

class TComDataPacket : public QObject {
  Q_OBJECT
 public:
  explicit TComDataPacket(QObject* owner = nullptr, const QString& name = {});
  ~TComDataPacket() override;

  QString Name() const { return objectName(); }
  TComPort* ComPort() const { return port_; }
  void SetComPort(TComPort* port);

  QString StartString;
  QString StopString;
  bool IncludeStrings = false;
  int MaxBufferSize = 1024;
  TComPacketEvent OnPacket;

  // Text received from the port (the port calls it; tests may too). Complete
  // packets are delivered from the event loop.
  void Feed(const QString& text);
  // Drops the partial text and the packets waiting.
  void ResetBuffer();
  // Partial text and packets waiting (for tests and diagnostics).
  const QString& Buffer() const { return buffer_; }
  int PendingPackets() const { return int(queue_.size()); }

 private:
  void Split();
  void Take(const QString& packet);
  void Overflowed();
  void ScheduleDelivery();
  void Deliver();

  QPointer<TComPort> port_;
  QString buffer_;
  std::deque<QString> queue_;
  bool skippingToStop_ = false;
  bool delivering_ = false;
  bool scheduled_ = false;
};
