#pragma once
// The one service through which every message box, input box, file dialog,
// print dialog and modal form goes, and which records sounds.
//
// Normally it shows real windows. While a UiScript is alive it is scripted:
// nothing waits for a person; each message, input, file dialog and modal form
// takes the next expectation of the script (or a handler registered for a form
// class), everything shown is recorded with its title, text, icon and buttons,
// and anything the script did not expect is recorded as a problem and answered
// with Cancel (or the default answer). Calls from worker threads are carried to
// the main thread first (a blocking queued call), so a job's message is
// answered there like any other.
//
//   UiScript script;
//   script.ExpectMessage(mrNo).Containing("excluir");
//   script.ExpectForm("TF_Login", [](TForm& f) { ...; f.SetModalResult(mrOk); });
//   ... drive the form ...
//   EXPECT_TRUE(script.Problems().isEmpty()) << script.Problems().join("\n").toStdString();

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <typeinfo>

#include "platform/ui/UiTypes.h"

class TForm;

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned {
  mbYes = 1u << 0,
  mbNo = 1u << 1,
  mbOK = 1u << 2,
  mbCancel = 1u << 3,
  mbAbort = 1u << 4,
  mbRetry = 1u << 5,
  mbIgnore = 1u << 6,
  mbAll = 1u << 7,
  mbNoToAll = 1u << 8,
  mbYesToAll = 1u << 9,
  mbHelp = 1u << 10,
  mbClose = 1u << 11,
};
using TMsgDlgButtons = unsigned;
inline constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
inline constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
inline constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
inline constexpr TMsgDlgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

namespace ui {

enum class ShownKind { Message, Input, OpenFile, SaveFile, Print, Form, ModelessForm, Sound };
enum class MsgIcon { None, Warning, Error, Information, Question };

// One thing the service showed (or played).
struct ShownItem {
  ShownKind kind = ShownKind::Message;
  QString title;
  QString text;  // message text, input prompt, file filter, form text, sound file ("" = beep)
  MsgIcon icon = MsgIcon::None;
  QList<int> buttons;  // modal results of the buttons offered, in order
  QString formClass;
  QString formName;
  int answer = mrNone;  // the modal result given
  QString value;        // the input text or file name given
  bool fromWorkerThread = false;
};

struct MessageRequest {
  QString title;
  QString text;
  MsgIcon icon = MsgIcon::None;
  QList<int> buttons;  // modal results, in order
  int defaultButton = mrNone;
  int escapeButton = mrNone;
};

struct FileRequest {
  bool save = false;
  QString title;
  QString filter;  // "Excel (*.xlsx)|*.xlsx" or Qt form
  QString defaultExt;
  QString initialDir;
  QString fileName;  // in: proposed; out: chosen
  bool overwritePrompt = false;
};

class UiScript;

class DialogService {
 public:
  static DialogService& Instance();

  int Message(const MessageRequest& request);
  bool Input(const QString& caption, const QString& prompt, QString& value, bool password = false);
  bool File(FileRequest& request);
  bool Print(const QString& title);
  // ShowModal of a form goes through here; returns the modal result.
  int RunModal(TForm& form);
  void FormShownModeless(TForm& form);
  // Sounds: real playback only when not scripted; always recorded while scripted.
  bool Scripted() const { return script_ != nullptr; }
  void RecordSound(const QString& file);

  UiScript* Script() const { return script_; }
  void SetScript(UiScript* script) { script_ = script; }

 private:
  DialogService() = default;
  UiScript* script_ = nullptr;
};

// An expectation of the script: what it answers, and optional checks of what
// is shown.
class Expectation {
 public:
  Expectation& Text(const QString& exact) {
    text_ = exact;
    return *this;
  }
  Expectation& Containing(const QString& part) {
    contains_ = part;
    return *this;
  }
  Expectation& Title(const QString& title) {
    title_ = title;
    hasTitle_ = true;
    return *this;
  }
  Expectation& Icon(MsgIcon icon) {
    icon_ = icon;
    hasIcon_ = true;
    return *this;
  }

