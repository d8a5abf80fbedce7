#include "platform/ui/StdCtrls.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTextBlock>
#include <cmath>

#include "platform/i18n/Translations.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"

namespace {
Qt::Alignment HAlign(TAlignment a) {
  switch (a) {
    case TAlignment::taRightJustify: return Qt::AlignRight;
    case TAlignment::taCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}
}  // namespace

// ---------------------------------------------------------------- TLabel

TLabel::TLabel(QWidget* parent, const QString& name, const QString& caption) : TWinControl<QLabel>(parent) {
  setObjectName(name);
  setFocusPolicy(Qt::NoFocus);
  setTextFormat(Qt::PlainText);
  // A label built in code shows what the form gives it or nothing: its name
  // is the designer's placeholder, never text for a clerk.
  SetCaption(caption);
}

void TLabel::Refresh() {
  setText(ShowAccelChar ? StripHotkey(caption_) : caption_);
  Qt::Alignment v = layout_ == TTextLayout::tlCenter   ? Qt::AlignVCenter
                    : layout_ == TTextLayout::tlBottom ? Qt::AlignBottom
                                                       : Qt::AlignTop;
  setAlignment(HAlign(alignment_) | v);
  if (autoSize_ && Align() == TAlign::alNone) {
    if (wordWrap()) {
      resize(width(), heightForWidth(width()));
    } else {
      resize(sizeHint());
    }
  }
}

void TLabel::SetCaption(const QString& caption) {
  caption_ = caption;
  Refresh();
}
void TLabel::SetAlignment(TAlignment a) {
  alignment_ = a;
  Refresh();
}
void TLabel::SetLayout(TTextLayout l) {
  layout_ = l;
  Refresh();
}
void TLabel::SetWordWrap(bool on) {
  setWordWrap(on);
  Refresh();
}
void TLabel::SetAutoSize(bool on) {
  autoSize_ = on;
  Refresh();
}

void TLabel::mouseReleaseEvent(QMouseEvent* e) {
  QLabel::mouseReleaseEvent(e);
  if (e->button() == Qt::LeftButton && rect().contains(e->pos())) RunUserEvent(OnClick);
}

// ---------------------------------------------------------------- TEdit

TEdit::TEdit(QWidget* parent, const QString& name) : TWinControl<QLineEdit>(parent) {
  setObjectName(name);
  resize(121, 21);
  connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
    const QString cased = ApplyCase(t);
    if (cased != t) {
      const int pos = cursorPosition();
      QSignalBlocker block(this);
      setText(cased);
      setCursorPosition(pos);
    }
    Modified = true;
    Application().RunEvent(this, [this] { Change(); });
  });
}

QString TEdit::ApplyCase(const QString& text) const {
  switch (charCase_) {
    case TEditCharCase::ecUpperCase: return text.toUpper();
    case TEditCharCase::ecLowerCase: return text.toLower();
    default: return text;
  }
}

void TEdit::SetText(const QString& text) {
  const QString t = ApplyCase(text);
  if (t == this->text()) return;
  {
    QSignalBlocker block(this);
    setText(t);
  }
  Change();
}

void TEdit::Change() {
  if (OnChange) OnChange(this);
}

void TEdit::SetMaxLength(int n) {
  maxLength_ = std::max(0, n);
  setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
}

void TEdit::SetCharCase(TEditCharCase c) {
  charCase_ = c;
  SetText(text());
}

