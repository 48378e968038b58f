// A mesh's colour sets: named sets, one of them current, each with optional per-vertex colours.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace hostsim::geo {

using Color = std::array<float, 4>;  // r, g, b, a

class ColorSets {
public:
    // Throws GeometryError for an empty name, a name with characters other than letters, digits and
    // underscores or starting with a digit, and a name already used. The new set becomes current, as a
    // set made by the host's polyColorSet does.
    void create(const std::string& name);
    // Throws GeometryError when no set has the name.
    void remove(const std::string& name);
    void setCurrent(const std::string& name);
    bool has(const std::string& name) const { return find(name) >= 0; }
    // "" when the mesh has no set.
    const std::string& current() const { return current_; }
    std::vector<std::string> names() const;

    // Per-vertex colours of a set (empty until set).
    const std::vector<Color>& colors(const std::string& name) const;
    void setColors(const std::string& name, std::vector<Color> colors);

private:
    struct Set {
        std::string name;
        std::vector<Color> colors;
    };
    int find(const std::string& name) const;
    int require(const std::string& name) const;

    std::vector<Set> sets_;
    std::string current_;
};

}  // namespace hostsim::geo
