#pragma once

// The context of an evaluation. The stand-in evaluates in the normal context only.
class MDGContext {
public:
    MDGContext() = default;
    bool isNormal() const { return true; }
    static MDGContext fsNormal;
};
