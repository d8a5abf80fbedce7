#pragma once
// The numeric edit for forms built on the ui layer. The edit's own header and
// the ui layer's both declare an alignment type, so a form unit cannot include
// both; it holds the edit as a QLineEdit and reaches it through these.

#include <QString>
#include <Qt>
#include <functional>

class QLineEdit;
class QWidget;

namespace caixa_numerica {

struct Eventos {
  std::function<void()> OnEnter;
  std::function<void()> OnExit;
  // Qt key codes; clearing the key (0) swallows it.
  std::function<void(int& Key, Qt::KeyboardModifiers Shift)> OnKeyDown;
};

// A numeric edit inside `parent` with the given decimals.
QLineEdit* Criar(QWidget* parent, const QString& name, int decimals);
double Valor(const QLineEdit* edit);
void DefinirValor(QLineEdit* edit, double value);
void DefinirEventos(QLineEdit* edit, Eventos eventos);

}  // namespace caixa_numerica
