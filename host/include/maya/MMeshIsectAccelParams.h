#pragma once

// Acceleration settings for the mesh intersection and closest-point calls. The stand-in keeps its own
// acceleration structure per mesh, so these only say what was asked; releasing them is destruction.
class MMeshIsectAccelParams {
public:
    MMeshIsectAccelParams() = default;
    MMeshIsectAccelParams(int xDivisions, int yDivisions, int zDivisions)
        : xDivisions_(xDivisions), yDivisions_(yDivisions), zDivisions_(zDivisions) {}
    bool isAutoUniformGrid() const { return xDivisions_ == 0 && yDivisions_ == 0 && zDivisions_ == 0; }
    int xDivisions() const { return xDivisions_; }
    int yDivisions() const { return yDivisions_; }
    int zDivisions() const { return zDivisions_; }

private:
    int xDivisions_ = 0, yDivisions_ = 0, zDivisions_ = 0;
};
