/*
 * Turns script text into a tree of Node objects by recursive descent, one method for each
 * statement form and each level of operator precedence. parseProgram() hands a Program to a
 * Parser, which pulls tokens from the Lexer, hangs the tree under the program's root and records
 * procedures on the side. The parser picks the lexer's mode for each token it asks for, because
 * command arguments and expressions split the same characters differently. Parsing methods mostly
 * start with their first token in tok_ and leave the token after their construct there. A syntax
 * error at any depth is thrown as ParseFailure and becomes a null result with a line and message.
 */
#include "script/Parser.h"

#include "script/Lexer.h"

#include <new>
#include <stdexcept>

namespace hostsim::mel {
namespace {

// Carries an error from any depth of the recursion to parseProgram(), the one place that catches
// it.
struct ParseFailure {
    int line;
    std::string message;
};

// Limit on depth_, which counts guarded calls and not brackets in the text. A pair of parentheses
// costs two levels, one in expression() and one in unary(). A plain expression statement already
// uses three, so 98 nested pairs reach 199 and pass, while 99 reach 201 and fail.
constexpr int kMaxDepth = 200;

// "matrix" counts as a type name although it can't be used, so that `matrix $m` reaches the check
// with its own message and isn't read as a command.
bool isTypeName(std::string_view w) {
    return w == "string" || w == "int" || w == "float" || w == "vector" || w == "matrix";
}

// Every word not tested here becomes Vector, "matrix" included, so callers must reject "matrix"
// before they call.
ValueType scalarType(std::string_view w) {
    if (w == "string") return ValueType::String;
    if (w == "int") return ValueType::Int;
    if (w == "float") return ValueType::Float;
    return ValueType::Vector;
}

class Parser {
public:
    // The lexer is built from program.source, so the source must be in place before a Parser is
    // constructed.
    Parser(Program& program) : prog_(program), lex_(program.source) {}

    void run() {
        prog_.root = std::make_unique<Node>(NodeKind::Block, 1);
        // Running out of memory is turned into a ParseFailure too, so the caller sees it in the
        // same form as a syntax error.
        try {
            // Loads the first token; the parsing methods expect tok_ to be filled on entry.
            advance(LexMode::Expression);
            while (tok_.kind != Tok::End) prog_.root->kids.push_back(statement(true));
        } catch (const std::bad_alloc&) {
            fail(kOutOfMemory);
        } catch (const std::length_error&) {
            fail(kOutOfMemory);
        }
    }

private:
    // Counts one level of recursion for the life of a scope, so that deeply nested text ends in an
    // error and not in a stack overflow. Every recursive cycle of the grammar has to pass through
    // a method that holds one. When the constructor throws, the destructor doesn't run and depth_
    // stays raised, which has no effect because the failure ends the whole parse.
    struct DepthGuard {
        Parser& p;
        explicit DepthGuard(Parser& parser) : p(parser) {
            if (++p.depth_ > kMaxDepth) p.fail("Syntax error: the text nests too deeply");
        }
        ~DepthGuard() { --p.depth_; }
    };

    // Reports the line of the current token, which is where parsing stopped and may be later than
    // the line where the statement began.
    [[noreturn]] void fail(const std::string& message = "Syntax error") {
        throw ParseFailure{tok_.line, message};
    }

    void advance(LexMode mode) {
        // Must be saved before tok_ is replaced: command() and primary() learn that a construct is
        // over only once they hold the token after it, and take its end from here.
        lastEnd_ = tok_.end;
        tok_ = lex_.next(mode);
        if (tok_.kind == Tok::Error) fail();
    }
    // Reads the current token again in another mode. lastEnd_ is left alone, so it still gives the
    // end of the token before this one.
    void relex(LexMode mode) {
        lex_.rewind(tok_);
        tok_ = lex_.next(mode);
        if (tok_.kind == Tok::Error) fail();
    }
    // Goes back to a token that was read earlier in the same mode, hence no check for Tok::Error.
    // lastEnd_ isn't restored, but the next advance() sets it afresh.
    void rewindTo(const Token& t, LexMode mode) {
        lex_.rewind(t);
        tok_ = lex_.next(mode);
    }
    // Whether the name that is the current token is directly followed by '(' (function syntax). The
    // current token stays the name.
    bool nameIsCalled() {
        Token name = tok_;
        // Peeks with the lexer directly and not with advance(), because text that suits only
        // command syntax may give an error token here. That must mean "not a call" and must not
        // end the parse.
        Token next = lex_.next(LexMode::Expression);
        // The space decides: `foo(1)` is a call, while `foo (1)` is a command with one
        // parenthesised argument.
        bool call = next.kind == Tok::LParen && !next.spaceBefore;
        rewindTo(name, LexMode::Expression);
        return call;
    }
    // Only checks the token and doesn't consume it, since the caller has to choose the mode in
    // which the next one is read.
    void expect(Tok k) {
        if (tok_.kind != k) fail();
    }
    bool isIdent(std::string_view w) const { return tok_.kind == Tok::Ident && tok_.text == w; }
    NodePtr node(NodeKind k) { return std::make_unique<Node>(k, tok_.line); }

