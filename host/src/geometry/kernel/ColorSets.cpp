/*
 * Keeps a mesh's named colour sets in creation order and tracks which one is current. Names are
 * unique, and the current name is empty exactly when there are no sets. Methods that take an
 * existing name look it up through require, which throws before anything is changed.
 */
#include "geometry/kernel/ColorSets.h"

#include <cctype>

#include "geometry/kernel/GeometryError.h"

namespace hostsim::geo {

int ColorSets::find(const std::string& name) const {
    for (size_t i = 0; i < sets_.size(); ++i)
        if (sets_[i].name == name) return static_cast<int>(i);
    return -1;
}

int ColorSets::require(const std::string& name) const {
    int i = find(name);
    if (i < 0) throw GeometryError("the mesh has no colour set \"" + name + "\"");
    return i;
}

void ColorSets::create(const std::string& name) {
    // The casts to unsigned char matter because the character tests are undefined for negative
    // values, which a plain char may hold.
    bool ok = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
    for (char c : name) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (!ok) throw GeometryError("\"" + name + "\" is not a valid colour set name");
    if (has(name)) throw GeometryError("the mesh already has a colour set \"" + name + "\"");
    sets_.push_back({name, {}});
    current_ = name;
}

void ColorSets::remove(const std::string& name) {
    int i = require(name);
    sets_.erase(sets_.begin() + i);
    // If the current set was removed, the oldest remaining one takes over; removing another set
    // leaves the choice alone.
    if (current_ == name) current_ = sets_.empty() ? std::string() : sets_.front().name;
}

void ColorSets::setCurrent(const std::string& name) { current_ = sets_[require(name)].name; }

std::vector<std::string> ColorSets::names() const {
    std::vector<std::string> out;
    for (const Set& s : sets_) out.push_back(s.name);
    return out;
}

// The reference leads into the stored set, so creating or removing sets can invalidate it.
const std::vector<Color>& ColorSets::colors(const std::string& name) const {
    return sets_[require(name)].colors;
}

void ColorSets::setColors(const std::string& name, std::vector<Color> colors) {
    sets_[require(name)].colors = std::move(colors);
}

}  // namespace hostsim::geo
