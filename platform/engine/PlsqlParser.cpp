// The parser of anonymous PL/SQL blocks. It reads the statements of the block
// language and hands every SQL statement and expression in them to the shared
// SQL parser, so a block's SQL is the same tree a lone statement gives.

#include "platform/engine/Catalog.h"
#include "platform/engine/PlsqlAst.h"

namespace engine::plsql {

using namespace sql;

namespace {

class BlockParser {
 public:
  explicit BlockParser(Parser& p) : p_(p) {}

  std::shared_ptr<PBlock> Block() {
    Parser::Nest nest(p_);
    auto b = std::make_shared<PBlock>();
    b->label = label();
    if (p_.Accept("DECLARE")) {
      while (!p_.Peek().Is("BEGIN")) {
        if (p_.AtEnd()) p_.Fail(6550, pls(103, QStringLiteral("Encountered the symbol \"end-of-file\"")));
        declaration(*b);
      }
    }
    p_.Expect("BEGIN");
    b->body = statements({"EXCEPTION", "END"});
    if (p_.Accept("EXCEPTION")) {
      b->hasHandlers = true;
      while (p_.Accept("WHEN")) {
        Handler h;
        if (!p_.Accept("OTHERS")) {
          for (;;) {
            h.names << p_.ParseDottedName().join(u'.');
            if (!p_.Accept("OR")) break;
          }
        }
        p_.Expect("THEN");
        h.body = statements({"WHEN", "END"});
        b->handlers.push_back(std::move(h));
      }
    }
    p_.Expect("END");
    if (p_.Peek().type == Tok::Ident && !p_.Peek().Is("LOOP") && !p_.Peek().Is("IF")) p_.Next();
    p_.ExpectOp(";");
    return b;
  }

  int nextId() { return ++ids_; }

 private:
  static QString pls(int code, const QString& text) { return QStringLiteral("PLS-%1: %2").arg(code, 5, 10, QChar(u'0')).arg(text); }

  QString label() {
    if (p_.Peek().IsOp("<") && p_.Peek(1).IsOp("<")) {
      p_.Next();
      p_.Next();
      QString l = p_.ExpectName();
      p_.ExpectOp(">");
      p_.ExpectOp(">");
      return l;
    }
    return {};
  }

  void typeSpec(Decl& d) {
    // name%TYPE, table%ROWTYPE, or a type name
    int save = p_.Position();
    QStringList ref = p_.ParseDottedName();
    if (p_.AcceptOp("%")) {
      QString attr = p_.ExpectName();
      d.typeOf = ref;
      if (attr == u"ROWTYPE") {
        d.rowtype = true;
        d.record = true;
      } else if (attr == u"TYPE") {
        d.typeRef = true;
      } else {
        p_.Fail(6550, pls(208, QStringLiteral("identifier '%1' is not a legal cursor attribute").arg(attr)));
      }
      return;
    }
    p_.SetPosition(save);
    ColumnDef def;
    p_.ParseTypeName(&def);
    d.type = def.base;
    if (def.base == u"BOOLEAN") {
      d.boolean = true;
      return;
    }
    if (def.base == u"PLS_INTEGER" || def.base == u"BINARY_INTEGER" || def.base == u"NATURAL" || def.base == u"POSITIVE" ||
        def.base == u"SIMPLE_INTEGER") {
      d.kind = ColumnKind::Integer;
      d.precision = 0;
      // 32-bit integers: assignments round and check the range (ORA-01426);
      // SIMPLE_INTEGER wraps on Oracle instead, not checked here.
      d.type = def.base == u"SIMPLE_INTEGER" ? QStringLiteral("INTEGER") : QStringLiteral("PLS_INTEGER");
      return;
    }
    if (def.base == u"VARCHAR" || def.base == u"STRING" || def.base == u"NVARCHAR2" || def.base == u"LONG") {
      d.kind = ColumnKind::Text;
      d.size = def.size > 0 ? def.size : 32767;
      return;
    }
    d.kind = KindOfType(def.type, &d.size, &d.precision, &d.scale);
    if (d.kind == ColumnKind::Text && def.size == 0 && (def.base == u"VARCHAR2")) d.size = 32767;
  }

