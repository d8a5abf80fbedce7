#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <cxxabi.h>
#include <memory>

#include "platform/i18n/Translations.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"

namespace ui {

namespace {
// Set while the main thread answers a call carried over from a worker.
bool g_fromWorker = false;

template <class R>
R OnMainThread(const std::function<R()>& call) {
  if (Application().IsMainThread()) return call();
  R result{};
  Synchronize([&] {
    const bool outer = g_fromWorker;
    g_fromWorker = true;
    try {
      result = call();
    } catch (...) {
      g_fromWorker = outer;
      throw;
    }
    g_fromWorker = outer;
  });
  return result;
}

const char* ButtonTextId(int result) {
  switch (result) {
    case mrYes: return "SMsgDlgYes";
    case mrNo: return "SMsgDlgNo";
    case mrOk: return "SMsgDlgOK";
    case mrCancel: return "SMsgDlgCancel";
    case mrAbort: return "SMsgDlgAbort";
    case mrRetry: return "SMsgDlgRetry";
    case mrIgnore: return "SMsgDlgIgnore";
    case mrAll: return "SMsgDlgAll";
    case mrNoToAll: return "SMsgDlgNoToAll";
    case mrYesToAll: return "SMsgDlgYesToAll";
    case mrClose: return "SMsgDlgClose";
    default: return "SMsgDlgHelp";
  }
}

QString KindName(ShownKind k) {
  switch (k) {
    case ShownKind::Message: return QStringLiteral("message");
    case ShownKind::Input: return QStringLiteral("input box");
    case ShownKind::OpenFile: return QStringLiteral("open-file dialog");
    case ShownKind::SaveFile: return QStringLiteral("save-file dialog");
    case ShownKind::Print: return QStringLiteral("print dialog");
    case ShownKind::Form: return QStringLiteral("modal form");
    case ShownKind::ModelessForm: return QStringLiteral("form");
    case ShownKind::Sound: return QStringLiteral("sound");
  }
  return {};
}

QString Describe(const ShownItem& item) {
  QString d = KindName(item.kind);
  if (!item.formClass.isEmpty()) d += QLatin1Char(' ') + item.formClass;
  if (!item.title.isEmpty()) d += QStringLiteral(" \"%1\"").arg(item.title);
  if (!item.text.isEmpty()) d += QStringLiteral(": \"%1\"").arg(item.text);
  return d;
}

QString QtFilter(const QString& vclFilter) {
  if (!vclFilter.contains(QLatin1Char('|'))) return vclFilter;
  const QStringList parts = vclFilter.split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString desc = parts[i];
    const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
    out << (desc.contains(QLatin1Char('(')) ? desc : desc + QStringLiteral(" (") + patterns + QLatin1Char(')'));
  }
  return out.join(QStringLiteral(";;"));
}

QWidget* DialogParent() {
  TForm* f = Screen().ActiveForm();
  return f && f->isVisible() ? f : nullptr;
}
}  // namespace

DialogService& DialogService::Instance() {
  static DialogService s;
  return s;
}

int DialogService::Message(const MessageRequest& request) {
  return OnMainThread<int>([&]() -> int {
    if (script_) {
      ShownItem item;
      item.kind = ShownKind::Message;
      item.title = request.title;
      item.text = request.text;
      item.icon = request.icon;
      item.buttons = request.buttons;
      item.fromWorkerThread = g_fromWorker;
      return script_->AnswerMessage(item);
    }
    QMessageBox box(DialogParent());
    box.setWindowTitle(request.title);
    box.setText(request.text);
    switch (request.icon) {
      case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
      case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
      case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
      case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
      case MsgIcon::None: break;
    }
    std::map<QAbstractButton*, int> results;
    for (int r : request.buttons) {
      QPushButton* b = box.addButton(UiText(ButtonTextId(r)), QMessageBox::ActionRole);
      results[b] = r;
      if (r == request.defaultButton) box.setDefaultButton(b);
      if (r == request.escapeButton) box.setEscapeButton(b);
    }
    box.exec();
    const auto it = results.find(box.clickedButton());
    return it == results.end() ? (request.escapeButton != mrNone ? request.escapeButton : mrCancel) : it->second;
  });
}