    // The end of the text also ends a statement, so the last one may lack its semicolon. A closing
    // brace doesn't: `{ $a = 1 }` fails here.
    void terminator() {
        if (tok_.kind == Tok::Semi) {
            advance(LexMode::Expression);
            return;
        }
        if (tok_.kind == Tok::End) return;
        fail();
    }

    // `top` is true only for calls from run(), and serves to refuse procedures inside other
    // statements. The word tests come before the command case, as each of these words would
    // otherwise pass for a command name.
    NodePtr statement(bool top) {
        DepthGuard guard(*this);
        switch (tok_.kind) {
            case Tok::Semi: {
                auto n = node(NodeKind::Empty);
                advance(LexMode::Expression);
                return n;
            }
            case Tok::LBrace:
                return block();
            case Tok::Ident:
                break;
            default:
                return exprStatement();
        }
        std::string_view w = tok_.text;
        if (w == "if") return ifStatement();
        if (w == "while") return whileStatement();
        if (w == "do") return doStatement();
        if (w == "for") return forStatement();
        if (w == "switch") return switchStatement();
        if (w == "proc") return procedure(false, top);
        if (w == "global") {
            // Kept for its line: the declaration is reported where `global` stands, even if the
            // type is on a later line.
            Token saved = tok_;
            advance(LexMode::Expression);
            if (isIdent("proc")) return procedure(true, top);
            if (tok_.kind == Tok::Ident && isTypeName(tok_.text)) {
                auto d = declaration(true, saved.line);
                terminator();
                return d;
            }
            fail();
        }
        if (w == "return") {
            auto n = node(NodeKind::Return);
            advance(LexMode::Expression);
            // A bare `return` gives a node without children.
            if (tok_.kind != Tok::Semi && tok_.kind != Tok::End) n->kids.push_back(expression());
            terminator();
            return n;
        }
        if (w == "break" || w == "continue") {
            auto n = node(w == "break" ? NodeKind::Break : NodeKind::Continue);
            advance(LexMode::Expression);
            terminator();
            return n;
        }
        // These words are consumed by the if, switch and for parsers where they belong, so meeting
        // one here means that it is out of place.
        if (w == "else" || w == "case" || w == "default" || w == "in") fail();
        if (isTypeName(w)) {
            // One more token tells `int $a` (a declaration) from `int($a)` (a cast). Both paths
            // rewind first, because declaration() and exprStatement() expect the type name itself
            // in tok_.
            Token saved = tok_;
            advance(LexMode::Expression);
            if (tok_.kind == Tok::Var) {
                rewindTo(saved, LexMode::Expression);
                auto d = declaration(false, saved.line);
                terminator();
                return d;
            }
            rewindTo(saved, LexMode::Expression);
            return exprStatement();
        }
        // A name directly followed by '(' is a call in function syntax; otherwise command syntax.
        Token name = tok_;
        if (nameIsCalled()) return exprStatement();
        auto s = std::make_unique<Node>(NodeKind::ExprStatement, name.line);
        s->kids.push_back(command(false));
        terminator();
        return s;
    }

    NodePtr exprStatement() {
        auto s = node(NodeKind::ExprStatement);
        s->kids.push_back(expression());
        terminator();
        return s;
    }

    NodePtr block() {
        DepthGuard guard(*this);
        auto b = node(NodeKind::Block);
        expect(Tok::LBrace);
        advance(LexMode::Expression);
        while (tok_.kind != Tok::RBrace) {
            if (tok_.kind == Tok::End) fail();
            b->kids.push_back(statement(false));
        }
        advance(LexMode::Expression);
        return b;
    }

    // On entry tok_ is still the keyword (`if`, `while` or `switch`), which the first advance()
    // skips. Callers must therefore create their node before this call to get the keyword's line.
    NodePtr condition() {
        advance(LexMode::Expression);
        expect(Tok::LParen);
        advance(LexMode::Expression);
        auto c = expression();
        expect(Tok::RParen);
        advance(LexMode::Expression);
        return c;
    }

