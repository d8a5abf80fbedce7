/*
 * Keeps menus as trees of items and turns them into Qt menus on demand. Fill copies captions and
 * states from the tree into Qt actions, so a later change to an item shows only after the next
 * Popup or AttachTo. Clicks and short cuts both end in TMenuItem::Click, but short cuts search the
 * tree itself and need no Qt menu to exist.
 */
#include "platform/ui/Menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"

TMenuItem::TMenuItem(QObject* owner, const QString& name, const QString& caption, TShortCut shortCut)
    : QObject(owner), caption_(caption), shortCut_(shortCut) {
  setObjectName(name);
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

TMenuItem* TMenuItem::Add(const QString& name, const QString& caption, TShortCut shortCut) {
  auto* item = new TMenuItem(this, name, caption, shortCut);
  items_.push_back(item);
  return item;
}

void TMenuItem::Add(TMenuItem* item) {
  item->setParent(this);
  items_.push_back(item);
}

// Depth first, an item before its sub-items. A disabled item hides its whole branch from the
// search, and an sc of 0 matches the first enabled item without a short cut.
TMenuItem* TMenuItem::Find(TShortCut sc) {
  for (TMenuItem* item : items_) {
    if (!item->Enabled) continue;
    if (item->ShortCut() == sc) return item;
    if (TMenuItem* sub = item->Find(sc)) return sub;
  }
  return nullptr;
}

bool TMenuItem::SetTextProperty(const QString& name, const QString& value) {
  if (name == QLatin1String("Caption")) {
    caption_ = value;
    return true;
  }
  if (name == QLatin1String("Hint")) {
    Hint = value;
    return true;
  }
  return false;
}

QString TMenuItem::TextProperty(const QString& name) const {
  if (name == QLatin1String("Caption")) return caption_;
  if (name == QLatin1String("Hint")) return Hint;
  return {};
}

// root_ is both a member and a QObject child; as a member it is destroyed before the QObject base,
// which therefore never deletes it.
TMenu::TMenu(QObject* owner, const QString& name) : QObject(owner), root_(this) { setObjectName(name); }

bool TMenu::IsShortCut(TShortCut sc) {
  TMenuItem* item = root_.Find(sc);
  if (!item) return false;
  item->Click();
  return true;
}

void TMenu::Fill(QMenu* menu, TMenuItem* item) {
  for (int i = 0; i < item->Count(); ++i) {
    TMenuItem* sub = item->Items(i);
    if (!sub->Visible) continue;
    if (sub->IsLine()) {
      menu->addSeparator();
      continue;
    }
    if (sub->Count() > 0) {
      QMenu* child = menu->addMenu(sub->Caption());
      child->setEnabled(sub->Enabled);
      Fill(child, sub);
      continue;
    }
    QAction* a = menu->addAction(sub->Caption());
    a->setEnabled(sub->Enabled);
    // Must precede setChecked, which Qt ignores on an action that is not checkable.
    a->setCheckable(sub->Checked || sub->RadioItem);
    a->setChecked(sub->Checked);
    // The short cut is shown only: the form dispatches the keys itself.
    if (sub->ShortCut()) a->setText(sub->Caption() + QLatin1Char('\t') + ShortCutToText(sub->ShortCut()));
    // The item may be freed while the Qt menu still exists; the click then does nothing.
    QPointer<TMenuItem> guard(sub);
    QObject::connect(a, &QAction::triggered, menu, [guard] {
      if (guard) Application().RunEvent(guard, [&] { guard->Click(); });
    });
  }
}

void TPopupMenu::Popup(int x, int y) {
  // Runs before Fill so that changes the handler makes to the items show in this popup.
  if (OnPopup) Application().RunEvent(this, [this] { OnPopup(this); });
  QMenu menu;
  Fill(&menu, &root_);
  menu.exec(QPoint(x, y));
}

void TMainMenu::AttachTo(TForm* form) {
  if (!bar_) {
    bar_ = new QMenuBar(form);
  } else if (bar_->parentWidget() != form) {
    bar_->setParent(form);
  }
  bar_->clear();
  for (int i = 0; i < root_.Count(); ++i) {
    TMenuItem* top = root_.Items(i);
    if (!top->Visible) continue;
    QMenu* m = bar_->addMenu(top->Caption());
    m->setEnabled(top->Enabled);
    Fill(m, top);
  }
  bar_->setGeometry(0, 0, form->width(), BarHeight());
  // Needed after a move too, since setParent hides the bar.
  bar_->show();
}

int TMainMenu::BarHeight() const { return bar_ ? bar_->sizeHint().height() : 0; }
