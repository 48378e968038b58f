/*
 * Turns meshes, curves and surfaces into a flat list of words and back. dataWords picks a write
 * function by the object's dynamic type, and dataFromWords picks a read function by the type name.
 * Each write/read pair must take the same fields in the same order, because the words carry no
 * field names. Reading goes through one cursor that moves only forward, and any mismatch is thrown
 * as a GeometryError, which dataFromWords turns into a null result and an error text.
 */
#include "geometry/DataText.h"

#include <cmath>

#include "core/NumberFormat.h"
#include "geometry/GeometryObjects.h"
#include "geometry/kernel/GeometryError.h"

namespace hostsim::geometry {

// Null marks a type without a text form, so callers must test the result before making a string of
// it.
const char* dataTextName(MFnData::Type type) {
    switch (type) {
        case MFnData::kMesh:
            return "mesh";
        case MFnData::kNurbsCurve:
            return "nurbsCurve";
        case MFnData::kNurbsSurface:
            return "nurbsSurface";
        default:
            return nullptr;
    }
}

MFnData::Type dataTextType(const std::string& name) {
    // Only types that dataTextName has a name for may be listed here, since comparing a string
    // with a null pointer is undefined. A new type needs an entry in both functions.
    for (MFnData::Type t : {MFnData::kMesh, MFnData::kNurbsCurve, MFnData::kNurbsSurface})
        if (name == dataTextName(t)) return t;
    return MFnData::kInvalid;
}

namespace {

// Appends to a list it does not own, so the list must outlive the writer.
struct Writer {
    DataWords& out;
    void num(double v) {
        DataWord w;
        w.number = v;
        out.push_back(w);
    }
    void text(const std::string& s) {
        DataWord w;
        w.isText = true;
        w.text = s;
        out.push_back(w);
    }
    void points(const std::vector<geo::Vec3>& ps) {
        for (const auto& p : ps) {
            num(p.x);
            num(p.y);
            num(p.z);
        }
    }
    // The size goes first so that Reader::counted knows how many numbers to take; an empty list
    // becomes the single word 0.
    void counted(const std::vector<double>& vs) {
        num(static_cast<double>(vs.size()));
        for (double v : vs) num(v);
    }
};

// Reads words front to back; every read names what it wanted when the words run out or disagree.
struct Reader {
    const DataWords& in;
    // Index of the next word to read. It is never more than in.size(), so left() cannot wrap
    // around.
    size_t at = 0;

