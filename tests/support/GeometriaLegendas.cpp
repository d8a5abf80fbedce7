#include "support/GeometriaLegendas.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>

#include "platform/ui/ExtCtrls.h"

namespace testsupport {
namespace {

QString Nome(const QWidget* w) {
  return QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
}

QRect NoForm(const QWidget* form, const QWidget* w, const QRect& r) {
  return QRect(w->mapTo(form, r.topLeft()), r.size());
}

// The text a control paints and the room it paints it in (its own
// coordinates); an empty text when it paints none.
struct Legenda {
  QString texto;
  QRect area;     // where the text lies
  int largura;    // the width the text needs (a wrapping label: the height)
  int espaco;     // the width (height) it has
};

Legenda LegendaDe(const QWidget* w) {
  if (const auto* l = qobject_cast<const QLabel*>(w)) {
    if (l->text().trimmed().isEmpty()) return {};
    const QFontMetrics fm(l->font());
    const QRect c = l->contentsRect();
    if (l->wordWrap()) {
      // Whole when its lines fit its height; measured as lines, not as width.
      const int altura = l->heightForWidth(c.width());
      return {l->text(), c, altura, c.height()};
    }
    const int largura = fm.horizontalAdvance(l->text());
    const QRect area = QStyle::alignedRect(l->layoutDirection(), l->alignment(),
                                           QSize(std::min(largura, c.width()), std::min(fm.height(), c.height())), c);
    return {l->text(), area, largura, c.width()};
  }
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
    if (b->text().trimmed().isEmpty()) return {};
    // A check or radio box needs its mark beside the text; a push button
    // only its text (its frame may touch it).
    const bool marca = qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b);
    const int largura =
        marca ? b->sizeHint().width() : QFontMetrics(b->font()).horizontalAdvance(QString(b->text()).remove(QLatin1Char('&')));
    return {b->text(), QRect(0, 0, std::min(largura, b->width()), b->height()), largura, b->width()};
  }
  if (const auto* p = dynamic_cast<const TPanel*>(w)) {
    if (p->Caption().trimmed().isEmpty()) return {};
    const int largura = QFontMetrics(p->font()).horizontalAdvance(p->Caption());
    return {p->Caption(), p->rect(), largura, p->contentsRect().width()};
  }
  return {};
}

bool EhEdicao(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QComboBox*>(w);
}

QString TextoDe(const QWidget* w) {
  if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (const auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
  if (const auto* p = dynamic_cast<const TPanel*>(w)) return p->Caption();
  return {};
}

}  // namespace

QStringList ProblemasDeLegenda(const QWidget* form) {
  QStringList problemas;
  QList<const QWidget*> visiveis;
  for (const QWidget* w : form->findChildren<QWidget*>())
    if (w->isVisibleTo(form) && !w->isWindow()) visiveis.append(w);

  QList<const QWidget*> edicoes;
  for (const QWidget* w : visiveis)
    // An edit's own inner line (a spin box's, a combo box's) is the edit.
    if (EhEdicao(w) && !(w->parentWidget() && EhEdicao(w->parentWidget()))) edicoes.append(w);

  for (const QWidget* w : visiveis) {
    const QString texto = TextoDe(w);
    if (!texto.isEmpty() && texto == w->objectName() && !EhEdicao(w))
      problemas << QStringLiteral("%1 shows its object name").arg(Nome(w));

    const Legenda l = LegendaDe(w);
    if (l.texto.isEmpty()) continue;
    if (l.largura > l.espaco)
      problemas << QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(Nome(w), l.texto).arg(l.largura).arg(l.espaco);
    // Cut by a container: the text's extent must lie inside every ancestor.
    const bool linhas = qobject_cast<const QLabel*>(w) && static_cast<const QLabel*>(w)->wordWrap();
    const QRect area = NoForm(form, w, linhas ? l.area : QRect(l.area.topLeft(), QSize(l.largura, l.area.height())));
    for (const QWidget* a = w->parentWidget(); a && a != form->parentWidget(); a = a->parentWidget()) {
      const QRect dentro = NoForm(form, a, a->rect());
      if (!dentro.contains(area)) {
        problemas << QStringLiteral("%1: \"%2\" cut by %3").arg(Nome(w), l.texto, Nome(a));
        break;
      }
      if (a == form) break;
    }
    if (qobject_cast<const QAbstractButton*>(w)) continue;  // a button's text is its own
    const QRect pintada = NoForm(form, w, l.area);
    for (const QWidget* e : edicoes) {
      if (w->isAncestorOf(e)) continue;
      if (pintada.intersects(NoForm(form, e, e->rect())))
        problemas << QStringLiteral("%1: \"%2\" over the edit %3").arg(Nome(w), l.texto, Nome(e));
    }
  }
  return problemas;
}

}  // namespace testsupport