    NodePtr ifStatement() {
        auto n = node(NodeKind::If);
        n->kids.push_back(condition());
        n->kids.push_back(statement(false));
        // The innermost `if` gets to test for `else` first, so an `else` belongs to the nearest
        // `if`. A third child exists only when there is an `else`. In an `else if` chain each link
        // nests one level deeper in depth_.
        if (isIdent("else")) {
            advance(LexMode::Expression);
            n->kids.push_back(statement(false));
        }
        return n;
    }

    NodePtr whileStatement() {
        auto n = node(NodeKind::While);
        n->kids.push_back(condition());
        n->kids.push_back(statement(false));
        return n;
    }

    // The children are body, then condition, the reverse of a While node.
    NodePtr doStatement() {
        auto n = node(NodeKind::DoWhile);
        advance(LexMode::Expression);
        n->kids.push_back(statement(false));
        if (!isIdent("while")) fail();
        n->kids.push_back(condition());
        terminator();
        return n;
    }

    // Reads comma-separated expressions up to `end`, which is left for the caller to check. An
    // empty list still gives a node, so the children of a For node keep their places.
    NodePtr exprList(Tok end) {
        auto l = node(NodeKind::ExprList);
        if (tok_.kind == end) return l;
        for (;;) {
            l->kids.push_back(expression());
            if (tok_.kind != Tok::Comma) break;
            advance(LexMode::Expression);
        }
        return l;
    }

    NodePtr forStatement() {
        int line = tok_.line;
        advance(LexMode::Expression);
        expect(Tok::LParen);
        advance(LexMode::Expression);
        if (tok_.kind == Tok::Var) {
            // Only the token after the variable shows whether this is `for ($x in ...)`. If it
            // isn't, the variable is read again as the start of the first expression list, as in
            // `for ($i = 0; ...)`.
            Token var = tok_;
            advance(LexMode::Expression);
            if (isIdent("in")) {
                auto n = std::make_unique<Node>(NodeKind::ForIn, line);
                n->name = std::string(var.text);
                advance(LexMode::Expression);
                n->kids.push_back(expression());
                expect(Tok::RParen);
                advance(LexMode::Expression);
                n->kids.push_back(statement(false));
                return n;
            }
            rewindTo(var, LexMode::Expression);
        }
        auto n = std::make_unique<Node>(NodeKind::For, line);
        n->kids.push_back(exprList(Tok::Semi));
        expect(Tok::Semi);
        advance(LexMode::Expression);
        // A missing condition is stored as null, so a For node always has four children: start
        // list, condition, step list and body.
        n->kids.push_back(tok_.kind == Tok::Semi ? nullptr : expression());
        expect(Tok::Semi);
        advance(LexMode::Expression);
        n->kids.push_back(exprList(Tok::RParen));
        expect(Tok::RParen);
        advance(LexMode::Expression);
        n->kids.push_back(statement(false));
        return n;
    }

    // The first child is the value switched on and the rest are Case nodes. Each Case holds its
    // label, null for `default`, and then its statements. `case 1: case 2: print "x";` gives one
    // Case with only a label and a second with a label and one statement.
    NodePtr switchStatement() {
        auto n = node(NodeKind::Switch);
        n->kids.push_back(condition());
        expect(Tok::LBrace);
        advance(LexMode::Expression);
        while (tok_.kind != Tok::RBrace) {
            auto c = node(NodeKind::Case);
            if (isIdent("case")) {
                advance(LexMode::Expression);
                c->kids.push_back(expression());
            } else if (isIdent("default")) {
                advance(LexMode::Expression);
                c->kids.push_back(nullptr);
            } else {
                fail();
            }
            expect(Tok::Colon);
            advance(LexMode::Expression);
            // The next label has to be noticed here, because statement() rejects `case` and
            // `default`.
            while (tok_.kind != Tok::RBrace && !isIdent("case") && !isIdent("default")) {
                if (tok_.kind == Tok::End) fail();
                c->kids.push_back(statement(false));
            }
            n->kids.push_back(std::move(c));
        }
        advance(LexMode::Expression);
        return n;
    }

    // tok_ is the type name.
    void typeSuffix(ValueType& type, bool& isArray) {
        if (tok_.text == "matrix") fail("matrix variables are not supported");
        type = scalarType(tok_.text);
        isArray = false;
        advance(LexMode::Expression);
    }

