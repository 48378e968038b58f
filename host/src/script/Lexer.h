// MEL's tokens. The lexer has two modes: expressions, and command arguments, where a bare run of
// characters such as mesh.vtx[12], |a|b.matrix or ns:o is one word, "-q" a flag and "-1" a number.
// The parser chooses the mode for each token and may lex the same place again in the other mode.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hostsim::mel {

enum class Tok {
    End,
    Ident,  // name or keyword
    Var,    // $name (text holds the name without '$')
    Int,
    Float,
    String,  // decoded text in `str`
    Flag,    // command mode: -name (text holds the name without '-')
    Word,    // command mode: any other bare run
    LParen,
    RParen,
    LBrace,
    RBrace,
    LBracket,
    RBracket,
    Comma,
    Semi,
    Question,
    Colon,
    Dot,
    Plus,
    Minus,
    Star,
    Slash,
    Percent,
    Caret,
    PlusPlus,
    MinusMinus,
    Assign,
    PlusAssign,
    MinusAssign,
    StarAssign,
    SlashAssign,
    Eq,
    NotEq,
    Lt,
    Le,
    Gt,
    Ge,
    AndAnd,
    OrOr,
    Not,
    Backquote,
    VecOpen,
    VecClose,
    Error,  // a character or literal that cannot start a token (unterminated string or comment)
};

enum class LexMode { Expression, Command };

struct Token {
    Tok kind = Tok::End;
    std::string_view text;  // source text (name of a Var or Flag without its sigil)
    std::string str;        // String: the decoded text
    long long ival = 0;
    double fval = 0.0;
    size_t begin = 0, end = 0;  // source span
    int line = 1;
    bool spaceBefore = false;  // white space or a comment came before it
};

class Lexer {
public:
    explicit Lexer(std::string_view source) : src_(source) {}

    Token next(LexMode mode);
    // Back to a token's start, to lex it again (in another mode).
    void rewind(const Token& t) {
        pos_ = t.begin;
        line_ = t.line;
        // The white space before it was already skipped; keep its flag.
        pendingSpace_ = t.spaceBefore;
    }
    size_t position() const { return pos_; }
    std::string_view source() const { return src_; }

private:
    bool skipSpace();  // returns false on an unterminated comment
    Token lexString(Token t);
    Token lexNumber(Token t);
    Token lexWord(Token t);

    std::string_view src_;
    size_t pos_ = 0;
    int line_ = 1;
    bool pendingSpace_ = false;
};

}  // namespace hostsim::mel
