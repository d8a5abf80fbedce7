#pragma once
// Messages kept back while a recording holds its transaction.
//
// The database file has one writer: while a box (a supplier label, a returned
// box, ...) is being recorded, its open transaction keeps every other station
// from writing. A modal message shown then would hold them all until the
// operator reads it. So a recording opens a TMensagensAdiadas before its
// transaction; the messages raised in the meantime through the routines below
// are kept, and Mostrar shows them, in the order they were raised, once the
// transaction has been committed or rolled back.
//
//   TMensagensAdiadas mensagens;           // keeps from here on
//   db->StartTransaction();
//   ... MostrarMensagemPadraoAdiada("...", 22); ...
//   db->Commit();                          // or Rollback
//   mensagens.Mostrar();                   // shown now, in order
//
// A recording that runs inside another one (a nested scope) keeps its
// messages in the outer queue; only the outermost scope shows them. Without a
// scope open on the main thread the routines show at once. Only messages
// whose answer nobody reads can wait: a question is never kept.

#include <QString>
#include <deque>
#include <functional>

#include "platform/ui/DialogService.h"

namespace recepcao_produto {

class TMensagensAdiadas {
 public:
  TMensagensAdiadas();
  // Shows whatever is still kept (a recording left by an exception loses
  // nothing); errors of the showing are swallowed there.
  ~TMensagensAdiadas();
  TMensagensAdiadas(const TMensagensAdiadas&) = delete;
  TMensagensAdiadas& operator=(const TMensagensAdiadas&) = delete;

  // Ends the keeping and shows the kept messages in order (the outermost
  // scope; an inner one leaves them to it). A message raised while they show
  // is shown at once.
  void Mostrar();

  // Whether messages are being kept now on the calling thread.
  static bool Ativa();
  // How many messages are kept now.
  static int Pendentes();

  // Keeps `mostrar` while a scope is open, else runs it now.
  static void Adiar(std::function<void()> mostrar);

 private:
  bool externa_ = false;  // the outermost scope, which owns the queue
  bool encerrada_ = false;
};

// The standard message (MostrarMensagemPadrao), without the error sound
// unless asked; kept while a recording is on.
void MostrarMensagemPadraoAdiada(const QString& texto, int tamanho, bool somErro = false);
// The barcode message (MostrarMensagemExpedicao), with what the last barcode
// holds; kept while a recording is on.
void MostrarMensagemExpedicaoAdiada(const QString& texto, int tamanho);
// A message box with only the OK button (MessageDlg); kept while a recording
// is on.
void MessageDlgAdiada(const QString& texto, TMsgDlgType tipo);
// The same with a title of its own.
void MessageDlgTituloAdiada(const QString& titulo, const QString& texto, TMsgDlgType tipo);

}  // namespace recepcao_produto