void TEdit::SetPasswordChar(QChar c) {
  passwordChar_ = c;
  setEchoMode(c.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

TAlignment TEdit::Alignment() const {
  const Qt::Alignment a = alignment();
  if (a & Qt::AlignRight) return TAlignment::taRightJustify;
  if (a & Qt::AlignHCenter) return TAlignment::taCenter;
  return TAlignment::taLeftJustify;
}

void TEdit::SetAlignment(TAlignment a) { setAlignment(HAlign(a) | Qt::AlignVCenter); }

int TEdit::SelStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }
void TEdit::SetSelStart(int pos) { setCursorPosition(pos); }
int TEdit::SelLength() const { return hasSelectedText() ? int(selectedText().size()) : 0; }
void TEdit::SetSelLength(int len) { setSelection(SelStart(), len); }

void TEdit::DoEnter() {
  if (AutoSelect) selectAll();
  TControl::DoEnter();
}

// ---------------------------------------------------------------- TMemo

namespace {

// The control's text keeps LF alone between lines; the memo's own text has CR LF.
QString PlainText(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

// Length of a text of the control as the memo's text counts it (CR LF for each
// break; a selection shows its breaks as paragraph separators).
qsizetype MemoLength(QStringView plain) {
  qsizetype n = plain.size();
  for (QChar c : plain)
    if (c == u'\n' || c == QChar::ParagraphSeparator) ++n;
  return n;
}

// The longest start of `plain` whose memo length is at most `limit` (a break
// that does not fit whole goes).
qsizetype FittingLength(const QString& plain, int limit) {
  qsizetype used = 0, i = 0;
  for (; i < plain.size(); ++i) {
    used += plain[i] == u'\n' ? 2 : 1;
    if (used > limit) break;
  }
  return i;
}

}  // namespace

int TMemoLines::Count() const {
  const std::vector<TMemo::TLinePlace> lines = m_->LinePlaces();
  return int(lines.size()) - (lines.back().length == 0 ? 1 : 0);
}
QString TMemoLines::Strings(int index) const {
  if (index < 0 || index >= Count()) return {};
  const TMemo::TLinePlace place = m_->LinePlaces()[size_t(index)];
  return m_->toPlainText().mid(place.start, place.length);
}
QStringList TMemoLines::List() const {
  const QString plain = m_->toPlainText();
  const std::vector<TMemo::TLinePlace> lines = m_->LinePlaces();
  QStringList out;
  for (const TMemo::TLinePlace& l : lines) out << plain.mid(l.start, l.length);
  if (lines.back().length == 0) out.removeLast();
  return out;
}
void TMemoLines::Assign(const QStringList& lines) {
  m_->SetPlain(lines.isEmpty() ? QString() : PlainText(lines.join(QLatin1Char('\n'))) + QLatin1Char('\n'));
}
void TMemoLines::Add(const QString& line) { Insert(Count(), line); }
void TMemoLines::Insert(int index, const QString& line) {
  const std::vector<TMemo::TLinePlace> lines = m_->LinePlaces();
  QString plain = m_->toPlainText();
  if (index < 0) return;
  if (size_t(index) < lines.size()) {
    plain.insert(lines[size_t(index)].start, PlainText(line) + QLatin1Char('\n'));
  } else if (size_t(index) == lines.size() && lines.back().length > 0) {
    plain += QLatin1Char('\n') + PlainText(line);
  } else {
    return;
  }
  m_->SetPlain(plain);
}
void TMemoLines::Delete(int index) {
  const std::vector<TMemo::TLinePlace> lines = m_->LinePlaces();
  if (index < 0 || size_t(index) >= lines.size()) return;
  const TMemo::TLinePlace& l = lines[size_t(index)];
  const qsizetype end = size_t(index) + 1 < lines.size() ? lines[size_t(index) + 1].start : l.start + l.length;
  QString plain = m_->toPlainText();
  plain.remove(l.start, end - l.start);
  m_->SetPlain(plain);
}
void TMemoLines::Clear() { m_->SetText(QString()); }
QString TMemoLines::Text() const {
  QString out;
  for (const QString& line : List()) out += line + QStringLiteral("\r\n");
  return out;
}
void TMemoLines::SetText(const QString& text) { m_->SetText(text); }

TMemo::TMemo(QWidget* parent, const QString& name) : TWinControl<QPlainTextEdit>(parent) {
  setObjectName(name);
  setTabChangesFocus(true);
  resize(185, 89);
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (inChange_) return;
    EnforceLimit();
    Modified = true;
    Application().RunEvent(this, [this] { Change(); });
  });
}

namespace {

// Where each line of the control's text (lines broken by LF) starts and how
// long it is, wrapped at `width` (0: the typed lines); the empty line after a
// closing break included.
template <class Place>
std::vector<Place> WrapPlaces(const QString& plain, int width) {
  std::vector<Place> out;
  qsizetype from = 0;
  for (;;) {
    const qsizetype lf = plain.indexOf(QLatin1Char('\n'), from);
    const qsizetype end = lf < 0 ? plain.size() : lf;
    qsizetype at = from;
    while (width > 0 && end - at > width) {
      qsizetype cut = at + width;
      if (plain[cut] == u' ') {
        while (cut < end && plain[cut] == u' ') ++cut;  // blanks past the width stay on the line
        if (cut == end) break;
      } else {
        const qsizetype blank = plain.lastIndexOf(QLatin1Char(' '), cut - 1);
        if (blank >= at) cut = blank + 1;  // else the word is broken at the width
      }
      out.push_back({at, cut - at});
      at = cut;
    }
    out.push_back({at, end - at});
    if (lf < 0) return out;
    from = lf + 1;
  }
}

struct WrapPlace {
  qsizetype start, length;
};

}  // namespace

