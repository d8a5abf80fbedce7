#pragma once
// The root of the library's windows: a form with the white tool-bar frame at
// the top (Panel_ToolBar holding a thin strip, ToolBar1 and a bottom line).
// Also the pieces the other base forms share: the tool-bar frame itself (the
// OK/Cancel dialog and the filter build their own from it), the tool-bar button
// look, and the three ways Enter moves the focus.

#include "platform/ui/Application.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

// The tool-bar frame: Panel_ToolBar (white, 37 pixels, at the top) with
// Panel_TopToolBar (a white strip of 5 pixels), ToolBar1 (white, buttons of
// 70 x 26) and Bevel_Panel (the line under the buttons). Forms that have one
// derive from it after their form base, so the frame's parts are their
// members under these names.
struct TBarraFerramentas {
  explicit TBarraFerramentas(QWidget* form);
  TPanel* Panel_ToolBar;
  TPanel* Panel_TopToolBar;
  TToolBar* ToolBar1;
  TBevel* Bevel_Panel;
};

// A tool-bar button: flat, bold, navy, glyph above the caption.
TToolButton* CriaBotaoBarra(TToolBar* toolBar, const QString& name, const QString& caption,
                            const QString& hint = {});
// A divider between groups of tool-bar buttons.
TToolButton* CriaDivisorBarra(TToolBar* toolBar, const QString& name);

// Enter as Tab, by kind of form.
// Single, consult, record-edit and print forms: a memo keeps its line break.
inline constexpr TEnterAsTabOptions kEnterFormulario{true, true, false};
// Browse form: Enter leaves a memo too.
inline constexpr TEnterAsTabOptions kEnterNavegacao{false, true, false};
// OK/Cancel dialog: nothing happens without a focused control, and a focus
// move that fails is ignored.
inline constexpr TEnterAsTabOptions kEnterDialogo{false, false, true};

class TF_Global_Form5 : public TForm, public TBarraFerramentas {
 public:
  explicit TF_Global_Form5(QObject* owner);
};