    // tok_ is `proc` on entry. The return type is optional; without one, returnsValue and
    // returnType keep their defaults.
    NodePtr procedure(bool global, bool top) {
        if (!top) fail();
        auto n = node(NodeKind::ProcDef);
        auto info = std::make_unique<ProcInfo>();
        info->global = global;
        advance(LexMode::Expression);
        expect(Tok::Ident);
        if (isTypeName(tok_.text)) {
            ValueType t;
            bool arr;
            typeSuffix(t, arr);
            if (tok_.kind == Tok::LBracket) {
                advance(LexMode::Expression);
                expect(Tok::RBracket);
                advance(LexMode::Expression);
                t = arrayOf(t);
            }
            info->returnsValue = true;
            info->returnType = t;
        }
        expect(Tok::Ident);
        info->name = std::string(tok_.text);
        advance(LexMode::Expression);
        expect(Tok::LParen);
        advance(LexMode::Expression);
        while (tok_.kind != Tok::RParen) {
            // The comma is demanded before every parameter but the first, and a type name must
            // follow it, so `(int $a,)` is an error.
            if (!info->params.empty()) {
                expect(Tok::Comma);
                advance(LexMode::Expression);
            }
            if (tok_.kind != Tok::Ident || !isTypeName(tok_.text)) fail();
            Param p;
            typeSuffix(p.type, p.isArray);
            expect(Tok::Var);
            p.name = std::string(tok_.text);
            advance(LexMode::Expression);
            if (tok_.kind == Tok::LBracket) {
                advance(LexMode::Expression);
                expect(Tok::RBracket);
                advance(LexMode::Expression);
                p.isArray = true;
            }
            info->params.push_back(std::move(p));
        }
        advance(LexMode::Expression);
        n->kids.push_back(block());
        // body and the pointers stored in the program own nothing. The tree owns the block through
        // kids and the ProcInfo through the node, so these pointers hold only while the tree
        // exists.
        info->body = n->kids[0].get();
        // Taken before the move below empties `info`. The object itself stays at the same address.
        const ProcInfo* raw = info.get();
        n->proc = std::move(info);
        prog_.procs.push_back(raw);
        // A later local procedure of the same name replaces the earlier one in this map, while
        // `procs` keeps both.
        if (!raw->global) prog_.localProcs[raw->name] = raw;
        return n;
    }

    // tok_ is the type name on entry; the statement's end is left to the caller. One Declaration
    // holds a Declarator per variable, since each may have its own brackets and starting value.
    NodePtr declaration(bool global, int line) {
        auto d = std::make_unique<Node>(NodeKind::Declaration, line);
        d->global = global;
        bool ignored;
        typeSuffix(d->declType, ignored);
        for (;;) {
            expect(Tok::Var);
            auto v = node(NodeKind::Declarator);
            v->name = std::string(tok_.text);
            advance(LexMode::Expression);
            NodePtr size;
            if (tok_.kind == Tok::LBracket) {
                v->isArray = true;
                advance(LexMode::Expression);
                if (tok_.kind != Tok::RBracket) size = expression();
                expect(Tok::RBracket);
                advance(LexMode::Expression);
            }
            NodePtr init;
            if (tok_.kind == Tok::Assign) {
                advance(LexMode::Expression);
                init = expression();
            }
            // The starting value goes first and the size second, although the text has them the
            // other way round, and either may be null. `int $a[3], $b = 2` gives (null, 3) with
            // isArray set for $a, and (2, null) for $b.
            v->kids.push_back(std::move(init));
            v->kids.push_back(std::move(size));
            d->kids.push_back(std::move(v));
            if (tok_.kind != Tok::Comma) break;
            advance(LexMode::Expression);
        }
        return d;
    }