QStringList MemoWrapLines(const QString& text, int width) {
  const QString plain = PlainText(text);
  const std::vector<WrapPlace> places = WrapPlaces<WrapPlace>(plain, std::max(0, width));
  QStringList out;
  out.reserve(qsizetype(places.size()));
  for (const WrapPlace& p : places) out << plain.mid(p.start, p.length);
  if (places.back().length == 0) out.removeLast();
  return out;
}

std::vector<TMemo::TLinePlace> TMemo::LinePlaces() const { return WrapPlaces<TLinePlace>(toPlainText(), LinesWidth()); }

QString TMemo::Text() const {
  QString t = toPlainText();
  t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return t;
}

void TMemo::EnforceLimit() {
  if (maxLength_ <= 0) return;
  const QString t = toPlainText();
  if (MemoLength(t) <= maxLength_) return;
  const qsizetype keep = FittingLength(t, maxLength_);
  inChange_ = true;
  QTextCursor c = textCursor();
  const qsizetype pos = std::min<qsizetype>(c.position(), keep);
  setPlainText(t.left(keep));
  c = textCursor();
  c.setPosition(int(pos));
  setTextCursor(c);
  inChange_ = false;
}

void TMemo::ShowText(const QString& text) { setPlainText(PlainText(text)); }

void TMemo::SetText(const QString& text) { SetPlain(PlainText(text)); }

void TMemo::SetPlain(const QString& plain) {
  QString t = plain;
  if (maxLength_ > 0 && MemoLength(t) > maxLength_) t = t.left(FittingLength(t, maxLength_));
  if (t == toPlainText()) return;
  inChange_ = true;
  setPlainText(t);
  inChange_ = false;
  Change();
}

TMemoTextScope::TMemoTextScope(TMemo& memo, const QString& text)
    : memo_(memo), saved_(memo.Text()), modified_(memo.Modified) {
  memo_.SetText(text);
}

TMemoTextScope::~TMemoTextScope() {
  // The text is back before the memo's change event runs; an error of that
  // event cannot leave the scope (it may be ending with another one).
  try {
    memo_.SetText(saved_);
  } catch (const std::exception& e) {
    qWarning("TMemoTextScope: the memo's change event failed while its text was put back: %s", e.what());
  }
  memo_.Modified = modified_;
}

void TMemo::SetMaxLength(int n) {
  maxLength_ = std::max(0, n);
  if (maxLength_ > 0 && MemoLength(toPlainText()) > maxLength_) SetPlain(toPlainText());
}

void TMemo::Change() {
  if (OnChange) OnChange(this);
}

bool TMemo::WantsKey(Word vk) const {
  if (vk == VK_RETURN) return WantReturns;
  if (vk == VK_TAB) return WantTabs();
  return false;
}

void TMemo::KeyPress(QChar& key) {
  TControl::KeyPress(key);
  if (key.isNull() || maxLength_ <= 0) return;
  const bool typing = key == QChar(13) || key.unicode() >= 32;
  if (!typing) return;
  const qsizetype typed = key == QChar(13) ? 2 : 1;
  const qsizetype selected = MemoLength(textCursor().selectedText());
  if (MemoLength(toPlainText()) - selected + typed > maxLength_) key = QChar();
}

// ---------------------------------------------------------------- TButton

TButton::TButton(QWidget* parent, const QString& name, const QString& caption) : TWinControl<QPushButton>(parent) {
  setObjectName(name);
  setText(caption.isEmpty() ? name : caption);
  setAutoDefault(false);
  resize(75, 25);
  connect(this, &QPushButton::clicked, this, [this] { Application().RunEvent(this, [this] { Click(); }); });
}