bool DialogService::Input(const QString& caption, const QString& prompt, QString& value, bool password) {
  return OnMainThread<bool>([&]() -> bool {
    if (script_) {
      ShownItem item;
      item.kind = ShownKind::Input;
      item.title = caption;
      item.text = prompt;
      item.value = value;
      item.buttons = {mrOk, mrCancel};
      item.fromWorkerThread = g_fromWorker;
      return script_->AnswerInput(item, value);
    }
    bool ok = false;
    const QString text = QInputDialog::getText(DialogParent(), caption, prompt,
                                               password ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
    if (ok) value = text;
    return ok;
  });
}

bool DialogService::File(FileRequest& request) {
  return OnMainThread<bool>([&]() -> bool {
    if (script_) {
      ShownItem item;
      item.kind = request.save ? ShownKind::SaveFile : ShownKind::OpenFile;
      item.title = request.title;
      item.text = request.filter;
      item.value = request.fileName;
      item.buttons = {mrOk, mrCancel};
      item.fromWorkerThread = g_fromWorker;
      return script_->AnswerFile(item, request.fileName);
    }
    const QString dir = request.fileName.isEmpty() ? request.initialDir
                        : request.initialDir.isEmpty()
                            ? request.fileName
                            : request.initialDir + QLatin1Char('/') + request.fileName;
    QFileDialog::Options opts;
    if (!request.overwritePrompt) opts |= QFileDialog::DontConfirmOverwrite;
    QString name = request.save
                       ? QFileDialog::getSaveFileName(DialogParent(), request.title, dir, QtFilter(request.filter),
                                                      nullptr, opts)
                       : QFileDialog::getOpenFileName(DialogParent(), request.title, dir, QtFilter(request.filter));
    if (name.isEmpty()) return false;
    if (!request.defaultExt.isEmpty() && QFileInfo(name).suffix().isEmpty())
      name += QLatin1Char('.') + request.defaultExt;
    request.fileName = name;
    return true;
  });
}

bool DialogService::Print(const QString& title) {
  return OnMainThread<bool>([&]() -> bool {
    if (script_) {
      ShownItem item;
      item.kind = ShownKind::Print;
      item.title = title;
      item.buttons = {mrOk, mrCancel};
      item.fromWorkerThread = g_fromWorker;
      return script_->AnswerPrint(item);
    }
    QPrinter printer;
    QPrintDialog dialog(&printer, DialogParent());
    dialog.setWindowTitle(title);
    return dialog.exec() == QDialog::Accepted;
  });
}

int DialogService::RunModal(TForm& form) {
  if (!script_) {
    form.RunModalLoop();
    return form.ModalResult();
  }
  UiScript* script = script_;
  ShownItem item;
  item.kind = ShownKind::Form;
  item.title = form.Caption();
  item.text = form.ScriptText();
  item.formClass = form.ClassName();
  item.formName = form.Name();
  item.fromWorkerThread = g_fromWorker;
  const auto handler = script->HandlerForForm(item);
  const int index = int(script->Shown().size());
  script->Record(item);
  if (!handler) {
    form.AbortModal(mrCancel);
    return mrCancel;
  }
  auto done = std::make_shared<bool>(false);
  QPointer<TForm> guard(&form);
  const QString formClass = item.formClass;
  QMetaObject::invokeMethod(
      &form,
      [guard, done, handler, script, formClass] {
        if (!guard || *done) return;
        Application().RunEvent(guard, [&] { handler(*guard); });
        // Runs after the close check the handler may have caused.
        QMetaObject::invokeMethod(
            qApp,
            [guard, done, script, formClass] {
              // A modal result that survived the close check is the form closing.
              if (*done || !guard || !guard->Modal() || guard->ModalResult() != mrNone) return;
              if (DialogService::Instance().Script() == script)
                script->AddProblem(QStringLiteral("modal form %1 was left open by the script").arg(formClass));
              guard->AbortModal(mrCancel);
            },
            Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
  form.RunModalLoop();
  *done = true;
  const int result = form.ModalResult();
  if (DialogService::Instance().Script() == script) script->SetAnswer(index, result);
  return result;
}

void DialogService::FormShownModeless(TForm& form) {
  if (!script_) return;
  ShownItem item;
  item.kind = ShownKind::ModelessForm;
  item.title = form.Caption();
  item.formClass = form.ClassName();
  item.formName = form.Name();
  script_->Record(item);
}

void DialogService::RecordSound(const QString& file) {
  if (!script_) return;
  ShownItem item;
  item.kind = ShownKind::Sound;
  item.text = file;
  item.fromWorkerThread = g_fromWorker;
  script_->Record(item);
}

// ---------------------------------------------------------------- script

UiScript::UiScript() {
  previous_ = DialogService::Instance().Script();
  DialogService::Instance().SetScript(this);
}

UiScript::~UiScript() { DialogService::Instance().SetScript(previous_); }

Expectation& UiScript::Push(Expectation e) {
  queue_.push_back(std::make_unique<Expectation>(std::move(e)));
  return *queue_.back();
}

Expectation& UiScript::Push(ShownKind kind, int answer, const QString& value, bool accept) {
  Expectation e;
  e.kind_ = kind;
  e.answer_ = answer;
  e.value_ = value;
  e.accept_ = accept;
  return Push(std::move(e));
}

Expectation& UiScript::ExpectMessage(int answer) { return Push(ShownKind::Message, answer, {}, true); }
Expectation& UiScript::ExpectInput(const QString& value) { return Push(ShownKind::Input, mrOk, value, true); }
Expectation& UiScript::ExpectInputCancel() { return Push(ShownKind::Input, mrCancel, {}, false); }
Expectation& UiScript::ExpectOpenFile(const QString& fileName) {
  return Push(ShownKind::OpenFile, mrOk, fileName, true);
}
Expectation& UiScript::ExpectSaveFile(const QString& fileName) {
  return Push(ShownKind::SaveFile, mrOk, fileName, true);
}
Expectation& UiScript::ExpectFileCancel() {
  Expectation& e = Push(ShownKind::OpenFile, mrCancel, {}, false);
  e.formClass_ = QStringLiteral("*");  // either kind of file dialog
  return e;
}
Expectation& UiScript::ExpectPrint(bool accept) {
  return Push(ShownKind::Print, accept ? mrOk : mrCancel, {}, accept);
}

Expectation& UiScript::ExpectForm(const QString& formClass, std::function<void(TForm&)> handler) {
  Expectation e;
  e.kind_ = ShownKind::Form;
  e.formClass_ = formClass;
  e.formHandler_ = std::move(handler);
  return Push(std::move(e));
}

Expectation& UiScript::ExpectForm(const QString& formClass, int modalResult) {
  return ExpectForm(formClass, [modalResult](TForm& f) { f.SetModalResult(modalResult); });
}

void UiScript::OnForm(const QString& formClass, std::function<void(TForm&)> handler) {
  formHandlers_[formClass] = std::move(handler);
}

void UiScript::OnMessage(std::function<int(const ShownItem&)> handler) { messageHandler_ = std::move(handler); }

QList<ShownItem> UiScript::Shown(ShownKind kind) const {
  QList<ShownItem> out;
  for (const auto& s : shown_)
    if (s.kind == kind) out << s;
  return out;
}

QStringList UiScript::Messages() const {
  QStringList out;
  for (const auto& s : shown_)
    if (s.kind == ShownKind::Message) out << s.text;
  return out;
}

QStringList UiScript::Sounds() const {
  QStringList out;
  for (const auto& s : shown_)
    if (s.kind == ShownKind::Sound) out << s.text;
  return out;
}

QStringList UiScript::Problems() const {
  QStringList out = problems_;
  for (const auto& e : queue_) {
    QString what = KindName(e->kind_);
    if (e->kind_ == ShownKind::Form) what += QLatin1Char(' ') + e->formClass_;
    if (!e->text_.isEmpty()) what += QStringLiteral(" \"%1\"").arg(e->text_);
    if (!e->contains_.isEmpty()) what += QStringLiteral(" containing \"%1\"").arg(e->contains_);
    out << QStringLiteral("expected %1 was never shown").arg(what);
  }
  return out;
}

void UiScript::Clear() {
  queue_.clear();
  shown_.clear();
  problems_.clear();
}

void UiScript::SetAnswer(int index, int answer) {
  if (index >= 0 && index < shown_.size()) shown_[index].answer = answer;
}

bool UiScript::TakeFront(ShownKind kind, ShownItem& item, Expectation& out) {
  if (queue_.empty()) return false;
  Expectation& front = *queue_.front();
  bool match = front.kind_ == kind;
  if (kind == ShownKind::SaveFile && front.kind_ == ShownKind::OpenFile && front.formClass_ == QLatin1String("*"))
    match = true;
  if (match && kind == ShownKind::Form) match = front.formClass_ == item.formClass;
  if (!match) return false;
  out = std::move(front);
  queue_.pop_front();
  return true;
}

void UiScript::Check(const Expectation& e, const ShownItem& item) {
  if (!e.text_.isEmpty() && item.text != e.text_)
    problems_ << QStringLiteral("%1: expected the text \"%2\"").arg(Describe(item), e.text_);
  if (!e.contains_.isEmpty() && !item.text.contains(e.contains_))
    problems_ << QStringLiteral("%1: expected a text containing \"%2\"").arg(Describe(item), e.contains_);
  if (e.hasTitle_ && item.title != e.title_)
    problems_ << QStringLiteral("%1: expected the title \"%2\"").arg(Describe(item), e.title_);
  if (e.hasIcon_ && item.icon != e.icon_)
    problems_ << QStringLiteral("%1: expected another icon").arg(Describe(item));
}

int UiScript::AnswerMessage(ShownItem& item) {
  Expectation e;
  int answer = mrNone;
  if (TakeFront(ShownKind::Message, item, e)) {
    Check(e, item);
    answer = e.answer_;
    if (!item.buttons.contains(answer))
      problems_ << QStringLiteral("%1: the answer %2 is not one of its buttons").arg(Describe(item)).arg(answer);
  } else if (messageHandler_) {
    answer = messageHandler_(item);
  } else if (defaultAnswer_ != mrNone) {
    answer = defaultAnswer_;
  } else {
    problems_ << QStringLiteral("unexpected %1").arg(Describe(item));
    answer = item.buttons.contains(mrCancel) ? mrCancel : item.buttons.value(item.buttons.size() - 1, mrCancel);
  }
  item.answer = answer;
  shown_ << item;
  return answer;
}

bool UiScript::AnswerInput(ShownItem& item, QString& value) {
  Expectation e;
  bool ok = false;
  if (TakeFront(ShownKind::Input, item, e)) {
    Check(e, item);
    ok = e.accept_;
    if (ok) value = e.value_;
  } else {
    problems_ << QStringLiteral("unexpected %1").arg(Describe(item));
  }
  item.answer = ok ? mrOk : mrCancel;
  item.value = ok ? value : QString();
  shown_ << item;
  return ok;
}

bool UiScript::AnswerFile(ShownItem& item, QString& fileName) {
  Expectation e;
  bool ok = false;
  if (TakeFront(item.kind, item, e)) {
    Check(e, item);
    if (e.accept_ && e.kind_ != item.kind)
      problems_ << QStringLiteral("%1: expected a %2").arg(Describe(item), KindName(e.kind_));
    ok = e.accept_;
    if (ok) fileName = e.value_;
  } else {
    problems_ << QStringLiteral("unexpected %1").arg(Describe(item));
  }
  item.answer = ok ? mrOk : mrCancel;
  item.value = ok ? fileName : QString();
  shown_ << item;
  return ok;
}

bool UiScript::AnswerPrint(ShownItem& item) {
  Expectation e;
  bool ok = false;
  if (TakeFront(ShownKind::Print, item, e)) {
    ok = e.accept_;
  } else {
    problems_ << QStringLiteral("unexpected %1").arg(Describe(item));
  }
  item.answer = ok ? mrOk : mrCancel;
  shown_ << item;
  return ok;
}

std::function<void(TForm&)> UiScript::HandlerForForm(ShownItem& item) {
  Expectation e;
  if (TakeFront(ShownKind::Form, item, e)) {
    Check(e, item);
    return e.formHandler_;
  }
  const auto it = formHandlers_.find(item.formClass);
  if (it != formHandlers_.end()) return it->second;
  problems_ << QStringLiteral("unexpected %1").arg(Describe(item));
  return {};
}

QString DemangledClassName(const char* mangled) {
  int status = 0;
  char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  QString out = status == 0 && name ? QString::fromLatin1(name) : QString::fromLatin1(mangled);
  std::free(name);
  const auto pos = out.lastIndexOf(QLatin1String("::"));
  if (pos >= 0) out = out.mid(pos + 2);
  return out;
}

// ---------------------------------------------------------------- acting as a person

bool UserClick(QWidget* control) {
  TControl* c = TControl::Of(control);
  if (!c || !CanFocusWidget(control)) return false;
  bool clicked = false;
  Application().RunEvent(control, [&] {
    // A button takes the focus when clicked, so the focused control's exit
    // handler runs first (a speed button does not).
    if (control->focusPolicy() & Qt::ClickFocus) {
      if (TForm* f = ParentForm(control); f && f->isVisible()) f->FocusControl(control);
    }
    clicked = true;
    c->ClickByUser();
  });
  return clicked;
}

void PressKey(TForm* form, int qtKey, Qt::KeyboardModifiers mods, const QString& text) {
  if (!form) return;
  QWidget* target = form->ActiveControl() ? form->ActiveControl() : form;
  QString t = text;
  if (t.isEmpty()) {
    switch (qtKey) {
      case Qt::Key_Return:
      case Qt::Key_Enter: t = QStringLiteral("\r"); break;
      case Qt::Key_Escape: t = QString(QChar(27)); break;
      case Qt::Key_Backspace: t = QString(QChar(8)); break;
      case Qt::Key_Tab: t = QStringLiteral("\t"); break;
      case Qt::Key_Space: t = QStringLiteral(" "); break;
      default:
        if (!(mods & (Qt::ControlModifier | Qt::AltModifier)) &&
            ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))) {
          QChar ch(qtKey);
          t = (mods & Qt::ShiftModifier) ? QString(ch) : QString(ch.toLower());
        }
        break;
    }
  }
  QPointer<QWidget> guard(target);
  QKeyEvent press(QEvent::KeyPress, qtKey, mods, t);
  QCoreApplication::sendEvent(target, &press);
  if (!guard) return;
  QKeyEvent release(QEvent::KeyRelease, qtKey, mods, t);
  QCoreApplication::sendEvent(guard, &release);
}

void TypeText(TForm* form, const QString& text) {
  for (QChar ch : text) {
    const QChar up = ch.toUpper();
    int key = Qt::Key_unknown;
    if ((up >= QLatin1Char('A') && up <= QLatin1Char('Z')) || (up >= QLatin1Char('0') && up <= QLatin1Char('9')))
      key = up.unicode();
    else if (ch == QLatin1Char(' '))
      key = Qt::Key_Space;
    else if (ch == QLatin1Char(','))
      key = Qt::Key_Comma;
    else if (ch == QLatin1Char('.'))
      key = Qt::Key_Period;
    else if (ch == QLatin1Char('-'))
      key = Qt::Key_Minus;
    PressKey(form, key, Qt::NoModifier, QString(ch));
  }
}

}  // namespace ui
