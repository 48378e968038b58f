#pragma once

// A colour with alpha, each component a float (1 is full intensity).
class MColor {
public:
    MColor() = default;
    MColor(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}
    bool operator==(const MColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const MColor& o) const { return !(*this == o); }

    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};
