#pragma once
// The control-structure document: the structure of a live control tree
// (names, states, geometry, layouts, children) written into a settings
// tree, which the documentation generator saves under the root element
// "ControlStructure". YControl::LoadDescription, the reverse direction's
// loader, is a member of YControl.

class YControl;
class YXmlNode;

// Fills the node with the control's structure and adds a "layout" element per
// layout (its controls' names, each followed by ", ") and a "control" element
// per child, filled the same way.
void WriteControlStructure(YControl* control, YXmlNode& node);
