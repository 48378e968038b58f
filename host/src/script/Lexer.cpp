/*
 * Splits script text into tokens one at a time, the caller choosing for each call whether the next
 * token is read as expression syntax or as a command argument. Each call first skips blanks and
 * comments, then picks a token kind from one or two characters, handing strings, numbers and bare
 * words to their own routines. The position, the line count and the pending-space flag are shared
 * by these steps and carry over between calls, so tokens come strictly in source order. Bad input
 * yields an Error token rather than an exception.
 */
#include "script/Lexer.h"

#include <cstdlib>

#include "script/NumberText.h"

namespace hostsim::mel {
namespace {
// Plain ASCII ranges, independent of the locale and well defined for a negative char. A byte of a
// non-ASCII letter is therefore neither digit nor letter: it is an Error in expression mode but
// part of a word in command mode.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
// Characters that end a bare word in a command's arguments.
bool endsWord(char c) {
    // Operators, commas, brackets and slashes are absent here, so a[0], x+=1 and a//b each stay
    // one word in command mode; a comment is recognised only where a token could start.
    return isSpace(c) || c == ';' || c == '`' || c == '"' || c == '(' || c == ')' || c == '{' || c == '}' ||
           c == '$';
}
}  // namespace

// Returns false only for a block comment that is never closed, leaving the position at its opening
// and the line count at that line, which the Error token then reports.
bool Lexer::skipSpace() {
    while (pos_ < src_.size()) {
        char c = src_[pos_];
        if (isSpace(c)) {
            if (c == '\n') ++line_;
            ++pos_;
            pendingSpace_ = true;
        } else if (c == '/' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '/') {
            while (pos_ < src_.size() && src_[pos_] != '\n') ++pos_;
            pendingSpace_ = true;
        } else if (c == '/' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '*') {
            size_t close = src_.find("*/", pos_ + 2);
            if (close == std::string_view::npos) return false;
            for (size_t i = pos_; i < close; ++i)
                if (src_[i] == '\n') ++line_;
            pos_ = close + 2;
            pendingSpace_ = true;
        } else {
            break;
        }
    }
    return true;
}

Token Lexer::next(LexMode mode) {
    Token t;
    bool ok = skipSpace();
    // Position and line are taken after skipping but before the token is read, so a string
    // spanning several lines carries the line of its opening quote.
    t.spaceBefore = pendingSpace_;
    pendingSpace_ = false;
    t.begin = pos_;
    t.line = line_;
    if (!ok) {
        t.kind = Tok::Error;
        // Moving to the end makes the following call return End instead of meeting the same
        // comment again.
        t.end = pos_ = src_.size();
        return t;
    }
    if (pos_ >= src_.size()) {
        t.kind = Tok::End;
        t.end = pos_;
        return t;
    }
    char c = src_[pos_];
    // A zero byte stands in for the second character at the end of the text, so the two-character
    // tests fail there without reading past it.
    char d = pos_ + 1 < src_.size() ? src_[pos_ + 1] : '\0';
    auto punct = [&](Tok k, size_t n) {
        t.kind = k;
        pos_ += n;
        t.end = pos_;
        t.text = src_.substr(t.begin, n);
        return t;
    };
    if (c == '"') return lexString(std::move(t));
    if (c == '$') {
        size_t i = pos_ + 1;
        if (i < src_.size() && isAlpha(src_[i])) {
            while (i < src_.size() && (isAlpha(src_[i]) || isDigit(src_[i]))) ++i;
            t.kind = Tok::Var;
            t.text = src_.substr(pos_ + 1, i - pos_ - 1);
            pos_ = i;
            t.end = i;
            return t;
        }
        // A $ with no letter or underscore after it, as in $5, is consumed alone, and reading
        // resumes at the 5.
        return punct(Tok::Error, 1);
    }
    // These characters mean the same in both modes. Together with the quote and $ handled above
    // and the skipped blanks, they cover everything that ends a word, so lexWord always gets at
    // least one character and the position always advances.
    switch (c) {
        case ';':
            return punct(Tok::Semi, 1);
        case '`':
            return punct(Tok::Backquote, 1);
        case '(':
            return punct(Tok::LParen, 1);
        case ')':
            return punct(Tok::RParen, 1);
        case '{':
            return punct(Tok::LBrace, 1);
        case '}':
            return punct(Tok::RBrace, 1);
        default:
            break;
    }
    if (mode == LexMode::Command) {
        // Tested only at the start of a token: a<<b in command mode remains a single word.
        if (c == '<' && d == '<') return punct(Tok::VecOpen, 2);
        return lexWord(std::move(t));
    }
    if (isAlpha(c)) {
        size_t i = pos_;
        while (i < src_.size() && (isAlpha(src_[i]) || isDigit(src_[i]))) ++i;
        t.kind = Tok::Ident;
        t.text = src_.substr(pos_, i - pos_);
        pos_ = i;
        t.end = i;
        return t;
    }
    // The digit after the point separates .5, a number, from a lone Dot.
    if (isDigit(c) || (c == '.' && isDigit(d))) return lexNumber(std::move(t));
    switch (c) {
        case '[':
            return punct(Tok::LBracket, 1);
        case ']':
            return punct(Tok::RBracket, 1);
        case ',':
            return punct(Tok::Comma, 1);
        case '?':
            return punct(Tok::Question, 1);
        case ':':
            return punct(Tok::Colon, 1);
        case '.':
            return punct(Tok::Dot, 1);
        case '^':
            return punct(Tok::Caret, 1);
        case '%':
            return punct(Tok::Percent, 1);
        case '+':
            if (d == '+') return punct(Tok::PlusPlus, 2);
            if (d == '=') return punct(Tok::PlusAssign, 2);
            return punct(Tok::Plus, 1);
        case '-':
            if (d == '-') return punct(Tok::MinusMinus, 2);
            if (d == '=') return punct(Tok::MinusAssign, 2);
            return punct(Tok::Minus, 1);
        case '*':
            if (d == '=') return punct(Tok::StarAssign, 2);
            return punct(Tok::Star, 1);
        case '/':
            if (d == '=') return punct(Tok::SlashAssign, 2);
            return punct(Tok::Slash, 1);
        case '=':
            if (d == '=') return punct(Tok::Eq, 2);
            return punct(Tok::Assign, 1);
        case '!':
            if (d == '=') return punct(Tok::NotEq, 2);
            return punct(Tok::Not, 1);
        case '<':
            if (d == '<') return punct(Tok::VecOpen, 2);
            if (d == '=') return punct(Tok::Le, 2);
            return punct(Tok::Lt, 1);
        case '>':
            if (d == '>') return punct(Tok::VecClose, 2);
            if (d == '=') return punct(Tok::Ge, 2);
            return punct(Tok::Gt, 1);
        case '&':
            if (d == '&') return punct(Tok::AndAnd, 2);
            break;
        case '|':
            if (d == '|') return punct(Tok::OrOr, 2);
            break;
        default:
            break;
    }
    // Reached by a single & or | and by any unknown character; one character is consumed so that
    // the caller can carry on.
    return punct(Tok::Error, 1);
}

Token Lexer::lexString(Token t) {
    size_t i = pos_ + 1;
    std::string out;
    while (i < src_.size() && src_[i] != '"') {
        char c = src_[i];
        if (c == '\n') ++line_;
        // A backslash always takes the next character with it, so \" does not end the string. A
        // backslash before a line break keeps the break in the value and counts the line here,
        // since the check above saw only the backslash.
        if (c == '\\' && i + 1 < src_.size()) {
            char e = src_[i + 1];
            switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case '\n':
                    ++line_;
                    out += '\n';
                    break;
                default:
                    out += e;
                    break;  // \" \\ and any other escaped character stand for themselves
            }
            i += 2;
            continue;
        }
        out += c;
        ++i;
    }
    if (i >= src_.size()) {
        t.kind = Tok::Error;
        pos_ = src_.size();
        t.end = pos_;
        return t;
    }
    pos_ = i + 1;
    t.kind = Tok::String;
    // The decoded value goes in str, while text keeps the source spelling, quotes and escapes
    // included.
    t.str = std::move(out);
    t.end = pos_;
    t.text = src_.substr(t.begin, pos_ - t.begin);
    return t;
}

