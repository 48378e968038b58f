// The tree of a parsed MEL text. Nodes refer to their source span so that a command's statement text
// can be given to listeners without keeping tokens.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/Value.h"

namespace hostsim::mel {

enum class NodeKind {
    // expressions
    Literal,        // value
    Variable,       // name
    Index,          // kids[0] variable, kids[1] index
    Member,         // kids[0] vector expression, name "x"/"y"/"z"
    Call,           // name(kids...): a procedure, a function or a command in function syntax
    Command,        // name kids... in command syntax (kids: Flag nodes and argument expressions)
    Flag,           // name, in a command's arguments
    Unary,          // op, kids[0]
    Binary,         // op, kids[0], kids[1]
    Logical,        // op && or ||, short-circuit
    Ternary,        // kids[0] ? kids[1] : kids[2]
    Assign,         // op (=, +=, ...), kids[0] target (Variable or Index), kids[1] value
    IncDec,         // op ++/--, prefix flag, kids[0] target
    ArrayLiteral,   // kids
    VectorLiteral,  // kids[0..2]
    Cast,           // declType, kids[0]
    // statements
    Block,          // kids
    Declaration,    // declType, isArray per declarator; kids: Declarator nodes
    Declarator,     // name, isArray, kids[0] initialiser (optional), kids[1] array size (optional)
    ExprStatement,  // kids[0]
    If,             // kids[0] cond, kids[1] then, kids[2] else (optional)
    While,          // kids[0] cond, kids[1] body
    DoWhile,        // kids[0] body, kids[1] cond
    For,            // kids[0] init (ExprList), kids[1] cond (or null), kids[2] step (ExprList), kids[3] body
    ForIn,          // name (loop variable), kids[0] array expression, kids[1] body
    ExprList,       // kids
    Break,
    Continue,
    Return,   // kids[0] optional
    ProcDef,  // a procedure: handled when the text is loaded, nothing at run time
    Switch,   // kids[0] value, kids[1..] Case nodes
    Case,     // kids[0] value (null for default), kids[1..] statements
    Empty,
};

enum class Op {
    None,
    Add,
    Sub,
    Mul,
    Div,
    Mod,
    Cross,
    Neg,
    Not,
    Eq,
    NotEq,
    Lt,
    Le,
    Gt,
    Ge,
    And,
    Or,
    Assign,
    AddAssign,
    SubAssign,
    MulAssign,
    DivAssign,
    Inc,
    Dec,
};

struct Node;
using NodePtr = std::unique_ptr<Node>;

struct Param {
    std::string name;
    ValueType type = ValueType::String;  // the element type for arrays
    bool isArray = false;
};

struct ProcInfo {
    std::string name;
    bool global = false;
    bool returnsValue = false;
    ValueType returnType = ValueType::None;  // with returnsValue: the scalar or array type
    std::vector<Param> params;
    const Node* body = nullptr;
};

struct Node {
    NodeKind kind;
    int line = 0;
    Op op = Op::None;
    bool prefix = false;
    bool isArray = false;
    bool global = false;  // Declaration: a global declaration
    ValueType declType = ValueType::None;
    std::string name;
    Value value;
    std::vector<NodePtr> kids;
    size_t begin = 0, end = 0;  // source span of a Command
    std::unique_ptr<ProcInfo> proc;

    Node(NodeKind k, int l) : kind(k), line(l) {}
    // Frees the subtree from a worklist: a chain of 10^5 operators is a tree as deep as it is long.
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
};

// One parsed text. Immutable after parsing; shared by the parse cache and by the procedures it
// defines, which keep it alive.
struct Program {
    std::string source;
    NodePtr root;                        // Block
    std::vector<const ProcInfo*> procs;  // every procedure the text defines, in order
    std::unordered_map<std::string, const ProcInfo*> localProcs;  // the last local definition of each name
};

// The array type whose elements are of scalar type t, and back.
ValueType arrayOf(ValueType t);
ValueType elementOf(ValueType arrayType);
const char* typeName(ValueType t);  // "string", "int[]", ...

}  // namespace hostsim::mel