  void declaration(PBlock& b) {
    if (p_.Accept("PRAGMA")) {
      p_.Expect("EXCEPTION_INIT");
      p_.ExpectOp("(");
      QString name = p_.ExpectName();
      p_.ExpectOp(",");
      bool neg = p_.AcceptOp("-");
      const Token& n = p_.Next();
      int code = n.text.toInt();
      p_.ExpectOp(")");
      p_.ExpectOp(";");
      for (auto& d : b.decls)
        if (d->name == name && d->exception) d->exceptionCode = neg ? code : -code;  // Oracle's error number
      return;
    }
    if (p_.Accept("CURSOR")) {
      auto d = std::make_shared<Decl>();
      d->id = nextId();
      d->cursor = true;
      d->name = p_.ExpectName();
      if (p_.AcceptOp("(")) {
        for (;;) {
          auto prm = std::make_shared<Decl>();
          prm->id = nextId();
          prm->name = p_.ExpectName();
          p_.Accept("IN");
          typeSpec(*prm);
          if (p_.AcceptOp(":=") || p_.Accept("DEFAULT")) prm->init = p_.ParseExpr();
          d->cursorParams.push_back(prm);
          if (!p_.AcceptOp(",")) break;
        }
        p_.ExpectOp(")");
      }
      p_.Expect("IS");
      d->query = p_.ParseQuery();
      p_.ExpectOp(";");
      b.decls.push_back(d);
      return;
    }
    if (p_.Peek().Is("TYPE") || p_.Peek().Is("SUBTYPE") || p_.Peek().Is("PROCEDURE") || p_.Peek().Is("FUNCTION"))
      p_.Fail(3001, QStringLiteral("unimplemented feature: local %1 declarations").arg(p_.Peek().text));
    auto d = std::make_shared<Decl>();
    d->id = nextId();
    d->name = p_.ExpectName();
    if (p_.Accept("EXCEPTION")) {
      d->exception = true;
      p_.ExpectOp(";");
      b.decls.push_back(d);
      return;
    }
    if (p_.Accept("CONSTANT")) d->constant = true;
    typeSpec(*d);
    if (p_.Accept("NOT")) {
      p_.Expect("NULL");
      d->notNull = true;
    }
    if (p_.AcceptOp(":=") || p_.Accept("DEFAULT")) d->init = p_.ParseExpr();
    if (d->constant && !d->init) p_.Fail(6550, pls(322, QStringLiteral("declaration of a constant '%1' must contain an initialization assignment").arg(d->name)));
    p_.ExpectOp(";");
    b.decls.push_back(d);
  }

  bool atStop(std::initializer_list<const char*> stops) {
    for (const char* s : stops)
      if (p_.Peek().Is(s)) return true;
    return p_.AtEnd();
  }

  PStmts statements(std::initializer_list<const char*> stops) {
    PStmts out;
    while (!atStop(stops)) out.push_back(statement());
    if (out.empty() && !p_.AtEnd())
      p_.Fail(6550, pls(103, QStringLiteral("Encountered the symbol \"%1\" when expecting a statement").arg(p_.Peek().text)));
    if (p_.AtEnd()) p_.Fail(6550, pls(103, QStringLiteral("Encountered the symbol \"end-of-file\"")));
    return out;
  }

  PStmts loopBody(PStmt& s) {
    p_.Expect("LOOP");
    PStmts body = statements({"END"});
    p_.Expect("END");
    p_.Expect("LOOP");
    if (p_.Peek().type == Tok::Ident) p_.Next();
    p_.ExpectOp(";");
    (void)s;
    return body;
  }