Token Lexer::lexNumber(Token t) {
    size_t i = pos_;
    while (i < src_.size() && isDigit(src_[i])) ++i;
    bool integer = true;
    if (i < src_.size() && src_[i] == '.') {
        integer = false;
        ++i;
        while (i < src_.size() && isDigit(src_[i])) ++i;
    }
    if (i < src_.size() && (src_[i] == 'e' || src_[i] == 'E')) {
        size_t j = i + 1;
        if (j < src_.size() && (src_[j] == '+' || src_[j] == '-')) ++j;
        // The exponent is accepted only if a digit follows its optional sign. With 2e+3 the whole
        // text is a Float; with 2em the number ends after 2 and em becomes the next token.
        if (j < src_.size() && isDigit(src_[j])) {
            while (j < src_.size() && isDigit(src_[j])) ++j;
            i = j;
            integer = false;
        }
    }
    t.text = src_.substr(pos_, i - pos_);
    std::string s(t.text);
    if (integer) {
        // strtoll clamps on overflow, so even a very long literal compares above the limit and
        // takes the float branch.
        t.ival = std::strtoll(s.c_str(), nullptr, 10);
        // An integer literal beyond int's range reads as a float.
        if (t.ival > 2147483647LL || s.size() > 10) {
            t.kind = Tok::Float;
            t.fval = std::strtod(s.c_str(), nullptr);
        } else {
            t.kind = Tok::Int;
        }
    } else {
        t.kind = Tok::Float;
        t.fval = std::strtod(s.c_str(), nullptr);
    }
    pos_ = i;
    t.end = i;
    return t;
}

