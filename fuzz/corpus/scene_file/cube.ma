// scene file: createNode, addAttr, setAttr and connectAttr lines
createNode polyCube -n "polyCube1" -ss;
createNode transform -n "t" -ss;
createNode transform -n "box" -p "|t" -ss;
createNode mesh -n "boxShape" -p "|t|box" -ss;
addAttr -ln "w" -sn "w" -at double -dv 0 -m "|t";
setAttr "|t.w[2]" 0.25;
setAttr "|t|box.translate.translateX" 1.5;
connectAttr "|t|box.translate.translateY" "|t.translate.translateZ";
connectAttr "polyCube1.output" "|t|box|boxShape.inMesh";
