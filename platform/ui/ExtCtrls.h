#pragma once
// Further controls: panels and bevels, images, timers, speed buttons and tool
// bars, page controls with tabs, status bars with panels, progress bars, a LED
// indicator, spin edits, date edits (a zero date is no date) and time edits.

#include <QDateEdit>
#include <QFrame>
#include <QPixmap>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <vector>

#include "platform/rtl/DateUtils.h"
#include "platform/ui/Controls.h"

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum class TPanelBorderStyle { bsNone, bsSingle };

class TPanel : public TWinControl<QFrame> {
  Q_OBJECT
 public:
  explicit TPanel(QWidget* parent, const QString& name = {}, const QString& caption = {});
  QString Caption() const override { return caption_; }
  void SetCaption(const QString& caption) override;
  // On (the default), "&" marks an accelerator and is not painted, "&&" paints
  // one "&". Off, the caption is painted exactly as written (message texts).
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool on);
  // The text the panel paints.
  QString DisplayText() const { return showAccelChar_ ? StripHotkey(caption_) : caption_; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  TBevelCut BevelOuter() const { return outer_; }
  void SetBevelOuter(TBevelCut b);
  TBevelCut BevelInner() const { return inner_; }
  void SetBevelInner(TBevelCut b);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int w);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int w);
  TPanelBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TPanelBorderStyle s);
  bool IsContainer() const override { return true; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void UpdateMargins();
  QString caption_;
  bool showAccelChar_ = true;
  TAlignment alignment_ = TAlignment::taCenter;
  TBevelCut outer_ = TBevelCut::bvRaised;
  TBevelCut inner_ = TBevelCut::bvNone;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  TPanelBorderStyle borderStyle_ = TPanelBorderStyle::bsNone;
};

enum class TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum class TBevelStyle { bsLowered, bsRaised };
class TBevel : public TWinControl<QFrame> {
  Q_OBJECT
 public:
  explicit TBevel(QWidget* parent, const QString& name = {});
  TBevelShape Shape = TBevelShape::bsBox;
  TBevelStyle Style = TBevelStyle::bsLowered;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

class TImage : public TWinControl<QFrame> {
  Q_OBJECT
 public:
  explicit TImage(QWidget* parent, const QString& name = {});
  // The path as the system writes it (drive paths map to the drive root).
  bool LoadFromFile(const QString& path);
  bool LoadFromData(const QByteArray& data);
  void SetPicture(const QPixmap& picture);
  const QPixmap& Picture() const { return picture_; }
  bool Empty() const { return picture_.isNull(); }
  void Clear();
  bool Stretch = false;
  bool Proportional = false;
  bool Center = false;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QPixmap picture_;
};

class TTimer : public QObject {
  Q_OBJECT
 public:
  explicit TTimer(QObject* owner, const QString& name = {});
  int Interval() const { return interval_; }
  void SetInterval(int ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  TNotifyEvent OnTimer;
  // Runs OnTimer as the timer would.
  void Fire();

 private:
  void Update();
  QTimer timer_;
  int interval_ = 1000;
  bool enabled_ = true;
};

enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
class TSpeedButton : public TWinControl<QToolButton> {
  Q_OBJECT
 public:
  explicit TSpeedButton(QWidget* parent, const QString& name = {}, const QString& caption = {});
  QString Caption() const override { return text(); }
  void SetCaption(const QString& c) override { setText(c); }
  bool Flat() const { return autoRaise(); }
  void SetFlat(bool on) { setAutoRaise(on); }
  void SetGlyph(const QIcon& icon) { setIcon(icon); }
  void SetLayout(TButtonLayout layout);
  int GroupIndex = 0;
  bool AllowAllUp = false;
  bool Down() const { return down_; }
  void SetDown(bool on);
  void Click() override;

 private:
  bool down_ = false;
};

enum class TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };
class TToolButton : public TSpeedButton {
  Q_OBJECT
 public:
  explicit TToolButton(QWidget* parent, const QString& name = {}, const QString& caption = {});
  TToolButtonStyle Style() const { return style_; }
  void SetStyle(TToolButtonStyle s);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  TToolButtonStyle style_ = TToolButtonStyle::tbsButton;
};

// Lays its buttons (and other controls) out left to right in creation order;
// hidden ones take no room.
class TToolBar : public TWinControl<QFrame> {
  Q_OBJECT
 public:
  explicit TToolBar(QWidget* parent, const QString& name = {});
  int ButtonWidth() const { return buttonWidth_; }
  int ButtonHeight() const { return buttonHeight_; }
  void SetButtonSize(int width, int height);
  bool ShowCaptions = true;
  bool IsContainer() const override { return true; }
  void Arrange();

 protected:
  void childEvent(QChildEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  int buttonWidth_ = 23;
  int buttonHeight_ = 22;
  bool arranging_ = false;
};

class TPageControl;
class TTabSheet : public TWinControl<QWidget> {
  Q_OBJECT
 public:
  TTabSheet(TPageControl* pageControl, const QString& name = {}, const QString& caption = {});
  QString Caption() const override;
  void SetCaption(const QString& caption) override;
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool on);
  int PageIndex() const;
  TPageControl* PageControl() const { return pc_; }
  bool IsContainer() const override { return true; }