Token Lexer::lexWord(Token t) {
    size_t i = pos_;
    while (i < src_.size() && !endsWord(src_[i])) ++i;
    std::string_view w = src_.substr(pos_, i - pos_);
    pos_ = i;
    t.end = i;
    t.text = w;
    bool integer = false;
    // A word with a leading plus is kept as text, while -5 becomes Int -5 here; expression mode
    // gives Minus and then 5.
    if (wholeNumber(w, &integer) && w[0] != '+') {
        std::string s(w);
        // Eleven characters is the length of -2147483648, the longest int without leading zeros.
        // The range test then sorts out the rest: 2147483648 becomes a Float.
        if (integer && s.size() <= 11) {
            long long v = std::strtoll(s.c_str(), nullptr, 10);
            if (v >= -2147483648LL && v <= 2147483647LL) {
                t.kind = Tok::Int;
                t.ival = v;
                return t;
            }
        }
        t.kind = Tok::Float;
        t.fval = std::strtod(s.c_str(), nullptr);
        return t;
    }
    // Numbers were handled above, so a dash followed by a letter can be a flag. The remaining
    // characters must be letters, digits or underscores: -ab2 is a Flag with text ab2, while -a.b
    // and -_x stay words with their dash.
    if (w.size() >= 2 && w[0] == '-' && (isAlpha(w[1]) && w[1] != '_')) {
        bool flag = true;
        for (size_t k = 2; k < w.size(); ++k)
            if (!isAlpha(w[k]) && !isDigit(w[k])) flag = false;
        if (flag) {
            t.kind = Tok::Flag;
            t.text = w.substr(1);
            return t;
        }
    }
    t.kind = Tok::Word;
    return t;
}

}  // namespace hostsim::mel
