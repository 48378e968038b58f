// Until the control code lands, the box-control matrices are refused loudly.
#include <maya/MGlobal.h>

#include "rig/BoxControlMatrices.h"

MMatrix getControlLocalMatrix(MObject, MMatrix) {
    MGlobal::displayError("kvTransform control matrices are not built");
    return MMatrix();
}

MMatrix getControlWorldMatrix(MObject) {
    MGlobal::displayError("kvTransform control matrices are not built");
    return MMatrix();
}