 private:
  friend class UiScript;
  ShownKind kind_ = ShownKind::Message;
  int answer_ = mrNone;
  QString value_;
  bool accept_ = true;
  QString formClass_;
  std::function<void(TForm&)> formHandler_;
  QString text_, contains_, title_;
  bool hasTitle_ = false, hasIcon_ = false;
  MsgIcon icon_ = MsgIcon::None;
};

class UiScript {
 public:
  UiScript();
  ~UiScript();
  UiScript(const UiScript&) = delete;
  UiScript& operator=(const UiScript&) = delete;

  // ---- expectations, met in order ----
  Expectation& ExpectMessage(int answer);
  Expectation& ExpectInput(const QString& value);
  Expectation& ExpectInputCancel();
  Expectation& ExpectOpenFile(const QString& fileName);
  Expectation& ExpectSaveFile(const QString& fileName);
  Expectation& ExpectFileCancel();
  Expectation& ExpectPrint(bool accept = true);
  // A modal form of the class: the handler drives it (the form is shown and
  // its OnShow has run) and should bring it to a modal result.
  Expectation& ExpectForm(const QString& formClass, std::function<void(TForm&)> handler);
  Expectation& ExpectForm(const QString& formClass, int modalResult);
  template <class F>
  Expectation& ExpectForm(std::function<void(F&)> handler);

  // ---- standing handlers ----
  // Every modal form of the class that no expectation is waiting for.
  void OnForm(const QString& formClass, std::function<void(TForm&)> handler);
  // Every message that no expectation is waiting for; returns the answer.
  void OnMessage(std::function<int(const ShownItem&)> handler);
  // Answer unexpected messages with `answer` instead of recording a problem.
  void SetDefaultAnswer(int answer) { defaultAnswer_ = answer; }

  // ---- what happened ----
  const QList<ShownItem>& Shown() const { return shown_; }
  QList<ShownItem> Shown(ShownKind kind) const;
  // Texts of the messages shown, in order.
  QStringList Messages() const;
  QStringList Sounds() const;
  // Unexpected items, failed checks and expectations never met.
  QStringList Problems() const;
  int PendingExpectations() const { return int(queue_.size()); }
  void Clear();

  // Service side.
  int AnswerMessage(ShownItem& item);
  bool AnswerInput(ShownItem& item, QString& value);
  bool AnswerFile(ShownItem& item, QString& fileName);
  bool AnswerPrint(ShownItem& item);
  // Returns the handler for a modal form, or an empty function when unexpected.
  std::function<void(TForm&)> HandlerForForm(ShownItem& item);
  void Record(const ShownItem& item) { shown_.push_back(item); }
  void SetAnswer(int index, int answer);
  void AddProblem(const QString& problem) { problems_ << problem; }

  template <class F>
  static QString ClassNameOf();

 private:
  Expectation& Push(Expectation e);
  Expectation& Push(ShownKind kind, int answer, const QString& value, bool accept);
  bool TakeFront(ShownKind kind, ShownItem& item, Expectation& out);
  void Check(const Expectation& e, const ShownItem& item);

  UiScript* previous_ = nullptr;
  std::deque<std::unique_ptr<Expectation>> queue_;
  std::map<QString, std::function<void(TForm&)>> formHandlers_;
  std::function<int(const ShownItem&)> messageHandler_;
  int defaultAnswer_ = mrNone;
  QList<ShownItem> shown_;
  QStringList problems_;
};

template <class F>
QString UiScript::ClassNameOf() {
  return DemangledClassName(typeid(F).name());
}

template <class F>
Expectation& UiScript::ExpectForm(std::function<void(F&)> handler) {
  return ExpectForm(ClassNameOf<F>(), [handler](TForm& f) {
    if (auto* typed = dynamic_cast<F*>(&f)) handler(*typed);
  });
}

// Test helpers that act as a person would.
// Clicks a control if it is visible and enabled up to its form (false otherwise);
// the click runs inside the application's exception handler.
bool UserClick(QWidget* control);
// Sends a key to the form's focused control (or the form) through the key pipeline.
void PressKey(TForm* form, int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {});
// Types text into the form's focused control, key by key.
void TypeText(TForm* form, const QString& text);

}  // namespace ui
