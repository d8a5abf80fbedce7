#pragma once
// Menus: items with captions, short cuts (function keys, Ctrl+Shift+letter,
// Esc, Enter...), enabled, visible, checked and OnClick; pop-up menus attached
// to a form or control (their short cuts work while the focus is inside it,
// hidden items included) and a form's main menu.

#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/UiTypes.h"

class QMenu;
#include <QMenuBar>
class TForm;

class TMenuItem : public QObject, public TTextProperties {
  Q_OBJECT
 public:
  explicit TMenuItem(QObject* owner, const QString& name = {}, const QString& caption = {}, TShortCut shortCut = 0);
  QString Name() const { return objectName(); }
  QString ClassName() const { return QStringLiteral("TMenuItem"); }
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption) { caption_ = caption; }
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut sc) { shortCut_ = sc; }
  bool Enabled = true;
  bool Visible = true;
  bool Checked = false;
  bool RadioItem = false;
  QString Hint;
  int Tag = 0;
  TNotifyEvent OnClick;

  // Runs OnClick (errors go to the caller).
  void Click();
  // Sub-items.
  TMenuItem* Add(const QString& name, const QString& caption, TShortCut shortCut = 0);
  void Add(TMenuItem* item);
  int Count() const { return int(items_.size()); }
  TMenuItem* Items(int index) const { return items_.at(size_t(index)); }
  TMenuItem* Find(TShortCut sc);
  bool IsLine() const { return caption_ == QLatin1String("-"); }

  bool SetTextProperty(const QString& name, const QString& value) override;
  QString TextProperty(const QString& name) const override;

 private:
  QString caption_;
  TShortCut shortCut_ = 0;
  std::vector<TMenuItem*> items_;
};

class TMenu : public QObject {
  Q_OBJECT
 public:
  explicit TMenu(QObject* owner, const QString& name = {});
  TMenuItem* Items() { return &root_; }
  TMenuItem* Add(const QString& name, const QString& caption, TShortCut shortCut = 0) {
    return root_.Add(name, caption, shortCut);
  }
  // Clicks the enabled item with the short cut (hidden ones too); false when none.
  bool IsShortCut(TShortCut sc);
  TMenuItem* FindItem(TShortCut sc) { return root_.Find(sc); }

 protected:
  void Fill(QMenu* menu, TMenuItem* item);
  TMenuItem root_;
};

class TPopupMenu : public TMenu {
  Q_OBJECT
 public:
  using TMenu::TMenu;
  bool AutoPopup = true;
  TNotifyEvent OnPopup;
  // Shows the menu at a screen position (real use only; tests click items).
  void Popup(int x, int y);
};

class TMainMenu : public TMenu {
  Q_OBJECT
 public:
  using TMenu::TMenu;
  // Builds the menu bar at the top of the form.
  void AttachTo(TForm* form);
  int BarHeight() const;
  QMenuBar* Bar() const { return bar_; }

 private:
  QPointer<QMenuBar> bar_;
};