  PStmtP statement() {
    Parser::Nest nest(p_);
    auto s = std::make_shared<PStmt>();
    s->line = p_.Peek().line;
    s->label = label();
    const Token& t = p_.Peek();
    if (t.Is("NULL") && p_.Peek(1).IsOp(";")) {
      p_.Next();
      p_.Next();
      return s;
    }
    if (t.Is("BEGIN") || t.Is("DECLARE") || (t.IsOp("<") && p_.Peek(1).IsOp("<"))) {
      s->kind = PK::Block;
      s->block = Block();
      if (!s->label.isEmpty()) s->block->label = s->label;
      return s;
    }
    if (t.Is("IF")) {
      p_.Next();
      s->kind = PK::If;
      ExprP cond = p_.ParseExpr();
      p_.Expect("THEN");
      s->branches.emplace_back(cond, statements({"ELSIF", "ELSE", "END"}));
      while (p_.Accept("ELSIF")) {
        ExprP c = p_.ParseExpr();
        p_.Expect("THEN");
        s->branches.emplace_back(c, statements({"ELSIF", "ELSE", "END"}));
      }
      if (p_.Accept("ELSE")) s->elseBody = statements({"END"});
      p_.Expect("END");
      p_.Expect("IF");
      p_.ExpectOp(";");
      return s;
    }
    if (t.Is("LOOP")) {
      s->kind = PK::Loop;
      s->body = loopBody(*s);
      return s;
    }
    if (t.Is("WHILE")) {
      p_.Next();
      s->kind = PK::While;
      s->value = p_.ParseExpr();
      s->body = loopBody(*s);
      return s;
    }
    if (t.Is("FOR")) {
      p_.Next();
      auto var = std::make_shared<Decl>();
      var->id = nextId();
      var->name = p_.ExpectName();
      p_.Expect("IN");
      s->loopVar = var;
      if (p_.Peek().IsOp("(") && (p_.Peek(1).Is("SELECT") || p_.Peek(1).Is("WITH"))) {
        p_.Next();
        s->kind = PK::ForCursor;
        s->sql = std::make_shared<Stmt>();
        s->sql->kind = SK::Select;
        s->sql->select = p_.ParseQuery();
        p_.ExpectOp(")");
        var->record = true;
      } else {
        s->reverse = p_.Accept("REVERSE");
        int save = p_.Position();
        if (p_.Peek().type == Tok::Ident && (p_.Peek(1).Is("LOOP") || p_.Peek(1).IsOp("("))) {
          // FOR rec IN cursor_name[(args)] LOOP
          QString name = p_.Peek().text;
          bool isCursor = false;
          for (auto* d : cursorsInScope_)
            if (d->name == name) isCursor = true;
          if (isCursor) {
            p_.Next();
            s->kind = PK::ForCursor;
            s->cursorName = name;
            if (p_.AcceptOp("(")) s->args = p_.ParseArgs(nullptr);
            var->record = true;
            s->body = loopBody(*s);
            return s;
          }
        }
        p_.SetPosition(save);
        s->kind = PK::ForRange;
        s->value = p_.ParseExpr();
        p_.ExpectOp("..");
        s->value2 = p_.ParseExpr();
        var->kind = ColumnKind::Integer;
      }
      s->body = loopBody(*s);
      return s;
    }
    if (t.Is("EXIT") || t.Is("CONTINUE")) {
      p_.Next();
      s->kind = t.Is("EXIT") ? PK::Exit : PK::Continue;
      if (p_.Peek().type == Tok::Ident && !p_.Peek().Is("WHEN")) s->text = p_.Next().text;
      if (p_.Accept("WHEN")) s->value = p_.ParseExpr();
      p_.ExpectOp(";");
      return s;
    }
    if (t.Is("RETURN")) {
      p_.Next();
      s->kind = PK::Return;
      p_.ExpectOp(";");
      return s;
    }
    if (t.Is("RAISE")) {
      p_.Next();
      s->kind = PK::Raise;
      if (!p_.Peek().IsOp(";")) {
        auto n = std::make_shared<Expr>();
        n->kind = EK::Name;
        n->parts = p_.ParseDottedName();
        s->target = n;
      }
      p_.ExpectOp(";");
      return s;
    }
    if (t.Is("COMMIT")) {
      p_.Next();
      p_.Accept("WORK");
      s->kind = PK::Commit;
      p_.ExpectOp(";");
      return s;
    }
    if (t.Is("ROLLBACK")) {
      p_.Next();
      p_.Accept("WORK");
      s->kind = PK::Rollback;
      if (p_.Accept("TO")) {
        p_.Accept("SAVEPOINT");
        s->text = p_.ExpectName();
      }
      p_.ExpectOp(";");
      return s;
    }
    if (t.Is("SAVEPOINT")) {
      p_.Next();
      s->kind = PK::Savepoint;
      s->text = p_.ExpectName();
      p_.ExpectOp(";");
      return s;
    }
    if (t.Is("OPEN")) {
      p_.Next();
      s->kind = PK::Open;
      s->cursorName = p_.ExpectName();
      if (p_.AcceptOp("(")) s->args = p_.ParseArgs(nullptr);
      if (p_.Peek().Is("FOR")) p_.Fail(3001, QStringLiteral("unimplemented feature: cursor variables (OPEN ... FOR)"));
      p_.ExpectOp(";");
      return s;
    }
    if (t.Is("FETCH")) {
      p_.Next();
      s->kind = PK::Fetch;
      s->cursorName = p_.ExpectName();
      if (p_.Peek().Is("BULK")) p_.Fail(3001, QStringLiteral("unimplemented feature: BULK COLLECT"));
      p_.Expect("INTO");
      for (;;) {
        s->into.push_back(p_.ParseExpr());
        if (!p_.AcceptOp(",")) break;
      }
      p_.ExpectOp(";");
      return s;
    }
    if (t.Is("CLOSE")) {
      p_.Next();
      s->kind = PK::Close;
      s->cursorName = p_.ExpectName();
      p_.ExpectOp(";");
      return s;
    }
    if (t.Is("EXECUTE") && p_.Peek(1).Is("IMMEDIATE")) {
      p_.Next();
      p_.Next();
      s->kind = PK::ExecImmediate;
      s->value = p_.ParseExpr();
      if (p_.Accept("INTO")) {
        for (;;) {
          s->into.push_back(p_.ParseExpr());
          if (!p_.AcceptOp(",")) break;
        }
      }
      if (p_.Accept("USING")) {
        for (;;) {
          p_.Accept("IN");
          s->args.push_back(p_.ParseExpr());
          if (!p_.AcceptOp(",")) break;
        }
      }
      p_.ExpectOp(";");
      return s;
    }
    if (t.Is("SELECT") || t.Is("INSERT") || t.Is("UPDATE") || t.Is("DELETE") || t.Is("WITH") || t.Is("MERGE")) {
      s->kind = PK::Sql;
      s->sql = p_.ParseDml();
      p_.ExpectOp(";");
      if (s->sql->kind == SK::Select && s->sql->select->into.empty())
        p_.Fail(6550, pls(428, QStringLiteral("an INTO clause is expected in this SELECT statement")));
      return s;
    }
    if (t.Is("CASE")) p_.Fail(3001, QStringLiteral("unimplemented feature: CASE statement (use IF)"));
    if (t.Is("GOTO")) p_.Fail(3001, QStringLiteral("unimplemented feature: GOTO"));
    // Assignment or procedure call.
    ExprP e = p_.ParseExpr();
    if (p_.AcceptOp(":=")) {
      if (e->kind != EK::Name && e->kind != EK::Bind)
        p_.Fail(6550, pls(363, QStringLiteral("expression cannot be used as an assignment target")));
      s->kind = PK::Assign;
      s->target = e;
      s->value = p_.ParseExpr();
      p_.ExpectOp(";");
      return s;
    }
    if (e->kind != EK::Name && e->kind != EK::Func)
      p_.Fail(6550, pls(103, QStringLiteral("Encountered the symbol \"%1\"").arg(p_.Peek().text)));
    s->kind = PK::Call;
    s->value = e;
    p_.ExpectOp(";");
    return s;
  }

