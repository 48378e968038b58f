// The matrices of box controls (kvTransform nodes) computed from the controls' own plugs, as the space
// switcher arrays take them while the box-control fix is on. The control code defines them.
#pragma once

#include <maya/MMatrix.h>
#include <maya/MObject.h>

// The control's constrained local matrix under the parent world matrix given; identity for a null node.
MMatrix getControlLocalMatrix(MObject node, MMatrix parentWorldMatrix);

// The node's world matrix, walking up through kvTransform ancestors; identity for a null or non-DAG node.
MMatrix getControlWorldMatrix(MObject node);