    // Command syntax: tok_ is the command name. Ends at the statement's end, or at the closing
    // back-quote, which is left as the current token.
    NodePtr command(bool inBackquote) {
        auto c = node(NodeKind::Command);
        c->name = std::string(tok_.text);
        c->begin = tok_.begin;
        // From here on tokens are read in command mode, the one in which flags and bare words are
        // arguments.
        advance(LexMode::Command);
        for (;;) {
            switch (tok_.kind) {
                case Tok::Backquote:
                    // Inside back-quotes the next back-quote always closes, so a back-quoted
                    // argument can't stand there directly. In parentheses it can, because the
                    // argument is then read by expression(), which opens a new one.
                    if (inBackquote) {
                        c->end = lastEnd_;
                        return c;
                    }
                    c->kids.push_back(backquote(LexMode::Command));
                    continue;
                case Tok::Semi:
                case Tok::End:
                case Tok::RBrace:
                case Tok::RParen:
                    // Reaching one of these inside back-quotes means that the closing quote is
                    // absent.
                    if (inBackquote) fail();
                    // tok_ is already the token that stopped the command, so the end comes from
                    // lastEnd_: for `ls -l ;` the range stops with `-l` and leaves out the space
                    // and semicolon.
                    c->end = lastEnd_;
                    return c;
                case Tok::Flag: {
                    // A flag isn't joined to its values here. They follow it as separate children
                    // in source order.
                    auto f = node(NodeKind::Flag);
                    f->name = std::string(tok_.text);
                    c->kids.push_back(std::move(f));
                    advance(LexMode::Command);
                    continue;
                }
                case Tok::Int:
                case Tok::Float:
                case Tok::Word:
                case Tok::String:
                    c->kids.push_back(literal());
                    advance(LexMode::Command);
                    continue;
                case Tok::Var: {
                    auto v = node(NodeKind::Variable);
                    v->name = std::string(tok_.text);
                    // The token after a variable is read in expression mode to look for a `[` that
                    // touches the name, as in `$a[0]`.
                    advance(LexMode::Expression);
                    if (tok_.kind == Tok::LBracket && !tok_.spaceBefore) {
                        auto ix = std::make_unique<Node>(NodeKind::Index, v->line);
                        advance(LexMode::Expression);
                        ix->kids.push_back(std::move(v));
                        ix->kids.push_back(expression());
                        expect(Tok::RBracket);
                        advance(LexMode::Command);
                        c->kids.push_back(std::move(ix));
                    } else {
                        // The token just read wasn't an index, so it is read again as the next
                        // argument. Otherwise the start of a flag after `$a` could be taken for a
                        // minus sign.
                        relex(LexMode::Command);
                        c->kids.push_back(std::move(v));
                    }
                    continue;
                }
                case Tok::LParen: {
                    advance(LexMode::Expression);
                    c->kids.push_back(expression());
                    expect(Tok::RParen);
                    advance(LexMode::Command);
                    continue;
                }
                case Tok::LBrace:
                    c->kids.push_back(arrayLiteral(LexMode::Command));
                    continue;
                case Tok::VecOpen:
                    c->kids.push_back(vectorLiteral(LexMode::Command));
                    continue;
                default:
                    fail();
            }
        }
    }

    // Leaves the token in place, as callers go on in different modes. A string's text is moved out
    // of tok_, so the token must not be used for its value again. Bare words become strings.
    NodePtr literal() {
        auto n = node(NodeKind::Literal);
        switch (tok_.kind) {
            case Tok::Int:
                n->value = Value::ofInt(static_cast<int>(tok_.ival));
                break;
            case Tok::Float:
                n->value = Value::ofFloat(tok_.fval);
                break;
            case Tok::String:
                n->value = Value::ofString(std::move(tok_.str));
                break;
            default:
                n->value = Value::ofString(std::string(tok_.text));
                break;
        }
        return n;
    }

    // tok_ is the opening back-quote; leaves the token after the closing one, lexed in `after` mode.
    NodePtr backquote(LexMode after) {
        DepthGuard guard(*this);
        advance(LexMode::Expression);
        expect(Tok::Ident);
        NodePtr inner;
        if (nameIsCalled()) {
            // Reads a whole expression and not just the call, so `` `size($a) + 1` `` is accepted.
            // No node marks the back-quotes themselves: the inner node is returned as it is.
            inner = expression();
        } else {
            inner = command(true);
        }
        expect(Tok::Backquote);
        advance(after);
        return inner;
    }

    // `{}` gives an empty literal, but a comma must be followed by another element. `after` is the
    // mode for the token behind the closing brace, which depends on whether the literal is a
    // command argument or part of an expression.
    NodePtr arrayLiteral(LexMode after) {
        DepthGuard guard(*this);
        auto a = node(NodeKind::ArrayLiteral);
        advance(LexMode::Expression);
        if (tok_.kind != Tok::RBrace) {
            for (;;) {
                a->kids.push_back(expression());
                if (tok_.kind != Tok::Comma) break;
                advance(LexMode::Expression);
            }
        }
        expect(Tok::RBrace);
        advance(after);
        return a;
    }

    NodePtr vectorLiteral(LexMode after) {
        DepthGuard guard(*this);
        auto v = node(NodeKind::VectorLiteral);
        advance(LexMode::Expression);
        for (int i = 0; i < 3; ++i) {
            if (i > 0) {
                expect(Tok::Comma);
                advance(LexMode::Expression);
            }
            // Exactly three components are read. ternary() stops before an assignment, so one has
            // to be put in parentheses to stand here.
            v->kids.push_back(ternary());
        }
        expect(Tok::VecClose);
        advance(after);
        return v;
    }

