/*
 * Drives a serial device through Qt and cuts what it receives into packets. Open maps the logical
 * name to a device, locks it and applies the stored settings; serial_ is non-null exactly while
 * the port is open, and the setters use that to decide whether to touch the device as well.
 * Received bytes reach DataArrived, which feeds the same decoded text to each attached packet
 * splitter or, with none attached, raises OnRxChar. A splitter collects text in buffer_, moves
 * finished packets to queue_ and hands them out later from the event loop, so no packet handler
 * runs inside the port's read path.
 */
#include "platform/serial/ComPort.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QSerialPort>

#include <sys/file.h>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Paths.h"
#include "platform/serial/ComSetupDialog.h"
#include "platform/ui/Application.h"

Q_LOGGING_CATEGORY(lcSerialPort, "quorvane.serial")

namespace {

QSerialPort::StopBits QtStopBits(TStopBits s) {
  switch (s) {
    case TStopBits::sbOneStopBit: return QSerialPort::OneStop;
    case TStopBits::sbOne5StopBits: return QSerialPort::OneAndHalfStop;
    case TStopBits::sbTwoStopBits: return QSerialPort::TwoStop;
  }
  // Reached only by a value outside the enumeration, such as a cast integer; the answer equals the
  // component's default. The other switches here end the same way.
  return QSerialPort::OneStop;
}

QSerialPort::Parity QtParity(TParityBits p) {
  switch (p) {
    case TParityBits::prNone: return QSerialPort::NoParity;
    case TParityBits::prOdd: return QSerialPort::OddParity;
    case TParityBits::prEven: return QSerialPort::EvenParity;
    case TParityBits::prMark: return QSerialPort::MarkParity;
    case TParityBits::prSpace: return QSerialPort::SpaceParity;
  }
  return QSerialPort::NoParity;
}

QSerialPort::FlowControl QtFlowControl(TFlowControl f) {
  switch (f) {
    case TFlowControl::fcNone: return QSerialPort::NoFlowControl;
    case TFlowControl::fcHardware: return QSerialPort::HardwareControl;
    case TFlowControl::fcSoftware: return QSerialPort::SoftwareControl;
  }
  return QSerialPort::NoFlowControl;
}

// Ports without a component name share the section "ComPort", so two of them stored in one file
// overwrite each other's values.
QString SectionOf(const TComPort& port) {
  return port.Name().isEmpty() ? QStringLiteral("ComPort") : port.Name();
}

[[noreturn]] void BadSetting(const QString& file, const QString& section, const QString& key, const QString& value) {
  throw EComPort(QStringLiteral("The setting %1 of [%2] in %3 cannot be read: \"%4\".").arg(key, section, file, value));
}

}  // namespace

QString StopBitsToStr(TStopBits s) {
  switch (s) {
    case TStopBits::sbOneStopBit: return QStringLiteral("1");
    case TStopBits::sbOne5StopBits: return QStringLiteral("1.5");
    case TStopBits::sbTwoStopBits: return QStringLiteral("2");
  }
  return QStringLiteral("1");
}

QString ParityToStr(TParityBits p) {
  switch (p) {
    case TParityBits::prNone: return QStringLiteral("None");
    case TParityBits::prOdd: return QStringLiteral("Odd");
    case TParityBits::prEven: return QStringLiteral("Even");
    case TParityBits::prMark: return QStringLiteral("Mark");
    case TParityBits::prSpace: return QStringLiteral("Space");
  }
  return QStringLiteral("None");
}

QString FlowControlToStr(TFlowControl f) {
  switch (f) {
    case TFlowControl::fcNone: return QStringLiteral("None");
    case TFlowControl::fcHardware: return QStringLiteral("Hardware");
    case TFlowControl::fcSoftware: return QStringLiteral("Software");
  }
  return QStringLiteral("None");
}

namespace {
// The value whose text is `text` (blanks around it ignored).
template <class T, std::size_t N>
bool ParseSetting(const QString& text, const T (&values)[N], QString (*name)(T), T& out) {
  // Matching runs through the same functions that write the texts, so what StoreSettings writes
  // can be read back in any letter case. When nothing matches, out keeps its value.
  for (T v : values)
    if (text.trimmed().compare(name(v), Qt::CaseInsensitive) == 0) {
      out = v;
      return true;
    }
  return false;
}
// These lists are all that ParseSetting searches: an enumerator added to a type but not here could
// be stored yet not loaded again.
constexpr TStopBits kAllStopBits[] = {TStopBits::sbOneStopBit, TStopBits::sbOne5StopBits, TStopBits::sbTwoStopBits};
constexpr TParityBits kAllParities[] = {TParityBits::prNone, TParityBits::prOdd, TParityBits::prEven,
                                        TParityBits::prMark, TParityBits::prSpace};
constexpr TFlowControl kAllFlowControls[] = {TFlowControl::fcNone, TFlowControl::fcHardware, TFlowControl::fcSoftware};
}  // namespace

