#include "core/YKeywordTable.h"

#include <iterator>

// The tables below are laid out by hand, several words to a line; the
// formatter leaves them as they stand.
// clang-format off

// The shared keyword tables. Each list is static text; each table is a
// function-local static, constructed on first use (thread-safe) and hashed on
// its first lookup.

// Plug-in, modulation, processing and analysis settings.

const YKeywordTable<13>& ChannelModeKeywords() {
  static const char* const keywords[] = {
      "Left + Right",
      "Left",
      "Right",
      "Mono",
      "Stereo",
      "Mono + Stereo",
      "Left + Right (neg)",
      "Left & zero Right",
      "Right & zero Left",
      "Mono & zero Stereo",
      "Stereo & zero Mono",
      "Surround",
      "Ambisonics",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<2>& ModulatorThresholdKeywords() {
  static const char* const keywords[] = {
      "MIDI",
      "Audio",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<3>& ModulatorSmoothnessKeywords() {
  static const char* const keywords[] = {
      "Smooth",
      "Steps",
      "Change on MIDI note",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<7>& MidiEnvelopeActionKeywords() {
  static const char* const keywords[] = {
      "Start single", "Start", "Start forced", "Start legato", "Stop single", "Stop", "Ignore",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<5>& ModulatorModeKeywords() {
  static const char* const keywords[] = {
      "Normal", "Envelope", "MIDI Envelope", "Random", "Pitch",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<6>& ReleaseTimeModeKeywords() {
  static const char* const keywords[] = {
      "Manual", "Automatic", "Automatic fast", "Linear 1", "Linear 2", "Opto",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<4>& TransientModeKeywords() {
  static const char* const keywords[] = {
      "Enhanced",
      "Basic",
      "Enhanced (attack only)",
      "Basic (attack only)",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<4>& FollowerModeKeywords() {
  static const char* const keywords[] = {
      "Linear",
      "Squared",
      "Logarithmic",
      "Direct",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<2>& ModulationDomainKeywords() {
  static const char* const keywords[] = {
      "Off",
      "Linear frequency",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<13>& EnvelopeCurveTypeKeywords() {
  static const char* const keywords[] = {
      "Mode 1",   "Mode 2", "Mode 3", "Free 1", "Double 1",  "Double 2", "Smooth 1",
      "Smooth 2", "Stairs", "Pulses", "Saw",    "Triangles", "Sines",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<2>& EnvelopeSmoothingTypeKeywords() {
  static const char* const keywords[] = {
      "Mode 1",
      "Mode 2",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<5>& MultiparameterModeKeywords() {
  static const char* const keywords[] = {
      "Normal", "Switch", "Trigger", "Banks", "Meter",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<33>& GUIEditorModeKeywords() {
  static const char* const keywords[] = {
      "Normal",
      "Big",
      "Button",
      "Button (label next to it)",
      "Button (label aligned)",
      "Slider",
      "Slider (label next to it)",
      "Slider (label aligned)",
      "Check-box",
      "Check-boxes",
      "Check-boxes horiz",
      "Check-boxes horiz below",
      "Switcher",
      "Switcher (no arrows)",
      "Selector",
      "Selector (big)",
      "Title button",
      "Title enable button",
      "XY-pad 1",
      "XY-pad 2",
      "XY-pad 3",
      "XY-pad 4",
      "Spacer",
      "Delimiter",
      "Meter up horizontal",
      "Meter down horizontal",
      "Meter up",
      "Meter down",
      "Bars start",
      "Bars start horizontal",
      "Bars end",
      "Order",
      "Order big",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<19>& GUIPanelTypeKeywords() {
  static const char* const keywords[] = {
      "Panel 1",   "Panel 2",          "Panel 3",   "Panel no title", "Control 1", "Control 2",
      "Control 3", "Control no title", "Display 1", "Display 2",      "Display 3", "Display no title",
      "Edit 1",    "Edit 2",           "Edit 3",    "Edit no title",  "Color",     "Rectangle",
      "None",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<11>& MidiControllerModeKeywords() {
  static const char* const keywords[] = {
      "Key",    "Key (in octave)",      "Linear",   "Logarithmic",   "On/Off",         "On/Off (all octaves)",
      "Switch", "Switch (all octaves)", "Velocity", "Velocity (on)", "Velocity (off)",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<3>& TVOByKeywords() {
  static const char* const keywords[] = {
      "Note-on velocity",
      "Constant",
      "Length",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<8>& AttackReleaseModeKeywords() {
  static const char* const keywords[] = {
      "Slowest", "Slow", "Medium", "Fast", "Fastest", "Extreme", "Custom", "Custom (logarithmic)",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<8>& CrossoverModeKeywords() {
  static const char* const keywords[] = {
      "6dB/oct A", "6dB/oct B", "12dB/oct", "24dB/oct", "48dB/oct", "72dB/oct", "96dB/oct", "120dB/oct",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<14>& CrossoverTypeKeywords() {
  static const char* const keywords[] = {
      "Analog",   "Analog LP", "Linear-phase",    "Hybrid", "Level",      "Panorama",   "Mid/Side",
      "Parallel", "Spectrum",  "Tonal/Transient", "Serial", "Reserved 2", "Reserved 3", "Reserved 4",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<4>& AnalyzerChannelModeKeywords() {
  static const char* const keywords[] = {
      "Left",
      "Right",
      "Mix",
      "Left and right",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<9>& WindowTypeKeywords() {
  static const char* const keywords[] = {
      "Rectangular", "Hamming", "Hann", "Blackman", "Cosine", "Lanczos", "Bartlett", "Gauss", "Kaiser",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<3>& PitchDetectionModeKeywords() {
  static const char* const keywords[] = {
      "Robust",
      "Spectrum",
      "Loudest frequency",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<2>& SignalGeneratorModeKeywords() {
  static const char* const keywords[] = {
      "Normal",
      "Harmonics",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<3>& DetectionModeKeywords() {
  static const char* const keywords[] = {
      "Quick",
      "Accurate by detection",
      "Accurate by pitch",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<8>& ADSRTempoSyncKeywords() {
  static const char* const keywords[] = {
      "Off", "Straight", "Straight & Triplets (4)", "Straight & Triplets (8)", "Straight & Triplets (16)", "1/16",
      "1/8", "1/4",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<25>& TempoSyncKeywords() {
  static const char* const keywords[] = {
      "Off", "32",    "32 T", "16",    "16 T", "8",     "8 T",  "4",      "4 T",  "2",      "2 T",  "1",      "1 T",
      "1/2", "1/2 T", "1/4",  "1/4 T", "1/8",  "1/8 T", "1/16", "1/16 T", "1/32", "1/32 T", "1/64", "1/64 T",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<7>& ThreadPriorityKeywords() {
  static const char* const keywords[] = {
      "Idle", "Lowest", "Low", "Normal", "High", "Highest", "Critical",
  };
  static const YKeywordTable table(keywords);
  return table;
}

// GUI descriptions, styles and enumerated values.

const YKeywordTable<25>& ControlTypeKeywords() {
  static const char* const keywords[] = {
      "empty",       "nobackground", "window",        "panel",    "control",  "display",  "editor",
      "static",      "button",       "captionbutton", "checkbox", "tracker",  "vtracker", "rotator",
      "knob",        "hscrollbar",   "vscrollbar",    "edit",     "switcher", "value",    "selector",
      "progressbar", "tabset",       "menu",          "menubar",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<4>& CaptionTypeKeywords() {
  static const char* const keywords[] = {
      "none",
      "small",
      "normal",
      "large",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<11>& AlignmentKeywords() {
  static const char* const keywords[] = {
      "center,center", "left,center", "right,center",  "yyy",         "center,top",   "left,top",
      "right,top",     "xxx",         "center,bottom", "left,bottom", "right,bottom",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<8>& LayoutTargetKeywords() {
  static const char* const keywords[] = {
      "corner0", "corner1", "corner2", "corner3", "left", "top", "right", "bottom",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<8>& FontKeywords() {
  static const char* const keywords[] = {
      "normal", "bold", "italic", "small", "large1", "large2", "large3", "large4",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<5>& BitmapKeywords() {
  static const char* const keywords[] = {
      "yes", "no", "notice", "question", "exclamation",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<3>& TextAlignKeywords() {
  static const char* const keywords[] = {
      "Left",
      "Center",
      "Right",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<3>& TextVAlignKeywords() {
  static const char* const keywords[] = {
      "Top",
      "Center",
      "Bottom",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<5>& TextColorKeywords() {
  static const char* const keywords[] = {
      "text", "shape", "red", "green", "blue",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<5>& ModalValueKeywords() {
  static const char* const keywords[] = {
      "none", "ok", "cancel", "yes", "no",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<3>& ThreeStateKeywords() {
  static const char* const keywords[] = {
      "off",
      "on",
      "grayed",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<3>& FontLayoutKeywords() {
  static const char* const keywords[] = {
      "Left",
      "Center",
      "Right",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<3>& ColorizeAlgorithmKeywords() {
  static const char* const keywords[] = {
      "Full brightness",
      "Linear brightness",
      "Brightness only saturated",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<5>& ImageFillKeywords() {
  static const char* const keywords[] = {
      "Stretch", "HPattern", "VPattern", "Pattern", "Disabled",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<8>& GradientTypeKeywords() {
  static const char* const keywords[] = {
      "Vertical",   "Vertical inverted",   "Vertical double",   "Vertical double inverted",
      "Horizontal", "Horizontal inverted", "Horizontal double", "Horizontal double inverted",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<11>& CornerTypeKeywords() {
  static const char* const keywords[] = {
      "Normal",
      "Round",
      "Round exterior",
      "Round left line",
      "Round right line",
      "Round left & right line",
      "Round top line",
      "Round bottom line",
      "Round top & bottom line",
      "Triangle",
      "Triangle exterior",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<4>& InversionKeywords() {
  static const char* const keywords[] = {
      "Not inverted",
      "Inverted",
      "By the parent",
      "Automatic",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTable<27>& BlendModeKeywords() {
  static const char* const keywords[] = {
      "None",
      "AlphaBlend",
      "Combine",
      "Modulate",
      "Screen",
      "ModulateScreen",
      "ScreenModulate",
      "Color",
      "ColorWithSaturation",
      "ColorMulSaturation",
      "CopyS",
      "CopyV",
      "Copy",
      "Overlay",
      "Invert",
      "Add",
      "Subtract",
      "Average",
      "Min",
      "Max",
      "Lighten",
      "Darken",
      "Difference",
      "IncContrast",
      "DecContrast",
      "LightenByContrast",
      "DarkenByContrast",
  };
  static const YKeywordTable table(keywords);
  return table;
}

// The style's icon names in icon-number order, and "controlitem", the icon of
// control items. Descriptions name an icon by the first 138 words only.
const YKeywordTable<138>& StdIconKeywords() {
  static const char* const keywords[] = {
      "left", "right", "up", "down", "leftthin", "rightthin", "upthin", "downthin", "righttriangle",
      "lefttriangle", "uptriangle", "downtriangle", "add", "delete", "duplicate", "report", "list", "eye",
      "rotate-left", "rotate-right", "reorder", "sort", "sortdown", "minus", "mul", "div", "close", "maximize",
      "unmaximize", "minimize", "help", "collapse", "collapseh", "fullscreen", "showpopup", "load", "save",
      "saveas", "download", "upload", "export", "import", "directory", "directoryup", "drive", "ok", "cancel",
      "enable", "pencil", "selector", "eraser", "hand", "aim", "arrow", "undo", "redo", "snaphorizontal",
      "snapvertical", "grid", "fadeout", "fadein", "lock", "unlock", "clipboardcopy", "clipboardpaste", "play",
      "mute", "pause", "record", "start", "stop", "repeat", "rewindleft", "rewindright", "nextsong", "prevsong",
      "input", "sidechain", "output", "invertphase", "panic", "sound", "zoomin", "zoomout", "zoomdefault",
      "parallel", "serial", "swap", "feedback", "bullet1", "bullet2", "bullet3", "checkboxoff", "checkboxon",
      "checkboxgrayed", "www", "mail", "message", "phone", "video", "audio", "midi", "facebook", "twitter",
      "youtube", "thumbup", "thumbdown", "starfull", "starempty", "heartfull", "heartempty", "presets",
      "randomize", "process", "settings", "menu", "reset", "meters", "metervu", "analyse", "normalize",
      "search", "dragndrop", "keyboard", "tap", "eq", "graph", "clock", "layout", "morphing", "network", "link",
      "bypass", "user", "signal", "pin", "bell", "stepsequencer",
      "controlitem",
  };
  static_assert(std::size(keywords) == 139);
  static const YKeywordTable<138> table(keywords);
  return table;
}
// clang-format on