    NodePtr expression() {
        DepthGuard guard(*this);
        auto lhs = ternary();
        Op op = Op::None;
        switch (tok_.kind) {
            case Tok::Assign:
                op = Op::Assign;
                break;
            case Tok::PlusAssign:
                op = Op::AddAssign;
                break;
            case Tok::MinusAssign:
                op = Op::SubAssign;
                break;
            case Tok::StarAssign:
                op = Op::MulAssign;
                break;
            case Tok::SlashAssign:
                op = Op::DivAssign;
                break;
            default:
                return lhs;
        }
        // The left side is parsed first and checked once an assignment operator shows up. `$a` and
        // `$a[0]` pass, while `$v.x = 1` fails because it is a Member node. Parentheses leave no
        // node, so `($a) = 1` passes too.
        if (lhs->kind != NodeKind::Variable && lhs->kind != NodeKind::Index) fail();
        auto a = node(NodeKind::Assign);
        a->op = op;
        advance(LexMode::Expression);
        a->kids.push_back(std::move(lhs));
        // Recursion makes assignment group to the right: `$a = $b = 3` stores 3 in $b's node first
        // and hangs that below $a's.
        a->kids.push_back(expression());
        return a;
    }

    NodePtr ternary() {
        auto c = logicalOr();
        if (tok_.kind != Tok::Question) return c;
        auto t = node(NodeKind::Ternary);
        advance(LexMode::Expression);
        t->kids.push_back(std::move(c));
        t->kids.push_back(expression());
        expect(Tok::Colon);
        advance(LexMode::Expression);
        DepthGuard guard(*this);  // the else branch nests: 1 ? 2 : 3 ? 4 : ...
        // The else branch takes in any further `?`, so `1 ? 2 : 3 ? 4 : 5` means `1 ? 2 : (3 ? 4 :
        // 5)`.
        t->kids.push_back(ternary());
        return t;
    }

    // The loosest of the binary levels. Each level from here to multiplicative() reads its
    // operands with the next tighter one and loops while it sees its own operators, so a new
    // operator's precedence is set by the method that accepts it.
    NodePtr logicalOr() {
        auto l = logicalAnd();
        while (tok_.kind == Tok::OrOr)
            l = binary(NodeKind::Logical, Op::Or, std::move(l), &Parser::logicalAnd);
        return l;
    }
    NodePtr logicalAnd() {
        auto l = equality();
        while (tok_.kind == Tok::AndAnd)
            l = binary(NodeKind::Logical, Op::And, std::move(l), &Parser::equality);
        return l;
    }
    NodePtr equality() {
        auto l = relational();
        for (;;) {
            if (tok_.kind == Tok::Eq)
                l = binary(NodeKind::Binary, Op::Eq, std::move(l), &Parser::relational);
            else if (tok_.kind == Tok::NotEq)
                l = binary(NodeKind::Binary, Op::NotEq, std::move(l), &Parser::relational);
            else
                return l;
        }
    }
    NodePtr relational() {
        auto l = additive();
        for (;;) {
            Op op = tok_.kind == Tok::Lt   ? Op::Lt
                    : tok_.kind == Tok::Le ? Op::Le
                    : tok_.kind == Tok::Gt ? Op::Gt
                    : tok_.kind == Tok::Ge ? Op::Ge
                                           : Op::None;
            if (op == Op::None) return l;
            l = binary(NodeKind::Binary, op, std::move(l), &Parser::additive);
        }
    }
    // The loop makes the result so far the left operand, which groups to the left: `8 - 3 - 2` is
    // built as `(8 - 3) - 2`, giving 3 and not 7.
    NodePtr additive() {
        auto l = multiplicative();
        for (;;) {
            Op op = tok_.kind == Tok::Plus ? Op::Add : tok_.kind == Tok::Minus ? Op::Sub : Op::None;
            if (op == Op::None) return l;
            l = binary(NodeKind::Binary, op, std::move(l), &Parser::multiplicative);
        }
    }
    // The cross product `^` has the same rank as `*`, so `$a ^ $b * 2` is `($a ^ $b) * 2`.
    NodePtr multiplicative() {
        auto l = unary();
        for (;;) {
            Op op = tok_.kind == Tok::Star      ? Op::Mul
                    : tok_.kind == Tok::Slash   ? Op::Div
                    : tok_.kind == Tok::Percent ? Op::Mod
                    : tok_.kind == Tok::Caret   ? Op::Cross
                                                : Op::None;
            if (op == Op::None) return l;
            l = binary(NodeKind::Binary, op, std::move(l), &Parser::unary);
        }
    }