bool StrToStopBits(const QString& text, TStopBits& s) { return ParseSetting(text, kAllStopBits, StopBitsToStr, s); }
bool StrToParity(const QString& text, TParityBits& p) { return ParseSetting(text, kAllParities, ParityToStr, p); }
bool StrToFlowControl(const QString& text, TFlowControl& f) {
  return ParseSetting(text, kAllFlowControls, FlowControlToStr, f);
}

// A list of choices, not a limit: SetBaudRate takes any positive speed and LoadSettings any from 1
// to 4000000.
const std::vector<int>& StandardBaudRates() {
  static const std::vector<int> rates{110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                      19200, 38400, 56000, 57600, 115200, 128000, 256000};
  return rates;
}

// ---------------------------------------------------------------- TComPort

TComPort::TComPort(QObject* owner, const QString& name) : QObject(owner) { setObjectName(name); }

TComPort::~TComPort() {
  // Closing on the way out runs no events: their owners may be gone already.
  OnBeforeClose = nullptr;
  OnAfterClose = nullptr;
  Close();
  for (auto& p : packets_)
    if (p) p->SetComPort(nullptr);
}

// Logs a refusal instead of raising it, so one unsupported setting does not stop the rest. Needs
// serial_ set. Clearing the error afterwards keeps it from being taken for the cause of a later
// failure.
void TComPort::Refused(const char* what, const QString& value, const QString& reason) {
  qCWarning(lcSerialPort, "%s (%s): the device refuses %s %s (%s); the setting is kept", qPrintable(port_),
            qPrintable(devicePath_), what, qPrintable(value),
            qPrintable(reason.isEmpty() ? serial_->errorString() : reason));
  serial_->clearError();
}

void TComPort::ApplySettings() {
  if (!serial_) return;
  if (!serial_->setBaudRate(baudRate_)) Refused("speed", QString::number(baudRate_));
  if (!serial_->setDataBits(QSerialPort::DataBits(int(dataBits_)))) Refused("data bits", QString::number(int(dataBits_)));
  ApplyStopBits();
  if (!serial_->setParity(QtParity(parity_))) Refused("parity", ParityToStr(parity_));
  if (!serial_->setFlowControl(QtFlowControl(flowControl_))) Refused("flow control", FlowControlToStr(flowControl_));
  serial_->setReadBufferSize(inBufSize_);
  // The modem lines a scale or reader may wait for before it sends.
  if (!serial_->setDataTerminalReady(true)) Refused("DTR", QStringLiteral("on"));
  // Under hardware flow control the driver owns RTS and Qt rejects setting it by hand, so the line
  // is raised only in the other modes.
  if (flowControl_ != TFlowControl::fcHardware && !serial_->setRequestToSend(true)) Refused("RTS", QStringLiteral("on"));
}

void TComPort::SetBaudRate(int rate) {
  // Checked before the field is assigned, so a rejected speed leaves both the component and the
  // device as they were.
  if (rate <= 0) throw EComPort(QStringLiteral("Invalid serial speed %1.").arg(rate));
  baudRate_ = rate;
  if (serial_ && !serial_->setBaudRate(rate)) Refused("speed", QString::number(rate));
}

void TComPort::SetDataBits(TDataBits bits) {
  // TDataBits can be made from any integer by a cast, as LoadSettings does, hence the range check
  // on an enumeration.
  if (int(bits) < 5 || int(bits) > 8) throw EComPort(QStringLiteral("Invalid number of data bits %1.").arg(int(bits)));
  dataBits_ = bits;
  if (serial_ && !serial_->setDataBits(QSerialPort::DataBits(int(bits)))) Refused("data bits", QString::number(int(bits)));
}

