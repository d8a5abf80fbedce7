#pragma once
// Stand-ins of the four shared search dialogs until the framework's search
// forms replace them. The library creates them at load and frees them at
// release, in this order, so the load and release order is right already; they
// have no behaviour. The search forms' own units replace this file whole
// (classes and references keep these names).

#include "platform/ui/Forms.h"

class TF_PesquisaGlobal : public TForm {
  Q_OBJECT
 public:
  explicit TF_PesquisaGlobal(QObject* owner);
};

class TF_PesquisaGlobal2 : public TForm {
  Q_OBJECT
 public:
  explicit TF_PesquisaGlobal2(QObject* owner);
};

class TF_PesquisaGlobal5 : public TForm {
  Q_OBJECT
 public:
  explicit TF_PesquisaGlobal5(QObject* owner);
};

class TF_PesquisaGlobalXE : public TForm {
  Q_OBJECT
 public:
  explicit TF_PesquisaGlobalXE(QObject* owner);
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
extern TF_PesquisaGlobalXE* F_PesquisaGlobalXE;
