/*
 * Drives the colour sets of a cube mesh directly in the kernel, where a refused call throws
 * GeometryError with an exact message and leaves the names and the current set as they were.
 */
#include <gtest/gtest.h>

#include <functional>

#include "geometry/kernel/ColorSets.h"
#include "geometry/kernel/GeometryError.h"
#include "geometry/kernel/MeshBuilders.h"

using namespace hostsim::geo;

TEST(ColorSets, CreateCurrentAndErrors) {
    PolyMesh m(cubeMesh());
    ColorSets& sets = m.colorSets();
    EXPECT_EQ(sets.current(), "");
    sets.create("normalColorSet");
    // A newly created set becomes the current one, taking over from the set before it.
    sets.create("selectedColorSet");
    EXPECT_EQ(sets.current(), "selectedColorSet");
    sets.setCurrent("normalColorSet");
    EXPECT_EQ(sets.current(), "normalColorSet");
    EXPECT_EQ(sets.names(), (std::vector<std::string>{"normalColorSet", "selectedColorSet"}));
    struct Case {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { sets.setCurrent("missing"); }, "the mesh has no colour set \"missing\""},
        {[&] { sets.create("normalColorSet"); }, "the mesh already has a colour set \"normalColorSet\""},
        {[&] { sets.create("2bad"); }, "\"2bad\" is not a valid colour set name"},
        {[&] { sets.create("a b"); }, "\"a b\" is not a valid colour set name"},
    };
    for (const Case& k : cases) {
        try {
            k.call();
            // Reached only if the call did not throw, which would otherwise pass unnoticed.
            ADD_FAILURE() << k.message;
        } catch (const GeometryError& e) {
            EXPECT_STREQ(e.what(), k.message);
        }
        EXPECT_EQ(sets.current(), "normalColorSet");
        EXPECT_EQ(sets.names().size(), 2u);
    }
    sets.setColors("selectedColorSet", std::vector<Color>(8, Color{1, 0, 0, 1}));
    EXPECT_EQ(sets.colors("selectedColorSet")[7], (Color{1, 0, 0, 1}));
    // The set being removed is the current one, so the remaining set has to take its place.
    sets.remove("normalColorSet");
    EXPECT_EQ(sets.current(), "selectedColorSet");
}