// Called only with the port open, since it uses serial_ unchecked. stopBits_ is not altered here,
// so 1.5 stays the stored setting while the device runs with one.
void TComPort::ApplyStopBits() {
  // Linux serial drivers know one and two stop bits only; Qt would quietly
  // send one for 1.5.
  if (stopBits_ == TStopBits::sbOne5StopBits) {
    serial_->setStopBits(QSerialPort::OneStop);
    Refused("stop bits", StopBitsToStr(stopBits_), QStringLiteral("no 1.5 stop bits on this system"));
  } else if (!serial_->setStopBits(QtStopBits(stopBits_))) {
    Refused("stop bits", StopBitsToStr(stopBits_));
  }
}

void TComPort::SetStopBits(TStopBits bits) {
  stopBits_ = bits;
  if (serial_) ApplyStopBits();
}

void TComPort::SetParity(TParityBits parity) {
  parity_ = parity;
  if (serial_ && !serial_->setParity(QtParity(parity))) Refused("parity", ParityToStr(parity));
}

void TComPort::SetFlowControl(TFlowControl flow) {
  flowControl_ = flow;
  if (serial_ && !serial_->setFlowControl(QtFlowControl(flow))) Refused("flow control", FlowControlToStr(flow));
}

void TComPort::SetInBufSize(int size) {
  // A negative size becomes 0, which Qt takes as an unlimited read buffer.
  inBufSize_ = qMax(0, size);
  if (serial_) serial_->setReadBufferSize(inBufSize_);
}

void TComPort::Open() {
  if (serial_) return;
  // Runs before port_ is read, so a handler may still pick another port; an exception from it
  // leaves the port closed.
  if (OnBeforeOpen) OnBeforeOpen(this);
  const QString path = MapPortName(port_);
  if (path.isEmpty()) throw EComPort(QStringLiteral("No serial port name given."));
  if (IsPortUrl(path)) throw EComPort(QStringLiteral("%1 is not a serial device.").arg(port_));

  // Held in a local until the device is open and locked: on each failure below serial_ is still
  // null, so Connected() stays false and Open can be tried again.
  auto* serial = new QSerialPort(this);
  serial->setPortName(path);
  // Opened on the settings every device takes; the requested ones follow, so
  // a refused one never keeps the port closed.
  if (!serial->open(QIODevice::ReadWrite)) {
    // The error and its text are taken before the object that holds them is deleted.
    const QSerialPort::SerialPortError error = serial->error();
    const QString reason = error == QSerialPort::DeviceNotFoundError ? QStringLiteral("it does not exist")
                           : error == QSerialPort::PermissionError   ? QStringLiteral("it is in use or not accessible")
                                                                     : serial->errorString();
    delete serial;
    throw EComPort(QStringLiteral("Serial port %1 cannot be opened: %2.").arg(port_, reason));
  }
  // One holder per device, whatever name or link reached it: the lock lives
  // on the device itself and goes with the descriptor.
  if (::flock(int(serial->handle()), LOCK_EX | LOCK_NB) != 0) {
    // The lock belongs to the open file description, so a second TComPort in this same process is
    // turned away too. LOCK_NB makes a held lock fail at once instead of blocking the caller.
    serial->close();
    delete serial;
    throw EComPort(QStringLiteral("Serial port %1 cannot be opened: it is in use.").arg(port_));
  }
  // Must come before ApplySettings, which does nothing while serial_ is null.
  serial_ = serial;
  devicePath_ = path;
  connect(serial_, &QSerialPort::readyRead, this, &TComPort::DataArrived);
  ApplySettings();
  // Partial text left from an earlier session must not be joined to the first bytes of this one.
  for (auto& p : packets_)
    if (p) p->ResetBuffer();
  // The port is already open here: an exception from the handler reaches the caller of Open but
  // does not close it.
  if (OnAfterOpen) OnAfterOpen(this);
}

void TComPort::Close() {
  if (!serial_) return;
  // The handler still has an open port and can write a last command; OnAfterClose runs when
  // Connected() is already false.
  if (OnBeforeClose) OnBeforeClose(this);
  QSerialPort* serial = serial_;
  // Cleared before the device is closed, so anything that reenters from here on sees a closed port
  // and returns early.
  serial_ = nullptr;
  devicePath_.clear();
  serial->disconnect(this);
  serial->close();
  // Freed later: Close may run inside one of the device's own signals.
  serial->deleteLater();
  if (OnAfterClose) OnAfterClose(this);
}