void TButton::Click() {
  if (ModalResult != mrNone) {
    if (TForm* f = ParentForm(this)) f->SetModalResult(ModalResult);
  }
  TControl::Click();
}

void TBitBtn::SetKind(TBitBtnKind kind) {
  struct K {
    TBitBtnKind kind;
    int result;
    const char* text;
  };
  static const K kinds[] = {
      {TBitBtnKind::bkOK, mrOk, "SMsgDlgOK"},         {TBitBtnKind::bkCancel, mrCancel, "SMsgDlgCancel"},
      {TBitBtnKind::bkYes, mrYes, "SMsgDlgYes"},      {TBitBtnKind::bkNo, mrNo, "SMsgDlgNo"},
      {TBitBtnKind::bkClose, mrNone, "SMsgDlgClose"}, {TBitBtnKind::bkAbort, mrAbort, "SMsgDlgAbort"},
      {TBitBtnKind::bkRetry, mrRetry, "SMsgDlgRetry"}, {TBitBtnKind::bkIgnore, mrIgnore, "SMsgDlgIgnore"},
      {TBitBtnKind::bkAll, mrAll, "SMsgDlgAll"},
  };
  for (const K& k : kinds) {
    if (k.kind != kind) continue;
    ModalResult = k.result;
    setText(UiText(k.text));
  }
  if (kind == TBitBtnKind::bkOK || kind == TBitBtnKind::bkYes) SetDefault(true);
  if (kind == TBitBtnKind::bkCancel || kind == TBitBtnKind::bkNo) SetCancel(true);
}

// ---------------------------------------------------------------- TCheckBox

TCheckBox::TCheckBox(QWidget* parent, const QString& name, const QString& caption) : TWinControl<QCheckBox>(parent) {
  setObjectName(name);
  setText(caption.isEmpty() ? name : caption);
  resize(97, 17);
  connect(this, &QCheckBox::clicked, this, [this] { Application().RunEvent(this, [this] { Changed(); }); });
}

void TCheckBox::Changed() {
  if (OnClick) OnClick(this);
  if (OnChange) OnChange(this);
}

void TCheckBox::SetChecked(bool on) { SetState(on ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked); }

TCheckBoxState TCheckBox::State() const {
  switch (checkState()) {
    case Qt::Checked: return TCheckBoxState::cbChecked;
    case Qt::PartiallyChecked: return TCheckBoxState::cbGrayed;
    default: return TCheckBoxState::cbUnchecked;
  }
}

void TCheckBox::SetState(TCheckBoxState s) {
  const Qt::CheckState q = s == TCheckBoxState::cbChecked ? Qt::Checked
                           : s == TCheckBoxState::cbGrayed ? Qt::PartiallyChecked
                                                           : Qt::Unchecked;
  if (q == checkState()) return;
  {
    QSignalBlocker block(this);
    setCheckState(q);
  }
  Changed();
}

void TCheckBox::ClickByUser() {
  if (ReadOnly) return;
  SetChecked(!Checked());
}

void TCheckBox::mousePressEvent(QMouseEvent* e) {
  if (ReadOnly) {
    e->accept();
    return;
  }
  QCheckBox::mousePressEvent(e);
}

void TCheckBox::keyPressEvent(QKeyEvent* e) {
  if (ReadOnly && e->key() == Qt::Key_Space) {
    e->accept();
    return;
  }
  QCheckBox::keyPressEvent(e);
}

// ---------------------------------------------------------------- TRadioButton

TRadioButton::TRadioButton(QWidget* parent, const QString& name, const QString& caption)
    : TWinControl<QRadioButton>(parent) {
  setObjectName(name);
  setText(caption.isEmpty() ? name : caption);
  resize(113, 17);
  connect(this, &QRadioButton::clicked, this, [this] { RunUserEvent(OnClick); });
}

void TRadioButton::SetChecked(bool on) {
  if (on == isChecked()) return;
  {
    QSignalBlocker block(this);
    setChecked(on);
  }
  if (on) Click();
}

void TRadioButton::ClickByUser() { SetChecked(true); }

// ---------------------------------------------------------------- TComboBox

TComboBox::TComboBox(QWidget* parent, const QString& name) : TWinControl<QComboBox>(parent) {
  setObjectName(name);
  resize(145, 21);
  SetStyle(TComboBoxStyle::csDropDown);
  connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
    Application().RunEvent(this, [&] {
      if (OnChange) OnChange(this);
      if (OnSelect) OnSelect(this);
    });
    (void)index;
  });
}

