/*
 * Puts up a user name and password dialog on the OK/Cancel base, with a database component of its
 * own. The constructor lays out the controls and names the connection without opening it, and the
 * destructor closes it, so a login tried here lasts no longer than the dialog.
 */
#include "framework/C_Login.h"

#include <QPainter>
#include <QPixmap>

namespace {

// A key on a round badge: the dialog's sign.
QPixmap DesenhoChave() {
  QPixmap p(48, 48);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setBrush(QColor(0x1f, 0x3a, 0x7a));
  g.setPen(Qt::NoPen);
  g.drawEllipse(1, 1, 46, 46);
  g.setBrush(QColor(0xf2, 0xc1, 0x2e));
  g.drawEllipse(9, 15, 18, 18);
  g.drawRect(24, 21, 16, 6);
  g.drawRect(34, 27, 4, 6);
  // The hole in the key's head is painted last, in the badge colour, since it has to cover the
  // yellow disc.
  g.setBrush(QColor(0x1f, 0x3a, 0x7a));
  g.drawEllipse(14, 20, 8, 8);
  return p;
}

}  // namespace

TCF_Login::TCF_Login(QObject* owner) : TFilter5(owner) {
  SetClientSize(360, 170);

  Image1 = new TImage(this, QStringLiteral("Image1"));
  Image1->SetBounds(14, 56, 48, 48);
  Image1->SetPicture(DesenhoChave());

  Label1 = new TLabel(this, QStringLiteral("Label1"), QStringLiteral("Digite o nome e a Senha do Usuário"));
  Label1->SetBounds(76, 48, 270, 16);
  Label1->Font().SetBold(true);
  Label2 = new TLabel(this, QStringLiteral("Label2"), QStringLiteral("Usuário"));
  Label2->SetBounds(76, 80, 60, 16);
  Label3 = new TLabel(this, QStringLiteral("Label3"), QStringLiteral("Senha"));
  Label3->SetBounds(76, 114, 60, 16);

  Edit1 = new TEdit(this, QStringLiteral("Edit1"));
  Edit1->SetBounds(140, 76, 200, 22);
  Edit2 = new TEdit(this, QStringLiteral("Edit2"));
  Edit2->SetBounds(140, 110, 200, 22);
  Edit2->SetPasswordChar(u'*');

  Database_Login = new TDatabase(this);
  Database_Login->setObjectName(QStringLiteral("Database_Login"));
  Database_Login->SetDatabaseName(QStringLiteral("Database_Login"));
  // The dialog already asks for name and password, so the component must not open its own login
  // window.
  Database_Login->LoginPrompt = false;
}

TCF_Login::~TCF_Login() {
  // The second connection ends with the dialog.
  Database_Login->Close();
}