void TComPort::ClearBuffer(bool input, bool output) {
  if (serial_) {
    QSerialPort::Directions directions;
    if (input) directions |= QSerialPort::Input;
    if (output) directions |= QSerialPort::Output;
    if (directions) serial_->clear(directions);
  }
  // Done on a closed port as well, since the packets keep their text and queue after Close.
  if (input)
    for (auto& p : packets_)
      if (p) p->ResetBuffer();
}

int TComPort::WriteStr(const QString& text) {
  // Writing to a closed port raises, whereas ReadStr and InputCount just report 0.
  if (!serial_) throw EComPort(QStringLiteral("Serial port %1 is not open.").arg(port_));
  const qint64 written = serial_->write(EncodeCp1252(text));
  if (written < 0) throw EComPort(QStringLiteral("Serial port %1: %2.").arg(port_, serial_->errorString()));
  // Handed to the device now, also when no event loop runs (a request
  // written while the main thread waits for the answer).
  serial_->flush();
  return int(written);
}

// A negative max takes everything waiting. Callers make sure that serial_ is set.
QByteArray TComPort::TakeInput(qint64 max) {
  QByteArray bytes = max < 0 ? serial_->readAll() : serial_->read(max);
  // NULs go after the read, so the result can be shorter than max: with max 5 and the bytes A,
  // NUL, B, NUL, C, three remain.
  if (DiscardNull) bytes.replace(QByteArray(1, '\0'), QByteArray());
  return bytes;
}

int TComPort::InputCount() {
  if (!serial_) return 0;
  // With nothing buffered, a wait of zero milliseconds polls the device directly, which works
  // without an event loop. The wait may emit readyRead; reading_ makes DataArrived ignore it, so
  // the bytes stay for the caller. An expired wait counts as an error in Qt, hence clearError.
  if (serial_->bytesAvailable() == 0) {
    reading_ = true;
    serial_->waitForReadyRead(0);
    reading_ = false;
    serial_->clearError();
  }
  // Counted before DiscardNull applies, so ReadStr may give fewer characters than this.
  return int(serial_->bytesAvailable());
}

int TComPort::ReadStr(QString& text, int count) {
  text.clear();
  if (!serial_ || count <= 0) return 0;
  // Called for its effect, not its result: it pulls in bytes that the device holds but Qt has not
  // buffered yet.
  InputCount();
  text = DecodeCp1252(TakeInput(count));
  return int(text.size());
}

void TComPort::DataArrived() {
  if (reading_ || !serial_) return;
  // A separate list of guarded pointers, so a change to packets_ or a deleted splitter does not
  // upset the loop below.
  std::vector<QPointer<TComDataPacket>> packets;
  for (auto& p : packets_)
    if (p) packets.push_back(p);
  if (!packets.empty()) {
    // The input is taken once and shared, so several splitters can cut the same stream by
    // different strings. It is consumed even if none of them has a handler.
    const QString text = DecodeCp1252(TakeInput(-1));
    if (text.isEmpty()) return;
    for (auto& p : packets)
      if (p) p->Feed(text);
    return;
  }
  if (OnRxChar) {
    // Nothing is taken here; the bytes wait until the handler calls ReadStr.
    const int count = int(serial_->bytesAvailable());
    Application().RunEvent(this, [&] { OnRxChar(this, count); });
  }
}

// Records only the port's side of the link. SetComPort is the way in, as it also sets the
// splitter's port_, which its destructor needs in order to detach.
void TComPort::AttachPacket(TComDataPacket* packet) {
  for (auto& p : packets_)
    if (p == packet) return;
  packets_.emplace_back(packet);
}

void TComPort::DetachPacket(TComDataPacket* packet) {
  // Also sweeps out entries whose splitter no longer exists.
  std::erase_if(packets_, [packet](const QPointer<TComDataPacket>& p) { return !p || p == packet; });
}

// The logical port name is stored, not devicePath_. LoadSettings reads these same keys, so the two
// must change together.
void TComPort::StoreSettings(const QString& iniFile) const {
  TIniFile ini(iniFile);
  const QString s = SectionOf(*this);
  ini.WriteString(s, QStringLiteral("Port"), port_);
  ini.WriteInteger(s, QStringLiteral("BaudRate"), baudRate_);
  ini.WriteInteger(s, QStringLiteral("DataBits"), int(dataBits_));
  ini.WriteString(s, QStringLiteral("StopBits"), StopBitsToStr(stopBits_));
  ini.WriteString(s, QStringLiteral("Parity"), ParityToStr(parity_));
  ini.WriteString(s, QStringLiteral("FlowControl"), FlowControlToStr(flowControl_));
  ini.WriteInteger(s, QStringLiteral("InBufSize"), inBufSize_);
  ini.WriteBool(s, QStringLiteral("DiscardNull"), DiscardNull);
}

