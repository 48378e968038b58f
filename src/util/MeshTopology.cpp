/*
 * Finds the faces, edges and vertices around a mesh vertex in two ways. One fills per-vertex
 * tables from MFnMesh and then answers ring and border questions by lookup, so the tables must be
 * rebuilt when the topology changes. The other builds a MEL text around a mesh name, runs it and
 * reads integers back from the returned strings. Each public MEL query has the name pass
 * followsHostNameRules before its text is built, and returns an empty or false answer otherwise.
 */
#include "util/MeshTopology.h"

#include <maya/MGlobal.h>
#include <maya/MStringArray.h>

#include <string>

#include "util/NameUtils.h"

namespace {

// The sign is tested first because a negative id cast to size_t would become a huge index.
bool validVertex(const std::vector<std::set<int>>& table, int vertex) {
    return vertex >= 0 && static_cast<size_t>(vertex) < table.size();
}

// The integer between the first '[' and the following ']'; false when there is none.
bool bracketedIndex(const MString& text, int& value) {
    std::string s = text.asChar();
    size_t open = s.find('[');
    if (open == std::string::npos) return false;
    size_t close = s.find(']', open + 1);
    if (close == std::string::npos || close == open + 1) return false;
    std::string inside = s.substr(open + 1, close - open - 1);
    size_t start = inside[0] == '-' ? 1 : 0;
    // Digits alone, with an optional minus, are accepted: "pCube1.f[12]" gives 12, while the range
    // "pCube1.f[3:5]" fails on its colon. The limit of ten characters keeps stoll within long
    // long, so it cannot throw; a text such as 9999999999 still passes here and is stopped by the
    // range test below.
    if (start == inside.size() || inside.find_first_not_of("0123456789", start) != std::string::npos ||
        inside.size() > 10)
        return false;
    long long v = std::stoll(inside);
    if (v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

// A command that fails leaves the array empty, which callers read as no result.
MStringArray runForStrings(const MString& text) {
    MStringArray result;
    MGlobal::executeCommand(text, result, false, false);
    return result;
}

// The integers of a polyInfo line after its first two tokens (the word and the id), up to a later
// "FACE"; tokens are separated by runs of spaces, colons and newlines.
void parseInfoLine(const MString& line, std::list<int>& out) {
    // For "FACE 5: 1 2 3" the tokens are FACE, 5, 1, 2 and 3, and the loop from index 2 appends 1,
    // 2 and 3. Empty tokens are never stored, which makes reading t[0] below valid. Words among
    // the numbers are skipped without ending the line.
    std::string s = line.asChar();
    std::vector<std::string> tokens;
    std::string cur;
    for (char c : s) {
        if (c == ' ' || c == ':' || c == '\n') {
            if (!cur.empty()) tokens.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) tokens.push_back(cur);
    for (size_t i = 2; i < tokens.size(); ++i) {
        if (tokens[i] == "FACE") break;
        const std::string& t = tokens[i];
        size_t start = t[0] == '-' ? 1 : 0;
        if (start == t.size() || t.find_first_not_of("0123456789", start) != std::string::npos ||
            t.size() > 10)
            continue;
        long long v = std::stoll(t);
        if (v >= INT32_MIN && v <= INT32_MAX) out.push_back(static_cast<int>(v));
    }
}

void appendBracketedIndices(const MStringArray& results, std::list<int>& out) {
    for (unsigned i = 0; i < results.length(); ++i) {
        int v;
        if (bracketedIndex(results[i], v)) out.push_back(v);
    }
}

// Leaves the faces around the vertex in the MEL variable $stuff. The texts appended to this one
// rely on that name and on $stuff holding faces.
MString vertexToFaceBeginning(const MString& mesh, int vertex) {
    return MString("string $stuff[] = `polyListComponentConversion -fv -tf ") + mesh + ".vtx[" +
           static_cast<double>(vertex) + "]`;\n";
}

// Grows the faces in $stuff by one ring: first to all their vertices, then to all faces touching
// those. It starts and ends with faces, so it can be repeated.
const char* const kTwoRingStep =
    "$stuff = `polyListComponentConversion -ff -tv $stuff`;\n"
    "$stuff = `polyListComponentConversion -fv -tf $stuff`;\n";

void polyInfoQuery(const MString& mesh, const char* flagAndComponent, int id, std::list<int>& out) {
    out.clear();
    if (!followsHostNameRules(mesh)) return;
    // The component suffix follows from the flag: .f[ for -faceToVertex, .e[ for -edgeToFace and
    // .vtx[ for anything else. The flag text must therefore begin with the flag and end with a
    // space, as the mesh name is joined directly to it.
    MStringArray r = runForStrings(MString("polyInfo ") + flagAndComponent + mesh +
                                   (std::string(flagAndComponent).find("-faceToVertex") == 0 ? ".f["
                                    : std::string(flagAndComponent).find("-edgeToFace") == 0 ? ".e["
                                                                                             : ".vtx[") +
                                   static_cast<double>(id) + "]");
    if (r.length() > 0) parseInfoLine(r[0], out);
}

}  // namespace

// Each edge is entered at both of its ends, so the length of an entry is the number of edges at
// that vertex. The border test depends on this count. Edges that cannot be read are left out.
void buildEdgeNeighbourLists(MFnMesh& mesh, EdgeNeighbourLists& table) {
    table.clear();
    int n = mesh.numVertices();
    // A negative count is taken as zero, since the cast would otherwise ask for an enormous table.
    table.resize(static_cast<size_t>(n > 0 ? n : 0));
    for (int e = 0; e < mesh.numEdges(); ++e) {
        int2 ab;
        if (!mesh.getEdgeVertices(e, ab)) continue;
        if (ab[0] < 0 || ab[0] >= n || ab[1] < 0 || ab[1] >= n) continue;
        table[static_cast<size_t>(ab[0])].push_back(ab[1]);
        table[static_cast<size_t>(ab[1])].push_back(ab[0]);
    }
}

// Inverts the polygon-to-vertex lists of the mesh. Being sets, the entries count a polygon once
// even if it lists the same vertex twice.
void buildVertexFaceSets(MFnMesh& mesh, VertexFaceSets& table) {
    table.clear();
    int n = mesh.numVertices();
    table.resize(static_cast<size_t>(n > 0 ? n : 0));
    for (int p = 0; p < mesh.numPolygons(); ++p) {
        MIntArray verts;
        if (!mesh.getPolygonVertices(p, verts)) continue;
        for (unsigned i = 0; i < verts.length(); ++i)
            if (verts[i] >= 0 && verts[i] < n) table[static_cast<size_t>(verts[i])].insert(p);
    }
}

// Existing entries survive the resize, so the table should come in empty when positions from an
// earlier list must not remain.
void buildListPositionTable(const VertexList& list, ListPositionTable& table, int vertexCount) {
    table.resize(static_cast<size_t>(vertexCount > 0 ? vertexCount : 0));
    int k = 0;
    for (int x : list) {
        if (x >= 0 && static_cast<size_t>(x) < table.size()) table[static_cast<size_t>(x)] = {true, k};
        // The position advances for skipped ids too, so it stays the index in the list: for 4, -1,
        // 7 the vertex 7 gets position 2.
        ++k;
    }
}

// Flags already set in the table stay set, so calls for several lists add up to their union.
void buildVertexFlagTable(const VertexList& list, VertexFlagTable& table, int vertexCount) {
    table.resize(static_cast<size_t>(vertexCount > 0 ? vertexCount : 0), false);
    for (int x : list)
        if (x >= 0 && static_cast<size_t>(x) < table.size()) table[static_cast<size_t>(x)] = true;
}

// The result is in ascending order without repeats and includes the first ring. Inside a regular
// quad grid, the 4 faces at the vertex have 9 vertices, and the faces touching those number 16.
void getTwoRingFaces(MFnMesh& mesh, const VertexFaceSets& faceSets, int vertex, MIntArray& faces) {
    std::set<int> f;
    if (validVertex(faceSets, vertex)) {
        f = faceSets[static_cast<size_t>(vertex)];
        std::set<int> v;
        // The vertices are collected completely before f grows. Inserting faces during this loop
        // would let it walk on to the new ones and spread beyond the second ring.
        for (int face : f) {
            MIntArray verts;
            if (!mesh.getPolygonVertices(face, verts)) continue;
            for (unsigned i = 0; i < verts.length(); ++i) v.insert(verts[i]);
        }
        for (int x : v)
            if (validVertex(faceSets, x))
                f.insert(faceSets[static_cast<size_t>(x)].begin(), faceSets[static_cast<size_t>(x)].end());
    }
    faces.setLength(static_cast<unsigned>(f.size()));
    unsigned i = 0;
    for (int face : f) faces[i++] = face;
}

void getFaceSharingNeighbours(MFnMesh& mesh, int vertex, const VertexFaceSets& faceSets, std::set<int>& out,
                              bool twoRings) {
    if (!validVertex(faceSets, vertex)) return;
    // The first ring is kept apart from out, because out may already hold vertices of earlier
    // calls whose faces must not be added. Vertices shared by several faces appear here
    // repeatedly, which costs time but does not change the set.
    std::vector<int> remembered;
    for (int face : faceSets[static_cast<size_t>(vertex)]) {
        MIntArray verts;
        if (!mesh.getPolygonVertices(face, verts)) continue;
        for (unsigned i = 0; i < verts.length(); ++i) {
            out.insert(verts[i]);
            if (twoRings) remembered.push_back(verts[i]);
        }
    }
    for (int x : remembered) {
        if (!validVertex(faceSets, x)) continue;
        for (int face : faceSets[static_cast<size_t>(x)]) {
            MIntArray verts;
            if (!mesh.getPolygonVertices(face, verts)) continue;
            for (unsigned i = 0; i < verts.length(); ++i) out.insert(verts[i]);
        }
    }
}

bool isBorderVertexInTables(const VertexFaceSets& faceSets, const EdgeNeighbourLists& neighbours,
                            int vertex) {
    if (vertex < 0 || static_cast<size_t>(vertex) >= faceSets.size() ||
        static_cast<size_t>(vertex) >= neighbours.size())
        return false;
    // A vertex inside a closed area has as many edges as faces, for example 4 and 4 in a quad
    // grid. On an open border it has one edge more: 3 edges and 2 faces along the side, 2 and 1 at
    // a corner.
    return neighbours[static_cast<size_t>(vertex)].size() > faceSets[static_cast<size_t>(vertex)].size();
}

// Projects the offset from the origin onto both axes and compares the results with the ranges,
// edges included. Distance perpendicular to the two axes is not tested, so the box has no depth
// limit. The axes are not normalized here: with axisU (2, 0, 0), an offset of 1 in x gives u = 2.
bool isInsideRegionBox(const RegionBox& box, const MPoint& p) {
    if (!box.enabled) return false;
    MVector d = p - box.origin;
    double u = d.x * box.axisU.x + d.y * box.axisU.y + d.z * box.axisU.z;
    double v = d.x * box.axisV.x + d.y * box.axisV.y + d.z * box.axisV.z;
    // The limits may come in either order: uMin 4 and uMax 1 accept u from 1 to 4.
    double ulo = std::min(box.uMin, box.uMax), uhi = std::max(box.uMin, box.uMax);
    double vlo = std::min(box.vMin, box.vMax), vhi = std::max(box.vMin, box.vMax);
    return u >= ulo && u <= uhi && v >= vlo && v <= vhi;
}

void getFaceVerticesByMel(MString meshName, int face, VertexList& vertices) {
    polyInfoQuery(meshName, "-faceToVertex ", face, vertices);
}

void getEdgeFacesByMel(MString meshName, int edge, std::list<int>& faces) {
    polyInfoQuery(meshName, "-edgeToFace ", edge, faces);
}

void getVertexEdgesByMel(MString meshName, int vertex, std::list<int>& edges) {
    polyInfoQuery(meshName, "-vertexToEdge ", vertex, edges);
}

void getVertexFacesByMel(MString meshName, int vertex, std::list<int>& faces) {
    faces.clear();
    if (!followsHostNameRules(meshName)) return;
    // The -flatten flag splits ranges such as f[3:5] into single components, which bracketedIndex
    // needs.
    appendBracketedIndices(runForStrings(vertexToFaceBeginning(meshName, vertex) + "ls -flatten $stuff;"),
                           faces);
}

void getTwoRingFacesByMel(MString meshName, int vertex, MIntArray& faces) {
    std::list<int> found;
    if (followsHostNameRules(meshName))
        appendBracketedIndices(
            runForStrings(vertexToFaceBeginning(meshName, vertex) + kTwoRingStep + "ls -flatten $stuff;"),
            found);
    // The length is set even when the name was refused or nothing was found, so old contents of
    // faces never remain.
    faces.setLength(static_cast<unsigned>(found.size()));
    unsigned i = 0;
    for (int f : found) faces[i++] = f;
}

// Replaces the contents of vertices, whereas the table version adds to its set.
void getFaceSharingNeighboursByMel(MString meshName, int vertex, VertexList& vertices, bool twoRings) {
    getVertexRingsByMel(meshName, vertex, vertices, twoRings ? 2u : 1u);
}

void getVertexRingsByMel(MString meshName, int vertex, VertexList& vertices, unsigned ringCount) {
    vertices.clear();
    if (!followsHostNameRules(meshName)) return;
    MString text = vertexToFaceBeginning(meshName, vertex);
    // The first ring comes from the opening text, so the step runs ringCount - 1 times: once for 2
    // rings. A ringCount of 0 gives the same text as 1.
    for (unsigned r = 1; r < ringCount; ++r) text += kTwoRingStep;
    text += "ls -flatten `polyListComponentConversion -ff -tv $stuff`;";
    appendBracketedIndices(runForStrings(text), vertices);
}

bool isBorderVertexByMel(MString meshName, int vertex) {
    if (!followsHostNameRules(meshName)) return false;
    int faces = 0, edges = 0;
    // The text ends in an expression without a semicolon, so its value becomes the integer result.
    // The counts start at 0 and are compared as in isBorderVertexInTables.
    MGlobal::executeCommand(vertexToFaceBeginning(meshName, vertex) + "size(`ls -flatten $stuff`)", faces,
                            false, false);
    MGlobal::executeCommand(MString("string $stuff[] = `polyListComponentConversion -fv -te ") + meshName +
                                ".vtx[" + static_cast<double>(vertex) + "]`;\nsize(`ls -flatten $stuff`)",
                            edges, false, false);
    return edges > faces;
}
