#pragma once

class MStatus;
class MSyntax;

// Creator and initialiser signatures that plug-ins hand to the host.
typedef void* (*MCreatorFunction)();
typedef MStatus (*MInitializeFunction)();
typedef MSyntax (*MCreateSyntaxFunction)();
typedef void* (*MCreateXformMatrixFunction)();

typedef int int2[2];
typedef int int3[3];
typedef double double2[2];
typedef double double3[3];
typedef float float3[3];

// Coordinate spaces of transforms and geometry. kObject is the same space as kPreTransform.
class MSpace {
public:
    enum Space {
        kInvalid,
        kTransform,
        kPreTransform,
        kPostTransform,
        kWorld,
        kLast,
        kObject = kPreTransform
    };
};
