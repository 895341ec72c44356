#pragma once
// YTexturedStyle: the style that is made: a style whose look comes from the
// XML definition of a style file (or of the embedded style). On top of YStyle
// it chooses and opens the style file its settings name, keeps a copy of the
// last settings, and keeps one copy of itself per display scale, so windows
// on monitors with other scales get fonts, bitmaps, icons and metrics made
// for theirs (GetScaledStyle).
//
// Initialize reads the element sections of the definition into the element
// records. So far these are the captioned elements of the container control
// types, whose caption metrics GetCaptionHeight and FindCaptionMetrics hand
// out; painting from the records comes with the control framework.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/YString.h"
#include "gui/styles/YCaptionedElement.h"
#include "gui/styles/YStyle.h"
#include "system/YXmlNode.h"

class YTexturedStyle : public YStyle {
 public:
  // The style file tried when the named one cannot be used.
  static constexpr char DefaultStyleName[] = "Neon";
  // Two display scales closer than this are the same.
  static constexpr double ScaleKeyTolerance = 1e-10;

  YTexturedStyle() = default;
  ~YTexturedStyle() override;

  void GetInfo(YStyleInfo& info) override;
  std::unique_ptr<YStyleBase> Clone() override;
  // YStyle's Initialize; then the per-scale copies are discarded and the
  // scale key becomes the window system's display scale.
  void Initialize(YWindowsModule* module) override;

  // Opens the style file the settings name ("Style"; then "Neon", then the
  // first "ystyle" file of the styles folder, then the first "yrf" file) and
  // copies the settings into its definition. A style with fixed resources
  // does nothing.
  void LoadSettings(const YXmlNode& settings) override;
  // YStyle's settings and "Style", the current style name.
  void SaveSettings(YXmlNode& settings) override;
  // False when "Style" names another style (without regard to case and
  // accents); else YStyle's comparison.
  bool SettingsMatch(const YXmlNode& settings) override;

  // The instance for the window's display scale: this one, or a copy made
  // for that scale on first use. Never fails: when a copy cannot be made,
  // this one.
  YStyleBase* GetScaledStyle(YControl* window) override;
  // The same for a display scale.
  YTexturedStyle* GetStyleForScale(double displayScale);

  // The caption metrics record's captionheight, plus its topborder unless
  // noTopBorder; 0 for a control type without captions ("window", "panel",
  // "control", "display", "editor", "edit" and "menu" have them) or a caption
  // type outside 1-3.
  int32_t GetCaptionHeight(int32_t controlType, int32_t captionType, bool noTopBorder) override;
  // The caption metrics of a control type and caption type, or null.
  YCaptionElement* FindCaptionMetrics(int32_t controlType, int32_t captionType);
  YPoint GetBorder(int32_t controlType, int32_t kind) override;

  const YString& GetCurrentStyleName() const { return CurrentStyleName; }
  const YXmlNode& GetSettingsCopy() const { return SettingsCopy; }
  double GetScaleKey() const { return ScaleKey; }
  int32_t GetScaledCopyCount() const { return int32_t(ScaledCopies.size()); }

  // ---- element records of the definition's sections ----
  YCaptionedElement window;
  YCaptionedElement panel;
  YCaptionedElement control;
  // "display" and "editor" read into their own records when the definition
  // has them; otherwise they are "control".
  YCaptionedElement* display = &control;
  YCaptionedElement* editor = &control;
  YCaptionedElement edit;
  YCaptionedElement menu;

 private:
  // Whether the settings' "Style" can name a file of the styles folder: not
  // empty, and no folder separator or "..".
  static bool IsUsableStyleName(const YString& name);
  // Steps 5 and 6 of choosing the file: "Neon", else the first style file or
  // resource library file of the folder.
  void OpenFallbackStyle(const YString& folder);
  void DiscardScaledCopies();
  // Clears and reads the element records from the definition's sections.
  void ReadElementSections(YXmlNode& root);
  // The captioned element of a control type, or null.
  YCaptionedElement* FindCaptionedElement(int32_t controlType);

  YString CurrentStyleName;
  YXmlNode SettingsCopy;
  std::vector<std::unique_ptr<YTexturedStyle>> ScaledCopies;
  double ScaleKey = 1.0;
  YCaptionedElement DisplayRecord;
  YCaptionedElement EditorRecord;
};