void TComboBox::SetStyle(TComboBoxStyle s) {
  style_ = s;
  const bool editable = s != TComboBoxStyle::csDropDownList;
  setEditable(editable);
  if (editable && lineEdit()) {
    setInsertPolicy(QComboBox::NoInsert);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
      if (CharCase == TEditCharCase::ecUpperCase && t != t.toUpper()) {
        const int pos = lineEdit()->cursorPosition();
        lineEdit()->setText(t.toUpper());
        lineEdit()->setCursorPosition(pos);
      }
      RunUserEvent(OnChange);
    });
  }
}

QStringList TComboBox::Items() const {
  QStringList out;
  for (int i = 0; i < count(); ++i) out << itemText(i);
  return out;
}

void TComboBox::SetItems(const QStringList& items) {
  const QString t = currentText();
  QSignalBlocker block(this);
  clear();
  addItems(items);
  if (isEditable()) {
    setCurrentIndex(findText(t));
    setEditText(t);
  } else {
    setCurrentIndex(-1);
  }
}

void TComboBox::SetItemIndex(int index) {
  QSignalBlocker block(this);
  setCurrentIndex(index < 0 || index >= count() ? -1 : index);
}

void TComboBox::SetText(const QString& text) {
  QSignalBlocker block(this);
  const int i = findText(text);
  if (isEditable()) {
    setCurrentIndex(i);
    setEditText(text);
  } else {
    setCurrentIndex(i);
  }
}

void TComboBox::SelectByUser(int index) {
  SetItemIndex(index);
  if (OnChange) OnChange(this);
  if (OnSelect) OnSelect(this);
}

void TComboBox::showPopup() {
  RunUserEvent(OnDropDown);
  QComboBox::showPopup();
}

void TComboBox::hidePopup() {
  QComboBox::hidePopup();
  RunUserEvent(OnCloseUp);
}

bool TComboBox::SetTextProperty(const QString& name, const QString& value) {
  if (name == QLatin1String("Items")) {
    const int index = currentIndex();
    SetItems(value.split(QLatin1Char('\n')));
    SetItemIndex(index);
    return true;
  }
  return TControl::SetTextProperty(name, value);
}

QString TComboBox::TextProperty(const QString& name) const {
  if (name == QLatin1String("Items")) return Items().join(QLatin1Char('\n'));
  return TControl::TextProperty(name);
}

// ---------------------------------------------------------------- TListBox

TListBox::TListBox(QWidget* parent, const QString& name) : TWinControl<QListWidget>(parent) {
  setObjectName(name);
  resize(121, 97);
  connect(this, &QListWidget::itemClicked, this, [this] { RunUserEvent(OnClick); });
}

QStringList TListBox::Items() const {
  QStringList out;
  for (int i = 0; i < count(); ++i) out << item(i)->text();
  return out;
}

void TListBox::SetItems(const QStringList& items) {
  QSignalBlocker block(this);
  clear();
  addItems(items);
}