    [[noreturn]] void bad(const std::string& m) const { throw geo::GeometryError(m); }
    size_t left() const { return in.size() - at; }
    double num(const char* what) {
        if (at >= in.size()) bad(std::string("the words end before the ") + what);
        const DataWord& w = in[at++];
        if (w.isText) bad(std::string("expected a number for the ") + what + ", got \"" + w.text + "\"");
        return w.number;
    }
    std::string text(const char* what) {
        if (at >= in.size()) bad(std::string("the words end before the ") + what);
        const DataWord& w = in[at++];
        if (!w.isText) bad(std::string("expected a name for the ") + what);
        return w.text;
    }
    // A whole, non-negative count of items of `size` words each, no more than the words left.
    size_t count(const char* what, size_t size) {
        double c = num(what);
        // Written as !(c >= 0) so that NaN is refused too.
        if (!(c >= 0) || c != std::floor(c))
            bad(std::string("the ") + what + " must be a whole number of at least 0");
        // The count word is already consumed here, so left() covers only what follows it. With 7
        // words left and items of 3 words, at most 2 are accepted. Checking before the cast also
        // refuses infinity and keeps a bogus count from causing a huge allocation in the callers.
        if (c > static_cast<double>(left() / size))
            bad(std::string("the ") + what + " is " + formatDouble(c) + " but only " +
                std::to_string(left()) + " words follow");
        return static_cast<size_t>(c);
    }
    int whole(const char* what) {
        double c = num(what);
        // NaN fails the first test and infinity the second, so the cast to int is always in range.
        if (c != std::floor(c) || std::fabs(c) > 2147483647.0)
            bad(std::string("the ") + what + " must be a whole number");
        return static_cast<int>(c);
    }
    std::vector<geo::Vec3> points(size_t n, const char* what) {
        std::vector<geo::Vec3> ps(n);
        for (auto& p : ps) {
            p.x = num(what);
            p.y = num(what);
            p.z = num(what);
        }
        return ps;
    }
    std::vector<double> counted(const char* countName, const char* what) {
        std::vector<double> vs(count(countName, 1));
        for (double& v : vs) v = num(what);
        return vs;
    }
    geo::Form form(const char* what) {
        int f = whole(what);
        // The range is checked before the cast so that no value outside the three forms reaches
        // the geometry classes.
        if (f < 1 || f > 3) bad(std::string("the ") + what + " must be 1 (open), 2 (closed) or 3 (periodic)");
        return static_cast<geo::Form>(f);
    }
    // Called after the last field, so that a list with leftover words is refused rather than
    // silently cut short.
    void end() const {
        size_t extra = in.size() - at;
        if (extra)
            bad(std::to_string(extra) + (extra == 1 ? " word" : " words") + " more than the value takes");
    }
};

void writeMesh(const geo::PolyMesh& mesh, Writer& w) {
    const geo::MeshData& d = mesh.data();
    w.num(static_cast<double>(d.points.size()));
    w.points(d.points);
    w.num(static_cast<double>(d.counts.size()));
    for (int c : d.counts) w.num(c);
    // No total is written before the vertex ids: the reader gets it by adding up the counts, so
    // counts 4 and 3 mean 7 ids.
    for (int v : d.connects) w.num(v);
    std::vector<std::string> sets = mesh.colorSets().names();
    w.num(static_cast<double>(sets.size()));
    for (const auto& name : sets) {
        w.text(name);
        const auto& colors = mesh.colorSets().colors(name);
        w.num(static_cast<double>(colors.size()));
        for (const auto& c : colors)
            for (float x : c) w.num(x);
    }
    // Without sets there is no word at all here, not even an empty name; readMesh tests its set
    // count in the same way.
    if (!sets.empty()) w.text(mesh.colorSets().current());
}

dg::DataPtr readMesh(Reader& r) {
    geo::MeshData d;
    d.points = r.points(r.count("point count", 3), "point coordinates");
    size_t polygons = r.count("polygon count", 1);
    size_t corners = 0;
    for (size_t i = 0; i < polygons; ++i) {
        int c = r.whole("polygon vertex counts");
        if (c < 3)
            r.bad("polygon " + std::to_string(i) + " has " + std::to_string(c) + " vertices (at least 3)");
        d.counts.push_back(c);
        corners += static_cast<size_t>(c);
    }
    // The sum is known only after all the counts are read, so it is checked here, before any id is
    // taken.
    if (corners > r.left())
        r.bad("the polygon vertex counts add up to " + std::to_string(corners) + " but only " +
              std::to_string(r.left()) + " words follow");
    for (size_t i = 0; i < corners; ++i) d.connects.push_back(r.whole("polygon vertex ids"));
    geo::PolyMesh mesh(std::move(d));
    // Each set takes at least 2 words, its name and its colour count, which bounds the number of
    // sets.
    size_t sets = r.count("colour set count", 2);
    for (size_t i = 0; i < sets; ++i) {
        std::string name = r.text("colour set name");
        mesh.colorSets().create(name);
        std::vector<geo::Color> colors(r.count("colour count", 4));
        for (auto& c : colors)
            for (float& x : c) x = static_cast<float>(r.num("colours"));
        mesh.colorSets().setColors(name, std::move(colors));
    }
    if (sets > 0) {
        std::string current = r.text("current colour set");
        // Checked here so that an unknown name gives a readable error before setCurrent is
        // reached.
        if (!mesh.colorSets().has(current))
            r.bad("the current colour set '" + current + "' is not one of the sets");
        mesh.colorSets().setCurrent(current);
    }
    r.end();
    return std::make_shared<MeshObject>(std::move(mesh));
}

void writeCurve(const geo::NurbsCurve& c, Writer& w) {
    const geo::CurveData& d = c.data();
    w.num(d.degree);
    w.num(static_cast<int>(d.form));
    w.counted(d.knots);
    w.num(static_cast<double>(d.cvs.size()));
    w.points(d.cvs);
    w.counted(d.weights);
}

dg::DataPtr readCurve(Reader& r) {
    geo::CurveData d;
    d.degree = r.whole("degree");
    d.form = r.form("form");
    d.knots = r.counted("knot count", "knots");
    d.cvs = r.points(r.count("CV count", 3), "CV coordinates");
    d.weights = r.counted("weight count", "weights");
    r.end();
    auto out = std::make_shared<CurveObject>();
    out->setCurve(geo::NurbsCurve(std::move(d)));
    return out;
}

void writeSurface(const geo::NurbsSurface& s, Writer& w) {
    const geo::SurfaceData& d = s.data();
    w.num(d.degreeU);
    w.num(d.degreeV);
    w.num(static_cast<int>(d.formU));
    w.num(static_cast<int>(d.formV));
    w.counted(d.knotsU);
    w.counted(d.knotsV);
    w.num(d.numCVsU);
    // The product of the two CV counts stands in for a point count, so cvs must hold exactly that
    // many points.
    w.num(d.numCVsV);
    w.points(d.cvs);
    w.counted(d.weights);
}

dg::DataPtr readSurface(Reader& r) {
    geo::SurfaceData d;
    d.degreeU = r.whole("degree in u");
    d.degreeV = r.whole("degree in v");
    d.formU = r.form("form in u");
    d.formV = r.form("form in v");
    d.knotsU = r.counted("knot count in u", "knots in u");
    d.knotsV = r.counted("knot count in v", "knots in v");
    // Neither count alone says how many words the points take, so each is first held only to the
    // words left.
    size_t nu = r.count("CV count in u", 1);
    size_t nv = r.count("CV count in v", 1);
    // Dividing instead of multiplying avoids overflow in nu * nv * 3. For 4 x 5 CVs, 60 words are
    // needed: 59 left gives 59 / 3 / 4 = 4, which refuses 5, while 60 gives 5 and passes. The nu >
    // 0 test prevents a division by zero.
    if (nu > 0 && nv > r.left() / 3 / nu)
        r.bad("the CV counts are " + std::to_string(nu) + " x " + std::to_string(nv) + " but only " +
              std::to_string(r.left()) + " words follow");
    d.numCVsU = static_cast<int>(nu);
    d.numCVsV = static_cast<int>(nv);
    d.cvs = r.points(nu * nv, "CV coordinates");
    d.weights = r.counted("weight count", "weights");
    r.end();
    auto out = std::make_shared<SurfaceObject>();
    out->setSurface(geo::NurbsSurface(std::move(d)));
    return out;
}

}  // namespace

bool dataWords(const dg::DataImpl& data, DataWords& words, std::string& error) {
    // Cleared before anything can fail, so a false return leaves an empty list and not the
    // caller's old words.
    words.clear();
    Writer w{words};
    if (auto* m = dynamic_cast<const MeshObject*>(&data)) {
        writeMesh(m->mesh, w);
        return true;
    }
    if (auto* c = dynamic_cast<const CurveObject*>(&data)) {
        // An object of the right type may still be empty, so this is tested before the
        // dereference.
        if (!c->curve) {
            error = "curve data that holds no curve";
            return false;
        }
        writeCurve(*c->curve, w);
        return true;
    }
    if (auto* s = dynamic_cast<const SurfaceObject*>(&data)) {
        if (!s->surface) {
            error = "surface data that holds no surface";
            return false;
        }
        writeSurface(*s->surface, w);
        return true;
    }
    error = "data that has no geometry text form";
    return false;
}

dg::DataPtr dataFromWords(const std::string& typeName, const DataWords& words, std::string& error) {
    Reader r{words};
    try {
        switch (dataTextType(typeName)) {
            case MFnData::kMesh:
                return readMesh(r);
            case MFnData::kNurbsCurve:
                return readCurve(r);
            case MFnData::kNurbsSurface:
                return readSurface(r);
            default:
                error = "'" + typeName + "' is not a geometry data type";
                return nullptr;
        }
    } catch (const geo::GeometryError& e) {
        // Only GeometryError becomes an error text; other exceptions, such as a failed allocation,
        // pass on to the caller.
        error = e.what();
        return nullptr;
    }
}

}  // namespace hostsim::geometry