    // tok_ is the operator on entry, and the node is made before moving on so that it gets the
    // operator's line. `next` must be the next tighter level; passing the caller's own level would
    // group to the right.
    NodePtr binary(NodeKind kind, Op op, NodePtr lhs, NodePtr (Parser::*next)()) {
        auto b = node(kind);
        b->op = op;
        advance(LexMode::Expression);
        b->kids.push_back(std::move(lhs));
        b->kids.push_back((this->*next)());
        return b;
    }

    NodePtr unary() {
        DepthGuard guard(*this);
        if (tok_.kind == Tok::Minus || tok_.kind == Tok::Not) {
            auto u = node(NodeKind::Unary);
            u->op = tok_.kind == Tok::Minus ? Op::Neg : Op::Not;
            advance(LexMode::Expression);
            u->kids.push_back(unary());
            return u;
        }
        // A plus sign leaves no trace in the tree: `+$a` parses the same as `$a`.
        if (tok_.kind == Tok::Plus) {
            advance(LexMode::Expression);
            return unary();
        }
        if (tok_.kind == Tok::PlusPlus || tok_.kind == Tok::MinusMinus) {
            auto u = node(NodeKind::IncDec);
            u->op = tok_.kind == Tok::PlusPlus ? Op::Inc : Op::Dec;
            u->prefix = true;
            advance(LexMode::Expression);
            auto target = postfix();
            // postfix() may return more than a variable or element, so `++$a++` and `++$v.x` are
            // refused here.
            if (target->kind != NodeKind::Variable && target->kind != NodeKind::Index) fail();
            u->kids.push_back(std::move(target));
            return u;
        }
        return postfix();
    }

    NodePtr postfix() {
        auto p = primary();
        for (;;) {
            // Only a plain variable can be indexed, so in `$a[0][1]` the second bracket is left
            // over for the caller, which finds no use for it. Unlike in command arguments, a space
            // before the bracket makes no difference.
            if (tok_.kind == Tok::LBracket && p->kind == NodeKind::Variable) {
                auto ix = node(NodeKind::Index);
                advance(LexMode::Expression);
                ix->kids.push_back(std::move(p));
                ix->kids.push_back(expression());
                expect(Tok::RBracket);
                advance(LexMode::Expression);
                p = std::move(ix);
            } else if ((tok_.kind == Tok::PlusPlus || tok_.kind == Tok::MinusMinus) &&
                       (p->kind == NodeKind::Variable || p->kind == NodeKind::Index)) {
                auto u = node(NodeKind::IncDec);
                u->op = tok_.kind == Tok::PlusPlus ? Op::Inc : Op::Dec;
                advance(LexMode::Expression);
                u->kids.push_back(std::move(p));
                p = std::move(u);
            } else if (tok_.kind == Tok::Dot &&
                       (p->kind == NodeKind::Variable || p->kind == NodeKind::Index)) {
                advance(LexMode::Expression);
                if (tok_.kind != Tok::Ident || (tok_.text != "x" && tok_.text != "y" && tok_.text != "z"))
                    fail();
                auto m = node(NodeKind::Member);
                m->name = std::string(tok_.text);
                advance(LexMode::Expression);
                m->kids.push_back(std::move(p));
                p = std::move(m);
            } else {
                return p;
            }
        }
    }