void TListBox::SetMultiSelect(bool on) {
  setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool TListBox::Selected(int index) const {
  const QListWidgetItem* i = item(index);
  return i && i->isSelected();
}

void TListBox::SetSelected(int index, bool on) {
  if (QListWidgetItem* i = item(index)) i->setSelected(on);
}

// ---------------------------------------------------------------- TGroupBox

TGroupBox::TGroupBox(QWidget* parent, const QString& name, const QString& caption) : TWinControl<QGroupBox>(parent) {
  setObjectName(name);
  setTitle(caption.isEmpty() ? name : caption);
  resize(185, 105);
}

// ---------------------------------------------------------------- TRadioGroup

TRadioGroup::TRadioGroup(QWidget* parent, const QString& name, const QString& caption)
    : TWinControl<QGroupBox>(parent) {
  setObjectName(name);
  setTitle(caption.isEmpty() ? name : caption);
  setFocusPolicy(Qt::StrongFocus);
  resize(185, 105);
}

void TRadioGroup::SetItems(const QStringList& items) {
  items_ = items;
  if (index_ >= int(items_.size())) index_ = -1;
  Rebuild();
}

void TRadioGroup::Rebuild() {
  for (QRadioButton* b : buttons_) delete b;
  buttons_.clear();
  for (int i = 0; i < int(items_.size()); ++i) {
    auto* b = new QRadioButton(items_[i], this);
    b->setAutoExclusive(true);
    connect(b, &QRadioButton::clicked, this, [this, i] { Application().RunEvent(this, [&] { ChooseByUser(i); }); });
    buttons_.push_back(b);
    if (isVisible()) b->show();
  }
  ArrangeButtons();
  ShowIndex();
}

void TRadioGroup::ArrangeButtons() {
  if (buttons_.empty()) return;
  const QRect r = contentsRect();
  const int cols = std::max(1, columns_);
  const int rows = int(std::ceil(double(buttons_.size()) / cols));
  const int h = std::max(1, r.height() / std::max(1, rows));
  // Each column as wide as its widest item needs, the room left over shared
  // out evenly; equal columns only when the items cannot all fit whole.
  std::vector<int> largura(size_t(cols), 0);
  for (size_t i = 0; i < buttons_.size(); ++i)
    largura[size_t(int(i) / rows)] = std::max(largura[size_t(int(i) / rows)], buttons_[i]->sizeHint().width() + 10);
  int total = 0;
  for (int l : largura) total += l;
  const int livre = r.width() - 8 - total;
  if (livre >= 0) {
    for (int& l : largura) l += livre / cols;
  } else {
    std::fill(largura.begin(), largura.end(), r.width() / cols);
  }
  std::vector<int> esquerda(size_t(cols), r.left() + 8);
  for (size_t c = 1; c < largura.size(); ++c) esquerda[c] = esquerda[c - 1] + largura[c - 1];
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const int col = int(i) / rows;
    const int row = int(i) % rows;
    const int bh = std::min(h, buttons_[i]->sizeHint().height() + 2);
    buttons_[i]->setGeometry(esquerda[size_t(col)], r.top() + row * h + (h - bh) / 2,
                             std::max(10, largura[size_t(col)] - 10), bh);
  }
}

void TRadioGroup::ShowIndex() {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    QSignalBlocker block(buttons_[i]);
    buttons_[i]->setAutoExclusive(false);
    buttons_[i]->setChecked(int(i) == index_);
    buttons_[i]->setAutoExclusive(true);
  }
  setFocusProxy(index_ >= 0 && index_ < int(buttons_.size()) ? buttons_[size_t(index_)]
                                                             : (buttons_.empty() ? nullptr : buttons_.front()));
}

void TRadioGroup::resizeEvent(QResizeEvent* e) {
  TWinControl<QGroupBox>::resizeEvent(e);
  ArrangeButtons();
}

void TRadioGroup::SetColumns(int n) {
  columns_ = std::max(1, n);
  ArrangeButtons();
}

void TRadioGroup::Changed() {
  if (OnClick) OnClick(this);
  if (OnChange) OnChange(this);
}

void TRadioGroup::SetItemIndex(int index) {
  if (index < -1 || index >= int(items_.size())) index = -1;
  if (index == index_) return;
  index_ = index;
  ShowIndex();
  Changed();
}

void TRadioGroup::ChooseByUser(int index) {
  if (ReadOnly) {
    ShowIndex();
    return;
  }
  SetItemIndex(index);
}

QString TRadioGroup::Value() const {
  if (index_ < 0) return {};
  if (index_ < values_.size()) return values_[index_];
  return index_ < items_.size() ? items_[index_] : QString();
}

void TRadioGroup::SetValue(const QString& value) {
  const QStringList& keys = values_.isEmpty() ? items_ : values_;
  SetItemIndex(int(keys.indexOf(value)));
}

bool TRadioGroup::SetTextProperty(const QString& name, const QString& value) {
  if (name == QLatin1String("Items")) {
    const QStringList texts = value.split(QLatin1Char('\n'));
    for (int i = 0; i < texts.size() && i < items_.size(); ++i) {
      items_[i] = texts[i];
      buttons_[size_t(i)]->setText(texts[i]);
    }
    return true;
  }
  return TControl::SetTextProperty(name, value);
}

QString TRadioGroup::TextProperty(const QString& name) const {
  if (name == QLatin1String("Items")) return items_.join(QLatin1Char('\n'));
  return TControl::TextProperty(name);
}
