/*
 * Wraps TNumEdit behind QLineEdit pointers: Criar makes the control and the other functions cast
 * back without a check, so the pointer they get must really be a TNumEdit.
 */
#include "framework/CaixaNumerica.h"

#include "framework/NumEdit.h"

namespace caixa_numerica {

QLineEdit* Criar(QWidget* parent, const QString& name, int decimals) {
  auto* e = new TNumEdit(parent);
  e->setObjectName(name);
  e->SetDecimals(decimals);
  return e;
}

double Valor(const QLineEdit* edit) { return static_cast<const TNumEdit*>(edit)->Value(); }

void DefinirValor(QLineEdit* edit, double value) { static_cast<TNumEdit*>(edit)->SetValue(value); }

void DefinirEventos(QLineEdit* edit, Eventos eventos) {
  auto* e = static_cast<TNumEdit*>(edit);
  // An empty callback leaves the handler already on the edit in place.
  if (eventos.OnEnter) e->OnEnter = [f = eventos.OnEnter](QObject*) { f(); };
  if (eventos.OnExit) e->OnExit = [f = eventos.OnExit](QObject*) { f(); };
  if (eventos.OnKeyDown)
    e->OnKeyDown = [f = eventos.OnKeyDown](QObject*, int& Key, Qt::KeyboardModifiers Shift) { f(Key, Shift); };
}

}  // namespace caixa_numerica
