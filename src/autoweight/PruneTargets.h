// Finding, from the names the weight-pruning commands are given, the nodes they work on.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MFnSkinCluster.h>
#include <maya/MString.h>

// The component word the commands write after a geometry's name: ".vtx[" for a mesh, ".cv[" for a
// NURBS surface; false for any other geometry, which cannot be pruned.
bool prunableComponentWord(const MString& geometryName, MString& componentWord);

// A DAG path to the named node; false when the name does not resolve to a DAG node.
bool findDagPath(const MString& name, MDagPath& path);

// Attaches the function set to the named skin cluster. The name goes into MEL texts, so one that
// breaks the host's name rules is refused as a name that does not resolve; false as well for a node
// that is not a skinCluster.
bool attachSkinCluster(const MString& skinClusterName, MFnSkinCluster& skin);
