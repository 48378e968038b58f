// scene file: createNode, addAttr, setAttr and connectAttr lines
createNode transform -n "hard" -ss;
createNode mesh -n "hardShape" -p "|hard" -ss;
createNode polyCube -n "polyCube1" -ss;
connectAttr "polyCube1.output" "|hard|hardShape.inMesh";
