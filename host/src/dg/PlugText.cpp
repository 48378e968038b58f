// Plug names and the plug path parser.
#include <maya/MString.h>

#include <cctype>

#include "dg/Graph.h"
#include "dg/Scene.h"

namespace hostsim::dg {

// Leading compounds are dropped from the short form, but from the first array onwards everything
// is written, because a leaf under an array is ambiguous without its index. For a compound a
// holding an array b and its child c, the result is "b[2].c", or "a.b[2].c" with fullPath.
std::string attrPathText(const Path& path, bool longNames, bool fullPath) {
    std::string out;
    bool arraySeen = false;
    for (size_t i = 0; i < path.size(); ++i) {
        const auto& e = path[i];
        arraySeen = arraySeen || e.attr->array;
        bool last = i + 1 == path.size();
        if (!last && !fullPath && !arraySeen) continue;
        if (!out.empty()) out += '.';
        out += longNames ? e.attr->longName : e.attr->shortName;
        // An index of -1 on the last entry means the array as a whole and prints the bare name;
        // further up the path it prints as "[-1]".
        if (e.attr->array && (e.index >= 0 || !last)) out += "[" + std::to_string(e.index) + "]";
    }
    return out;
}

namespace {

AttrPtr findChildAttr(const AttrImpl& parent, const std::string& name) {
    for (const auto& c : parent.children)
        if (c->longName == name || c->shortName == name) return c;
    return nullptr;
}

// Splits "w[3]" into the name "w" and the index 3. Several index groups are accepted here, so
// "w[3][4]" gives two indices and it is the caller that refuses them. An unclosed bracket, "[]" or
// text after a bracket, as in "w[3]x", fails.
bool parseSegment(const std::string& seg, std::string& name, std::vector<long>& indices) {
    size_t b = seg.find('[');
    name = seg.substr(0, b);
    while (b != std::string::npos) {
        size_t e = seg.find(']', b);
        if (e == std::string::npos || e == b + 1) return false;
        std::string num = seg.substr(b + 1, e - b - 1);
        for (char ch : num)
            if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
        // Nine digits at most keep the value below 1,000,000,000, so stol cannot throw and the
        // later cast to int cannot overflow.
        if (num.size() > 9) return false;
        indices.push_back(std::stol(num));
        b = e + 1 < seg.size() ? e + 1 : std::string::npos;
        if (b != std::string::npos && seg[b] != '[') return false;
    }
    return !name.empty();
}

}  // namespace

// Resolves the text one dotted segment at a time into a local path; the caller's path is written
// only on success.
MStatus parseAttrPath(NodeImpl* node, const std::string& text, Path& path, std::string* error) {
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return MStatus(MS::kInvalidParameter);
    };
    if (!node) return fail("No node.");
    Path out;
    size_t start = 0;
    // The test includes the end of the text so that a trailing dot yields an empty segment and is
    // refused.
    while (start <= text.size()) {
        size_t dot = text.find('.', start);
        std::string seg = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        std::string name;
        std::vector<long> idx;
        if (seg.empty() || !parseSegment(seg, name, idx) || idx.size() > 1)
            return fail("Invalid attribute name '" + text + "' on node '" + node->name + "'.");
        AttrPtr a;
        if (!out.empty() && out.back().attr->kind == AttrKind::Compound)
            a = findChildAttr(*out.back().attr, name);
        // Only the first segment is looked up across the whole node, so a child can be named
        // without its parents. Its ancestors are then put in front with index -1, which keeps the
        // path complete from the top.
        if (!a && out.empty()) {
            a = node->findAttrPtr(name);
            if (a)
                for (auto& anc : a->chain())
                    if (anc != a) out.push_back({anc, -1});
        }
        if (!a) return fail("No attribute '" + name + "' on node '" + node->name + "'.");
        int index = -1;
        if (!idx.empty()) {
            if (!a->array)
                return fail("The attribute '" + name + "' of node '" + node->name + "' is not an array.");
            index = static_cast<int>(idx[0]);
        }
        out.push_back({a, index});
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    path = std::move(out);
    return MS::kSuccess;
}

// The first dot ends the node name, which is sound because node names cannot contain one. A name
// that fits several nodes is refused, and on failure the plug stays as it was.
MStatus parsePlugPath(const std::string& text, MPlug& plug, std::string* error) {
    size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 >= text.size()) {
        if (error) *error = "Invalid plug name '" + text + "'.";
        return MS::kInvalidParameter;
    }
    std::string nodeName = text.substr(0, dot);
    auto nodes = findNodes(nodeName);
    if (nodes.empty()) {
        if (error) *error = "No object matches name: " + nodeName;
        return MS::kInvalidParameter;
    }
    if (nodes.size() > 1) {
        if (error) *error = "More than one object matches name: " + nodeName;
        return MS::kInvalidParameter;
    }
    Path p;
    MStatus st = parseAttrPath(nodes[0], text.substr(dot + 1), p, error);
    if (!st) return st;
    plug = makePlug(nodes[0], p);
    return MS::kSuccess;
}

}  // namespace hostsim::dg