 private:
  TPageControl* pc_;
  bool tabVisible_ = true;
};

class TPageControl : public TWinControl<QTabWidget> {
  Q_OBJECT
 public:
  explicit TPageControl(QWidget* parent, const QString& name = {});
  int PageCount() const { return count(); }
  TTabSheet* Pages(int index) const;
  TTabSheet* ActivePage() const;
  // Does not fire OnChange (a person's tab change does).
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const { return currentIndex(); }
  void SetActivePageIndex(int index);
  bool IsContainer() const override { return true; }
};

enum class TStatusPanelBevel { pbNone, pbLowered, pbRaised };
struct TStatusPanel {
  QString Text;
  int Width = 50;
  TAlignment Alignment = TAlignment::taLeftJustify;
  TStatusPanelBevel Bevel = TStatusPanelBevel::pbLowered;
};

class TStatusBar : public TWinControl<QWidget> {
  Q_OBJECT
 public:
  explicit TStatusBar(QWidget* parent, const QString& name = {});
  int AddPanel(int width, const QString& text = {});
  int PanelCount() const { return int(panels_.size()); }
  const TStatusPanel& Panels(int index) const { return panels_.at(size_t(index)); }
  QString PanelText(int index) const { return panels_.at(size_t(index)).Text; }
  void SetPanelText(int index, const QString& text);
  void SetPanelWidth(int index, int width);
  void SetPanelAlignment(int index, TAlignment a);
  void ClearPanels();
  bool SimplePanel() const { return simplePanel_; }
  void SetSimplePanel(bool on);
  QString SimpleText() const { return simpleText_; }
  void SetSimpleText(const QString& text);

  bool SetTextProperty(const QString& name, const QString& value) override;
  QString TextProperty(const QString& name) const override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  std::vector<TStatusPanel> panels_;
  bool simplePanel_ = false;
  QString simpleText_;
};

class TProgressBar : public TWinControl<QProgressBar> {
  Q_OBJECT
 public:
  explicit TProgressBar(QWidget* parent, const QString& name = {});
  int Min() const { return minimum(); }
  void SetMin(int v) { setMinimum(v); }
  int Max() const { return maximum(); }
  void SetMax(int v) { setMaximum(v); }
  int Position() const { return value(); }
  void SetPosition(int v) { setValue(std::clamp(v, minimum(), maximum())); }
  int Step = 10;
  void StepIt() { SetPosition(Position() + Step); }
  void StepBy(int delta) { SetPosition(Position() + delta); }
};

// A progress gauge: a horizontal bar filled in ForeColor over BackColor from
// MinValue to Progress, with the percentage done written across it. Progress
// stays within MinValue .. MaxValue (a value outside is taken to the nearer
// end); a MinValue above MaxValue, or a MaxValue below MinValue, is refused
// with EInvalidOperation.
class TGauge : public TWinControl<QWidget> {
  Q_OBJECT
 public:
  explicit TGauge(QWidget* parent, const QString& name = {});
  int MinValue() const { return min_; }
  void SetMinValue(int v);
  int MaxValue() const { return max_; }
  void SetMaxValue(int v);
  int Progress() const { return progress_; }
  void SetProgress(int v);
  void AddProgress(int delta) { SetProgress(progress_ + delta); }
  // Whole percent of the way from MinValue to MaxValue (0 when they are equal).
  int PercentDone() const;
  // Painted from the next repaint on.
  bool ShowText = true;
  TColor ForeColor = clBlack;
  TColor BackColor = clWhite;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  int min_ = 0, max_ = 100, progress_ = 0;
};

// A round indicator light: on in ColorOn, off in ColorOff.
class TLed : public TWinControl<QWidget> {
  Q_OBJECT
 public:
  explicit TLed(QWidget* parent, const QString& name = {});
  bool Active() const { return active_; }
  void SetActive(bool on);
  TColor ColorOn = clLime;
  TColor ColorOff = 0x004000;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool active_ = false;
};

class TSpinEdit : public TWinControl<QSpinBox> {
  Q_OBJECT
 public:
  explicit TSpinEdit(QWidget* parent, const QString& name = {});
  int Value() const { return value(); }
  // Fires OnChange when the value changes.
  void SetValue(int v);
  // With both limits 0 there is no range.
  int MinValue() const { return min_; }
  int MaxValue() const { return max_; }
  void SetMinValue(int v);
  void SetMaxValue(int v);
  int Increment() const { return singleStep(); }
  void SetIncrement(int v) { setSingleStep(v); }
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool on) { setReadOnly(on); }

 protected:
  QPalette::ColorRole ColorRole() const override { return QPalette::Base; }

 private:
  void ApplyRange();
  int min_ = 0, max_ = 0;
};

// A date box. A zero date is no date: it shows blank and reads 0.
class TDateEdit : public TWinControl<QDateEdit> {
  Q_OBJECT
 public:
  explicit TDateEdit(QWidget* parent, const QString& name = {});
  TDateTime Date() const;
  void SetDate(TDateTime date);
  bool IsEmpty() const { return Date() == 0; }
  void Clear() { SetDate(0); }
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool on) { setReadOnly(on); }

 protected:
  QPalette::ColorRole ColorRole() const override { return QPalette::Base; }
};

// A time box; Time() is the fraction of the day.
class TTimeEdit : public TWinControl<QTimeEdit> {
  Q_OBJECT
 public:
  explicit TTimeEdit(QWidget* parent, const QString& name = {});
  TDateTime Time() const;
  void SetTime(TDateTime time);
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool on) { setReadOnly(on); }

 protected:
  QPalette::ColorRole ColorRole() const override { return QPalette::Base; }
};