 public:
  std::vector<Decl*> cursorsInScope_;

 private:
  Parser& p_;
  int ids_ = 0;
};

// Cursor names are needed while parsing (FOR r IN c LOOP); collect them first.
void collectCursors(const std::vector<Token>& toks, std::vector<std::shared_ptr<Decl>>& keep, std::vector<Decl*>& out) {
  for (size_t i = 0; i + 1 < toks.size(); ++i)
    if (toks[i].Is("CURSOR") && toks[i + 1].type == Tok::Ident) {
      auto d = std::make_shared<Decl>();
      d->name = toks[i + 1].text;
      keep.push_back(d);
      out.push_back(d.get());
    }
}

// Cursor attributes (c%FOUND, SQL%ROWCOUNT) are rewritten into names the
// interpreter knows before parsing: "%" is no operator of SQL.
std::vector<Token> rewriteAttributes(std::vector<Token> toks) {
  std::vector<Token> out;
  for (size_t i = 0; i < toks.size(); ++i) {
    if (i + 2 < toks.size() && toks[i].type == Tok::Ident && toks[i + 1].IsOp("%") && toks[i + 2].type == Tok::Ident &&
        (toks[i + 2].Is("FOUND") || toks[i + 2].Is("NOTFOUND") || toks[i + 2].Is("ROWCOUNT") || toks[i + 2].Is("ISOPEN"))) {
      Token t = toks[i];
      t.text = QStringLiteral("QV$ATTR$%1$%2").arg(toks[i].text, toks[i + 2].text);
      out.push_back(t);
      i += 2;
      continue;
    }
    out.push_back(toks[i]);
  }
  return out;
}

}  // namespace

std::shared_ptr<Program> ParseBlock(const QString& text) {
  auto prog = std::make_shared<Program>();
  std::vector<Token> toks = rewriteAttributes(Tokenize(text));
  Parser parser(toks);
  BlockParser bp(parser);
  collectCursors(toks, prog->keep, bp.cursorsInScope_);
  prog->root = bp.Block();
  if (!parser.AtEnd()) parser.Unexpected();
  return prog;
}

}  // namespace engine::plsql
