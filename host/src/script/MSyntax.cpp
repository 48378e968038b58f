/*
 * Builds the description of a command's arguments: flags with their argument types, positional
 * arguments, object limits and query or edit support, all kept in one SyntaxImpl per MSyntax. Flag
 * names are stored with a leading dash and lookups add a missing one, so "cv" and "-cv" name the
 * same flag. A flag has to be added before it can be made multi-use or given query arguments.
 */
#include <hostsim/Faults.h>
#include <maya/MSyntax.h>

#include "script/ArgImpls.h"

using hostsim::mel::SyntaxFlag;
using hostsim::mel::SyntaxImpl;

namespace hostsim::mel {
// Returns a pointer into flags, or null when neither name matches; later changes to flags can
// leave that pointer dangling.
const SyntaxFlag* SyntaxImpl::find(std::string_view name) const {
    std::string n = !name.empty() && name[0] == '-' ? std::string(name) : "-" + std::string(name);
    for (const auto& f : flags)
        if (f.shortName == n || f.longName == n) return &f;
    return nullptr;
}
}  // namespace hostsim::mel

MSyntax::MSyntax() : impl_(std::make_unique<SyntaxImpl>()) {}
MSyntax::MSyntax(const MSyntax& other) : impl_(std::make_unique<SyntaxImpl>(*other.impl_)) {}
MSyntax& MSyntax::operator=(const MSyntax& other) {
    if (this != &other) *impl_ = *other.impl_;
    return *this;
}
// Defaulted here because unique_ptr needs the complete SyntaxImpl to delete it.
MSyntax::~MSyntax() = default;

namespace {
std::string dashed(const char* n) {
    if (!n || !*n) return "";
    return n[0] == '-' ? std::string(n) : "-" + std::string(n);
}
}  // namespace

MStatus MSyntax::addFlag(const char* shortName, const char* longName, MArgType a1, MArgType a2, MArgType a3,
                         MArgType a4, MArgType a5, MArgType a6) {
    std::string s = dashed(shortName), l = dashed(longName);
    if (s.empty() && l.empty()) return MS::kInvalidParameter;
    // A missing name takes the other's value, so both are non-empty below and substr(1) just drops
    // the dash.
    if (s.empty()) s = l;
    if (l.empty()) l = s;
    // Fault key "addFlag:NAME", NAME either flag name as the plug-in writes it ("-cv" or "-changeValue").
    for (const std::string& n : {s, l, s.substr(1), l.substr(1)})
        if (hostsim::faults::active("addFlag:" + n)) return MS::kFailure;
    // Either new name may clash with either stored name: with "-s"/"-size" present, "-q"/"-s" is
    // refused.
    if (impl_->find(s) || impl_->find(l)) return MS::kInvalidParameter;
    SyntaxFlag f;
    f.shortName = s;
    f.longName = l;
    // kNoArg ends the list, so types after it are ignored. A bad type returns before f is stored,
    // leaving the syntax unchanged.
    for (MArgType t : {a1, a2, a3, a4, a5, a6}) {
        if (t == kNoArg) break;
        if (t == kInvalidArgType || t >= kLastArgType) return MS::kInvalidParameter;
        f.args.push_back(t);
    }
    impl_->flags.push_back(std::move(f));
    return MS::kSuccess;
}

MStatus MSyntax::makeFlagMultiUse(const char* flag) {
    // A null or empty flag becomes "", which matches nothing, as addFlag stores no empty name.
    for (auto& f : impl_->flags)
        if (f.shortName == dashed(flag) || f.longName == dashed(flag)) {
            f.multiUse = true;
            return MS::kSuccess;
        }
    return MS::kInvalidParameter;
}

MStatus MSyntax::makeFlagQueryWithFullArgs(const char* flag, bool) {
    for (auto& f : impl_->flags)
        if (f.shortName == dashed(flag) || f.longName == dashed(flag)) {
            f.queryWithArgs = true;
            return MS::kSuccess;
        }
    return MS::kInvalidParameter;
}

MStatus MSyntax::addArg(MArgType argType) {
    if (argType == kInvalidArgType || argType == kNoArg || argType >= kLastArgType)
        return MS::kInvalidParameter;
    impl_->commandArgs.push_back(argType);
    return MS::kSuccess;
}

MStatus MSyntax::setObjectType(MObjectFormat format, unsigned minimumObjects) {
    // ~0u is the largest unsigned value, so there is no effective upper limit.
    return setObjectType(format, minimumObjects, ~0u);
}
MStatus MSyntax::setObjectType(MObjectFormat format, unsigned minimumObjects, unsigned maximumObjects) {
    if (format == kInvalidObjectFormat || format >= kLastObjectFormat || minimumObjects > maximumObjects)
        return MS::kInvalidParameter;
    impl_->objectFormat = format;
    impl_->minObjects = minimumObjects;
    impl_->maxObjects = maximumObjects;
    return MS::kSuccess;
}
MStatus MSyntax::setMinObjects(unsigned count) {
    impl_->minObjects = count;
    return MS::kSuccess;
}
MStatus MSyntax::setMaxObjects(unsigned count) {
    impl_->maxObjects = count;
    return MS::kSuccess;
}
void MSyntax::useSelectionAsDefault(bool useSelection) { impl_->selectionAsDefault = useSelection; }
MStatus MSyntax::enableQuery(bool supportsQuery) {
    impl_->query = supportsQuery;
    return MS::kSuccess;
}
MStatus MSyntax::enableEdit(bool supportsEdit) {
    impl_->edit = supportsEdit;
    return MS::kSuccess;
}
bool MSyntax::canQuery() const { return impl_->query; }
bool MSyntax::canEdit() const { return impl_->edit; }