void TComPort::LoadSettings(const QString& iniFile) {
  // A file that does not exist is no error: the current settings stay.
  if (!QFileInfo::exists(iniFile)) return;
  TIniFile ini(iniFile);
  const QString s = SectionOf(*this);
  // Returns false and leaves out alone when the key is absent, which is how a missing key keeps
  // its current value.
  auto text = [&](const char* key, QString& out) {
    if (!ini.ValueExists(s, QLatin1String(key))) return false;
    out = ini.ReadString(s, QLatin1String(key), QString());
    return true;
  };
  // Both limits are allowed. For DataBits (5 to 8), " 7 " gives 7, while "9", "x" or an empty text
  // raises.
  auto number = [&](const char* key, int& out, int min, int max) {
    QString v;
    if (!text(key, v)) return;
    bool ok = false;
    const int n = v.trimmed().toInt(&ok);
    if (!ok || n < min || n > max) BadSetting(iniFile, s, QLatin1String(key), v);
    out = n;
  };
  // Everything is read first: a value that cannot be read changes nothing.
  QString port = port_, v;
  int baud = baudRate_, bits = int(dataBits_), inBuf = inBufSize_;
  TStopBits stop = stopBits_;
  TParityBits parity = parity_;
  TFlowControl flow = flowControl_;
  bool discard = DiscardNull;
  text("Port", port);
  number("BaudRate", baud, 1, 4000000);
  number("DataBits", bits, 5, 8);
  if (text("StopBits", v) && !StrToStopBits(v, stop)) BadSetting(iniFile, s, QStringLiteral("StopBits"), v);
  if (text("Parity", v) && !StrToParity(v, parity)) BadSetting(iniFile, s, QStringLiteral("Parity"), v);
  if (text("FlowControl", v) && !StrToFlowControl(v, flow)) BadSetting(iniFile, s, QStringLiteral("FlowControl"), v);
  number("InBufSize", inBuf, 0, 1 << 24);
  if (text("DiscardNull", v)) discard = ini.ReadBool(s, QStringLiteral("DiscardNull"), discard);

  // The speed and data bits have passed checks at least as strict as the setters' own, so no
  // setter throws halfway. An open port takes the new settings at once, but the new name only at
  // the next Open.
  port_ = port;
  SetBaudRate(baud);
  SetDataBits(TDataBits(bits));
  SetStopBits(stop);
  SetParity(parity);
  SetFlowControl(flow);
  SetInBufSize(inBuf);
  DiscardNull = discard;
}

bool TComPort::ShowSetupDialog() { return RunComSetupDialog(*this); }

// ----------------------------------------------------------- TComDataPacket

TComDataPacket::TComDataPacket(QObject* owner, const QString& name) : QObject(owner) { setObjectName(name); }

TComDataPacket::~TComDataPacket() {
  // port_ is a guarded pointer and reads as null if the port was destroyed first.
  if (port_) port_->DetachPacket(this);
}

// Keeps both sides of the link in step: the splitter leaves the old port's list before it joins
// the new one's.
void TComDataPacket::SetComPort(TComPort* port) {
  if (port_ == port) return;
  if (port_) port_->DetachPacket(this);
  port_ = port;
  if (port_) port_->AttachPacket(this);
}

// skippingToStop_ must go too, or the first packet after a reset would be swallowed as the rest of
// a dropped one. A delivery already posted is harmless: it finds the queue empty.
void TComDataPacket::ResetBuffer() {
  buffer_.clear();
  queue_.clear();
  skippingToStop_ = false;
}

void TComDataPacket::Feed(const QString& text) {
  buffer_ += text;
  Split();
  if (!queue_.empty()) ScheduleDelivery();
}

void TComDataPacket::Take(const QString& packet) {
  if (!packet.isEmpty()) queue_.push_back(packet);
}

// Only logs; the callers drop the text afterwards, so buffer_ still has its full length here.
void TComDataPacket::Overflowed() {
  qCWarning(lcSerialPort, "%s: %lld characters without the end of a packet were dropped", qPrintable(Name()),
            static_cast<long long>(buffer_.size()));
}

