#include "reception/MensagensAdiadas.h"

#include "framework/U_MensagemPadrao.h"
#include "framework/U_Mensagem_Expedicao.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

namespace recepcao_produto {

namespace {

// The queue of the outermost open scope. Main thread only: a label job's
// message reaches the main thread on its own and is never kept.
struct FilaMensagensAdiadas {
  int escopos = 0;        // scopes open (nested ones included)
  bool mantendo = false;  // the outermost scope still keeps
  std::deque<std::function<void()>> itens;
};

FilaMensagensAdiadas& filaAdiada() {
  static FilaMensagensAdiadas fila;
  return fila;
}

bool noThreadPrincipal() { return Application().IsMainThread(); }

}  // namespace

TMensagensAdiadas::TMensagensAdiadas() {
  if (!noThreadPrincipal()) return;
  FilaMensagensAdiadas& f = filaAdiada();
  externa_ = f.escopos == 0;
  ++f.escopos;
  if (externa_) f.mantendo = true;
}

TMensagensAdiadas::~TMensagensAdiadas() {
  if (!noThreadPrincipal()) return;
  try {
    Mostrar();
  } catch (...) {
    // What could not be shown is gone with the scope; the recording is over.
  }
  FilaMensagensAdiadas& f = filaAdiada();
  if (f.escopos > 0) --f.escopos;
  if (externa_) {
    f.mantendo = false;
    f.itens.clear();
  }
}

void TMensagensAdiadas::Mostrar() {
  if (!externa_ || encerrada_ || !noThreadPrincipal()) return;
  encerrada_ = true;
  FilaMensagensAdiadas& f = filaAdiada();
  f.mantendo = false;
  while (!f.itens.empty()) {
    std::function<void()> mostrar = std::move(f.itens.front());
    f.itens.pop_front();
    mostrar();
  }
}

bool TMensagensAdiadas::Ativa() { return noThreadPrincipal() && filaAdiada().mantendo; }

int TMensagensAdiadas::Pendentes() { return int(filaAdiada().itens.size()); }

void TMensagensAdiadas::Adiar(std::function<void()> mostrar) {
  if (Ativa()) {
    filaAdiada().itens.push_back(std::move(mostrar));
    return;
  }
  mostrar();
}

void MostrarMensagemPadraoAdiada(const QString& texto, int tamanho, bool somErro) {
  TMensagensAdiadas::Adiar([texto, tamanho, somErro] { MostrarMensagemPadrao(texto, tamanho, somErro); });
}

void MostrarMensagemExpedicaoAdiada(const QString& texto, int tamanho) {
  TMensagensAdiadas::Adiar([texto, tamanho] { MostrarMensagemExpedicao(texto, tamanho); });
}

void MessageDlgAdiada(const QString& texto, TMsgDlgType tipo) {
  TMensagensAdiadas::Adiar([texto, tipo] { MessageDlg(texto, tipo, mbOK); });
}

void MessageDlgTituloAdiada(const QString& titulo, const QString& texto, TMsgDlgType tipo) {
  TMensagensAdiadas::Adiar([titulo, texto, tipo] { MessageDlgTitled(titulo, texto, tipo, mbOK); });
}

}  // namespace recepcao_produto
