/*
 * Sorts a command's arguments, guided by its syntax, into flags with their values, positional
 * values and the query and edit marks. The constructor does all of this once, and the getters only
 * look up and convert what it stored. Flags are kept under their long names, one entry for each
 * use, so a lookup first finds the flag in the parser's own copy of the syntax. The first error
 * ends the parse and its message is kept for parseError().
 */
#include <maya/MArgList.h>
#include <maya/MArgParser.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

#include "script/ArgImpls.h"
#include "script/NumberText.h"

using hostsim::mel::ArgParserImpl;
using hostsim::mel::CommandArg;
using hostsim::mel::SyntaxFlag;
using hostsim::mel::Value;
using hostsim::mel::ValueType;

MArgParser::MArgParser() : impl_(std::make_unique<ArgParserImpl>()) {}
MArgParser::MArgParser(const MArgParser& other) : impl_(std::make_unique<ArgParserImpl>(*other.impl_)) {}
MArgParser& MArgParser::operator=(const MArgParser& other) {
    if (this != &other) *impl_ = *other.impl_;
    return *this;
}
MArgParser::~MArgParser() = default;

namespace {

bool isQueryWord(const std::string& s) { return s == "-q" || s == "-query"; }
bool isEditWord(const std::string& s) { return s == "-e" || s == "-edit"; }

// The flag word of an item, or "" when the item is not a flag.
std::string flagWord(const CommandArg& a, const hostsim::mel::SyntaxImpl& syn) {
    if (a.value.type() != ValueType::String) return "";
    std::string s = a.value.toString();
    // A negative number such as "-5" is a value, so it can follow a flag or stand as a positional
    // argument.
    if (s.size() < 2 || s[0] != '-' || hostsim::mel::wholeNumber(s)) return "";
    // An item marked as a flag is returned even when the syntax does not know it, which lets the
    // constructor report it as invalid instead of taking it for a positional value.
    if (a.flag) return s;
    // A text argument that happens to start with '-' is a flag only when the syntax knows it.
    if (syn.find(s) || (syn.query && isQueryWord(s)) || (syn.edit && isEditWord(s))) return s;
    return "";
}

// `use` counts from 0 over the uses of this one flag: after "-p 1 -p 2", use 1 skips the first
// entry and gives the values {2}. A flag without values yields a pointer to an empty vector, so
// null means that the flag is unknown or was not used that often.
const std::vector<Value>* flagValues(const ArgParserImpl& p, const char* flag, unsigned use = 0) {
    if (!flag) return nullptr;
    const SyntaxFlag* f = p.syntaxCopy.find(flag);
    if (!f) return nullptr;
    for (const auto& u : p.flags) {
        if (u.first != f->longName) continue;
        if (use == 0) return &u.second;
        --use;
    }
    return nullptr;
}

// Flag and command arguments read as int only when they are whole.
bool readWholeInt(const Value& v, int& out) {
    // The string "3" and the float 3.0 pass, while "3.5" and 3.5 are refused rather than cut down
    // to 3.
    bool integer = false;
    if (v.type() == ValueType::Int ||
        (v.type() == ValueType::String && hostsim::mel::wholeNumber(v.toString(), &integer) && integer) ||
        (v.type() == ValueType::Float && v.toFloat() == static_cast<double>(v.toInt()))) {
        out = v.toInt();
        return true;
    }
    return false;
}

}  // namespace

MArgParser::MArgParser(const MSyntax& syntax, const MArgList& args, MStatus* returnStatus)
    : impl_(std::make_unique<ArgParserImpl>()) {
    ArgParserImpl& p = *impl_;
    // The parser keeps its own copy because later lookups still need the syntax after the
    // constructor's argument may be gone.
    p.syntaxCopy = syntax.impl();
    const auto& syn = p.syntaxCopy;
    const auto& items = args.impl().items;
    MStatus status = MS::kSuccess;
    auto failWith = [&](const std::string& message) {
        // The test comes before the status changes, so only the first message is kept.
        if (status) p.error = MString(message.c_str());
        status = MS::kInvalidParameter;
    };
    // Query mode has to be known before any flag takes its values, since "-q" may come after the
    // flag it affects, as in "-tx -q".
    for (const auto& a : items) {
        std::string w = flagWord(a, syn);
        if (syn.query && isQueryWord(w)) p.query = true;
        if (syn.edit && isEditWord(w)) p.edit = true;
    }
    for (size_t i = 0; i < items.size() && status; ++i) {
        std::string w = flagWord(items[i], syn);
        if (w.empty()) {
            p.positional.push_back(items[i].value);
            continue;
        }
        // These two live only in the booleans and get no entry in p.flags.
        if ((syn.query && isQueryWord(w)) || (syn.edit && isEditWord(w))) continue;
        const SyntaxFlag* f = syn.find(w);
        if (!f) {
            failWith("Invalid flag: " + w);
            break;
        }
        // Uses are counted by long name, so the short and long spellings of one flag count
        // together.
        size_t uses = 0;
        for (const auto& u : p.flags)
            if (u.first == f->longName) ++uses;
        if (uses > 0 && !f->multiUse) {
            failWith("Flag " + w + " may be given only once.");
            break;
        }
        // In query mode a flag takes no values unless the syntax says so; with "-q -tx 5" the 5
        // then becomes a positional value.
        size_t count = (p.query && !f->queryWithArgs) ? 0 : f->args.size();
        std::vector<Value> values;
        for (size_t k = 0; k < count; ++k) {
            // Values run out at the next flag as well as at the end of the list.
            if (i + 1 >= items.size() || !flagWord(items[i + 1], syn).empty()) {
                failWith("Flag " + w + " needs " + std::to_string(count) +
                         (count == 1 ? " argument." : " arguments."));
                break;
            }
            // Moving `i` here makes the outer loop continue after the values already taken.
            values.push_back(items[++i].value);
        }
        p.flags.emplace_back(f->longName, std::move(values));
    }
    // The limit applies only when the syntax declares no command arguments, because otherwise the
    // positional values may be those arguments and not objects.
    if (status && p.positional.size() > syn.maxObjects && syn.commandArgs.empty() &&
        syn.objectFormat != MSyntax::kNone)
        failWith("Too many objects.");
    if (returnStatus) *returnStatus = status;
}

