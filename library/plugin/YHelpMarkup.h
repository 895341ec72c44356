#pragma once
// The tag sets that help texts use ("name", "shortcut", "control", "value",
// "reference", "module" ...): every help page starts with this header, so a
// description or help text written with these tags reads the same in the
// parameter help, the control help and the editor's pages.

inline constexpr char HelpTagSetHeader[] =
    "<tagset name=\"name\"><l1><cred></tagset><tagset name=\"shortcut\"><p><cgreen></tagset>"
    "<tagset name=\"shortcutnop\"><cgreen></tagset><tagset name=\"control\"><cgreen></tagset>"
    "<tagset name=\"value\"><cgreen></tagset><tagset name=\"reference\"><cred><i></tagset>"
    "<tagset name=\"symbol\"><cgreen></tagset><tagset name=\"example\"><i></tagset>"
    "<tagset name=\"range\"><cgreen></tagset><tagset name=\"module\"><b><cred></tagset>";