    NodePtr primary() {
        switch (tok_.kind) {
            case Tok::Int:
            case Tok::Float:
            case Tok::String: {
                auto n = literal();
                advance(LexMode::Expression);
                return n;
            }
            case Tok::Var: {
                auto n = node(NodeKind::Variable);
                n->name = std::string(tok_.text);
                advance(LexMode::Expression);
                return n;
            }
            case Tok::LParen: {
                advance(LexMode::Expression);
                auto e = expression();
                expect(Tok::RParen);
                advance(LexMode::Expression);
                return e;
            }
            case Tok::LBrace:
                return arrayLiteral(LexMode::Expression);
            case Tok::VecOpen:
                return vectorLiteral(LexMode::Expression);
            case Tok::Backquote:
                return backquote(LexMode::Expression);
            case Tok::Ident:
                break;
            default:
                fail();
        }
        std::string_view w = tok_.text;
        // Built before it is known whether this is a call, since the name's line and start are
        // lost once the parser moves on.
        auto n = node(NodeKind::Call);
        n->name = std::string(w);
        n->begin = tok_.begin;
        advance(LexMode::Expression);
        // A name without parentheses is valid only as a boolean word, which becomes the integer 1
        // or 0. A space before the parenthesis is allowed, so `$x = foo (1)` is a call although
        // `foo (1)` as a statement is a command.
        if (tok_.kind != Tok::LParen) {
            bool b;
            if (boolKeyword(w, b)) {
                auto l = std::make_unique<Node>(NodeKind::Literal, n->line);
                l->value = Value::ofInt(b ? 1 : 0);
                return l;
            }
            fail();
        }
        if (isTypeName(w)) {
            if (w == "matrix") fail("matrix variables are not supported");
            n->kind = NodeKind::Cast;
            n->declType = scalarType(w);
        }
        advance(LexMode::Expression);
        if (tok_.kind != Tok::RParen) {
            for (;;) {
                n->kids.push_back(expression());
                if (tok_.kind != Tok::Comma) break;
                advance(LexMode::Expression);
            }
        }
        expect(Tok::RParen);
        advance(LexMode::Expression);
        // Has to follow the advance() above, which puts the end of the closing parenthesis into
        // lastEnd_.
        n->end = lastEnd_;
        // A cast takes exactly one value, so `int()` and `int(1, 2)` both fail.
        if (n->kind == NodeKind::Cast && n->kids.size() != 1) fail();
        return n;
    }

    // `b` is set only when the result is true. The comma operator assigns it and then returns
    // true. The match is exact, so `True` isn't a boolean word.
    static bool boolKeyword(std::string_view w, bool& b) {
        if (w == "true" || w == "on" || w == "yes") return b = true, true;
        if (w == "false" || w == "off" || w == "no") return b = false, true;
        return false;
    }

    Program& prog_;
    Lexer lex_;
    Token tok_;
    size_t lastEnd_ = 0;
    int depth_ = 0;
};

}  // namespace

// Takes the tree apart with a list instead of recursion. The depth limit doesn't bound the tree's
// height: `1 + 1 + 1 + ...` is built in a loop, so 100,000 terms give a left branch about that
// deep, and nested destructors could exhaust the stack.
Node::~Node() {
    std::vector<NodePtr> pending;
    for (auto& k : kids)
        if (k) pending.push_back(std::move(k));
    while (!pending.empty()) {
        NodePtr n = std::move(pending.back());
        pending.pop_back();
        // Once its children have moved to the list, `n` is destroyed at the end of the pass with
        // only null children, so its own destructor goes no deeper.
        for (auto& k : n->kids)
            if (k) pending.push_back(std::move(k));
    }
}

// Returns null and fills `error` on a syntax error, dropping the partly built program. On success
// `error` isn't touched.
std::shared_ptr<Program> parseProgram(std::string source, SyntaxError& error) {
    auto prog = std::make_shared<Program>();
    prog->source = std::move(source);
    try {
        Parser(*prog).run();
    } catch (const ParseFailure& f) {
        error.line = f.line;
        error.message = f.message;
        return nullptr;
    }
    return prog;
}

// Types without an array form come back unchanged, and so do arrays: arrayOf(IntArray) is
// IntArray.
ValueType arrayOf(ValueType t) {
    switch (t) {
        case ValueType::Int:
            return ValueType::IntArray;
        case ValueType::Float:
            return ValueType::FloatArray;
        case ValueType::String:
            return ValueType::StringArray;
        case ValueType::Vector:
            return ValueType::VectorArray;
        default:
            return t;
    }
}

// Undoes arrayOf() for the four array types and returns any other type as it is.
ValueType elementOf(ValueType t) {
    switch (t) {
        case ValueType::IntArray:
            return ValueType::Int;
        case ValueType::FloatArray:
            return ValueType::Float;
        case ValueType::StringArray:
            return ValueType::String;
        case ValueType::VectorArray:
            return ValueType::Vector;
        default:
            return t;
    }
}

const char* typeName(ValueType t) {
    switch (t) {
        case ValueType::None:
            return "nothing";
        case ValueType::Int:
            return "int";
        case ValueType::Float:
            return "float";
        case ValueType::String:
            return "string";
        case ValueType::Vector:
            return "vector";
        case ValueType::IntArray:
            return "int[]";
        case ValueType::FloatArray:
            return "float[]";
        case ValueType::StringArray:
            return "string[]";
        case ValueType::VectorArray:
            return "vector[]";
    }
    // Reached only by a value outside the cases above. The switch has no default, which lets
    // compilers warn when a new type isn't handled.
    return "?";
}

}  // namespace hostsim::mel