bool MArgParser::isFlagSet(const char* flag, MStatus* returnStatus) const {
    if (returnStatus) *returnStatus = MS::kSuccess;
    if (!flag) return false;
    std::string f = flag[0] == '-' ? flag : std::string("-") + flag;
    // Query and edit are answered from their booleans before the lookup, since p.flags never holds
    // them.
    if (isQueryWord(f)) return impl_->query;
    if (isEditWord(f)) return impl_->edit;
    return flagValues(*impl_, flag) != nullptr;
}
bool MArgParser::isEdit(MStatus* returnStatus) const {
    if (returnStatus) *returnStatus = MS::kSuccess;
    return impl_->edit;
}
bool MArgParser::isQuery(MStatus* returnStatus) const {
    if (returnStatus) *returnStatus = MS::kSuccess;
    return impl_->query;
}
// Each use of a repeated flag adds one, while query and edit add at most one each.
unsigned MArgParser::numberOfFlagsUsed() const {
    return static_cast<unsigned>(impl_->flags.size()) + (impl_->query ? 1 : 0) + (impl_->edit ? 1 : 0);
}
unsigned MArgParser::numberOfFlagUses(const char* flag) const {
    unsigned n = 0;
    while (flagValues(*impl_, flag, n)) ++n;
    return n;
}

// `index` selects among the values of the flag's first use; later uses are reached through
// getFlagArgumentList. The converters write only on success, so `result` is untouched by a
// failure.
#define FLAG_ARGUMENT(Type, conv)                                                               \
    MStatus MArgParser::getFlagArgument(const char* flag, unsigned index, Type& result) const { \
        const std::vector<Value>* v = flagValues(*impl_, flag);                                 \
        if (!v || index >= v->size()) return MS::kFailure;                                      \
        return conv((*v)[index], result) ? MS::kSuccess : MS::kFailure;                         \
    }
FLAG_ARGUMENT(bool, hostsim::mel::readBool)
FLAG_ARGUMENT(int, readWholeInt)
FLAG_ARGUMENT(double, hostsim::mel::readDouble)
FLAG_ARGUMENT(MString, hostsim::mel::readText)
#undef FLAG_ARGUMENT

MStatus MArgParser::getFlagArgument(const char* flag, unsigned index, unsigned& result) const {
    int i = 0;
    MStatus s = getFlagArgument(flag, index, i);
    if (!s || i < 0) return MS::kFailure;
    result = static_cast<unsigned>(i);
    return s;
}

MStatus MArgParser::getFlagArgumentList(const char* flag, unsigned use, MArgList& result) const {
    const std::vector<Value>* v = flagValues(*impl_, flag, use);
    if (!v) return MS::kFailure;
    MArgList out;
    // The values are added unmarked because the parser has already settled that they are not
    // flags.
    for (const auto& x : *v) out.impl().items.push_back(CommandArg{x, false});
    result = out;
    return MS::kSuccess;
}

// `index` counts only positional values: if -tx takes one value, then in "-tx 1 a b" index 0 is
// "a".
#define COMMAND_ARGUMENT(Type, conv)                                                 \
    MStatus MArgParser::getCommandArgument(unsigned index, Type& result) const {     \
        if (index >= impl_->positional.size()) return MS::kFailure;                  \
        return conv(impl_->positional[index], result) ? MS::kSuccess : MS::kFailure; \
    }
COMMAND_ARGUMENT(bool, hostsim::mel::readBool)
COMMAND_ARGUMENT(int, readWholeInt)
COMMAND_ARGUMENT(double, hostsim::mel::readDouble)
COMMAND_ARGUMENT(MString, hostsim::mel::readText)
#undef COMMAND_ARGUMENT

MStatus MArgParser::getObjects(MStringArray& result) const {
    // Falling back on the active selection is not done here: say so rather than answer nothing.
    if (impl_->positional.empty() && impl_->syntaxCopy.selectionAsDefault) return MS::kNotImplemented;
    // An array argument adds each of its strings, so {"a", "b"} followed by "c" gives three
    // objects.
    MStringArray out;
    for (const auto& v : impl_->positional)
        for (const auto& s : v.toStringArray()) out.append(MString(s.c_str()));
    result = out;
    return MS::kSuccess;
}

const MString& MArgParser::parseError() const { return impl_->error; }