// Takes every complete packet out of buffer_ and leaves the unfinished rest for the next Feed.
// Each pass of the loop either returns or removes at least one character, so it ends.
void TComDataPacket::Split() {
  const QString& start = StartString;
  const QString& stop = StopString;
  if (start.isEmpty() && stop.isEmpty()) {
    Take(buffer_);
    buffer_.clear();
    return;
  }
  for (;;) {
    if (!start.isEmpty()) {
      const qsizetype at = buffer_.indexOf(start);
      if (at < 0) {
        // Junk before any start: keep only what may begin a start string.
        const qsizetype keep = qMin<qsizetype>(buffer_.size(), start.size() - 1);
        // With start "AB" and buffer "xxA", keep is 1: "xx" goes and "A" stays, so a "B" in the
        // next piece still completes the start.
        buffer_.remove(0, buffer_.size() - keep);
        return;
      }
      buffer_.remove(0, at);
      // The search begins behind the start string so that it is not found as its own end. With
      // start "$" and no stop, "$12$34" gives end 3 and packet "12"; tail is 0, so "$34" stays as
      // the next packet's beginning.
      const qsizetype end = buffer_.indexOf(stop.isEmpty() ? start : stop, start.size());
      const qsizetype tail = stop.isEmpty() ? 0 : stop.size();
      // Without its end yet, the packet is at least as long as the text but
      // for what may begin the next start string.
      const qsizetype least = stop.isEmpty() ? buffer_.size() - (start.size() - 1) : buffer_.size();
      // The limit counts the start and stop strings, even when IncludeStrings is off. With
      // one-character strings and a limit of 1024, 1022 characters between them still fit (end
      // 1023, tail 1).
      if (end < 0 ? least > MaxBufferSize : end + tail > MaxBufferSize) {
        // Too long to be a packet, however it arrived: drop its start and
        // look for the next one.
        Overflowed();
        // Only the start string is removed, so another start inside the dropped text can still
        // open a valid packet.
        buffer_.remove(0, start.size());
        continue;
      }
      if (end < 0) return;
      Take(IncludeStrings ? buffer_.left(end + tail) : buffer_.mid(start.size(), end - start.size()));
      buffer_.remove(0, end + tail);
      continue;
    }
    const qsizetype end = buffer_.indexOf(stop);
    if (end < 0) {
      // The flag limits the log to one entry per dropped packet, however many more pieces of it
      // arrive.
      if (!skippingToStop_ && buffer_.size() > MaxBufferSize) {
        Overflowed();
        skippingToStop_ = true;
      }
      // The rest of a dropped packet, up to its stop string, goes too.
      if (skippingToStop_) buffer_.remove(0, qMax<qsizetype>(0, buffer_.size() - (stop.size() - 1)));
      return;
    }
    const bool tooLong = end + stop.size() > MaxBufferSize;
    // Reports a packet whose stop string arrived before the length check above could catch it; one
    // already being skipped has been logged.
    if (tooLong && !skippingToStop_) Overflowed();
    const QString packet = IncludeStrings ? buffer_.left(end + stop.size()) : buffer_.left(end);
    buffer_.remove(0, end + stop.size());
    if (!tooLong && !skippingToStop_) Take(packet);
    // The stop string just removed ends the dropped packet, so the next one counts again.
    skippingToStop_ = false;
  }
}

void TComDataPacket::ScheduleDelivery() {
  // One posted call empties the whole queue, and a running Deliver picks up new packets in its own
  // loop, so neither case needs another.
  if (scheduled_ || delivering_) return;
  scheduled_ = true;
  QMetaObject::invokeMethod(this, [this] { Deliver(); }, Qt::QueuedConnection);
}

void TComDataPacket::Deliver() {
  scheduled_ = false;
  if (delivering_) return;
  // A handler may delete this splitter; self then turns null, and neither the loop nor the last
  // line touches its members.
  QPointer<TComDataPacket> self(this);
  delivering_ = true;
  while (self && !queue_.empty()) {
    // Copied and removed before the handler runs, so a ResetBuffer or Feed from inside it cannot
    // disturb the packet in hand. Without a handler, packets are simply discarded.
    const QString packet = queue_.front();
    queue_.pop_front();
    if (OnPacket) Application().RunEvent(this, [&] { OnPacket(this, packet); });
  }
  if (self) delivering_ = false;
}
