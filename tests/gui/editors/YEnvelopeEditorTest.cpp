// The envelope editor panel and window and the enable command: the percent
// grids from the envelope's ranges, replacing the envelope, the preset form
// with the ranges (stored and mapped back), Cancel restoring points and
// ranges with one change event, Ok keeping the edits, and the command's two
// modes.

#include "gui/editors/YEnvelopeEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EnvelopeToolTestSupport.h"
#include "gui/controls/YButton.h"
#include "gui/editors/YEnableCommand.h"
#include "gui/editors/YGraphEditor.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace YEnvelopeEditorTest {

std::string CaptionOf(const YGraphGridLine& line) {
  YString text;
  line.Caption.GetText(text);
  return NarrowAscii(text);
}

// The captions of a grid's lines, in order, "25% 40% ...".
std::string Captions(const YGraphGrid& grid) {
  std::string out;
  for (int32_t i = 0; i < grid.GetLineCount(); ++i) {
    const std::string caption = CaptionOf(grid.GetLine(i));
    if (!caption.empty()) out += (out.empty() ? "" : " ") + caption;
  }
  return out;
}

class Counter : public YEventReceiver {
 public:
  void OnChange(YEventArgs*) { ++Count; }
  int32_t Count = 0;
};

class EnvelopeEditors : public EnvelopeToolTest::Fixture {
 protected:
  void Fill(YEnvelope& e, std::initializer_list<std::pair<double, double>> points) {
    while (e.GetPointCount() > 0) e.RemovePoint(0, false, false);
    for (const auto& [x, y] : points) e.AppendPoint(std::make_unique<YEnvelopePoint>(x, y, 0.0));
    e.Validate();
  }
};

TEST_F(EnvelopeEditors, ThePanelsGridsFollowTheEnvelopesRanges) {
  YEnvelope own;
  own.MinX = 0.25;
  own.MaxX = 2.0;
  own.MinY = -1.0;
  auto* panel = new YEnvelopeEditorPanel(window, YString("P"), &own, YString("Shape"), 120, 1);
  const std::string x = Captions(panel->gridX);
  EXPECT_EQ(x.substr(0, 4), "25% ");
  EXPECT_EQ(x.substr(x.size() - 4), "200%");
  EXPECT_EQ(Captions(panel->gridY).substr(0, 5), "-100%");
  EXPECT_EQ(panel->editor->GridX, &panel->gridX);
  EXPECT_EQ(panel->editor->name, YString("EnvelopeEditorGraph"));
  EXPECT_EQ(panel->editor->minClientSize.X, 120);
  EXPECT_EQ(panel->graph.GetEnvelope(), &own);
  EXPECT_DOUBLE_EQ(panel->editor->MinX, 0.25);
  EXPECT_TRUE(panel->Has(YControl::Flag::Enabled));
  EXPECT_EQ(panel->GetCaption(), YString("Shape"));

  // Without an envelope: 0..100 % on both axes, the editor's own grids, a
  // private envelope and the panel disabled.
  auto* empty = new YEnvelopeEditorPanel(window, YString("E"), nullptr, YString(), 0, 1);
  EXPECT_EQ(Captions(empty->gridX).substr(0, 3), "0% ");
  EXPECT_EQ(Captions(empty->gridY).substr(Captions(empty->gridY).size() - 4), "100%");
  EXPECT_EQ(empty->editor->GridX, nullptr);
  EXPECT_TRUE(empty->graph.OwnsEnvelope());
  EXPECT_FALSE(empty->Has(YControl::Flag::Enabled));
}

TEST_F(EnvelopeEditors, SetEnvelopeWithTheSameOneAndWithNone) {
  YEnvelope first, second;
  auto* panel = new YEnvelopeEditorPanel(window, YString("P"), &first, YString(), 0, 1);
  const int32_t handlers = first.OnChange.GetHandlerCount();
  panel->SetEnvelope(&first);
  EXPECT_EQ(first.OnChange.GetHandlerCount(), handlers);
  EXPECT_EQ(panel->graph.GetEnvelope(), &first);

  // The repaint moves; the relay into the panel's change stays on the first.
  panel->SetEnvelope(&second);
  EXPECT_EQ(first.OnChange.GetHandlerCount(), handlers - 1);
  EXPECT_EQ(second.OnChange.GetHandlerCount(), 1);
  Counter changes;
  panel->onChange.AddHandler(&changes, &Counter::OnChange);
  first.FireChange(nullptr, -1);
  second.FireChange(nullptr, -1);
  EXPECT_EQ(changes.Count, 1);

  panel->SetEnvelope(nullptr);
  EXPECT_FALSE(panel->Has(YControl::Flag::Enabled));
  ASSERT_TRUE(panel->graph.OwnsEnvelope());
  EXPECT_NE(panel->graph.GetEnvelope(), &second);
  EXPECT_EQ(second.OnChange.GetHandlerCount(), 0);
  panel->SetEnvelope(&second);
  EXPECT_TRUE(panel->Has(YControl::Flag::Enabled));
}

TEST_F(EnvelopeEditors, APresetCarriesTheRangesAndLoadsIntoOthers) {
  envelope().MinY = -1.0;
  Fill(envelope(), {{0.0, -1.0}, {0.5, 0.0}, {1.0, 1.0}});
  YXmlNode preset;
  ASSERT_TRUE(graph.YEnvelopeHolder::SavePreset(preset));
  const YXmlAttribute* miny = preset.FindAttribute(YHashedName::FromAscii("miny"));
  ASSERT_NE(miny, nullptr);
  EXPECT_DOUBLE_EQ(miny->GetValue().GetDouble(), -1.0);
  EXPECT_DOUBLE_EQ(preset.FindAttribute(YHashedName::FromAscii("maxx"))->GetValue().GetDouble(), 1.0);

  // Loaded into an envelope over 0..1 the values map onto its range, with
  // one change event for all points.
  YEnvelopeGraph other;
  EnvelopeChanges changes;
  other.GetEnvelope()->OnChange.AddHandler(&changes, &EnvelopeChanges::OnChange);
  ASSERT_TRUE(other.LoadPreset(preset, 0, nullptr));
  const YEnvelope& loaded = *other.GetEnvelope();
  ASSERT_EQ(loaded.GetPointCount(), 3);
  EXPECT_DOUBLE_EQ(loaded.GetPoint(0).y, 0.0);
  EXPECT_DOUBLE_EQ(loaded.GetPoint(1).y, 0.5);
  EXPECT_DOUBLE_EQ(loaded.GetPoint(2).y, 1.0);
  EXPECT_EQ(changes.Indices, std::vector<int32_t>{-1});
  // The caller's document is not left marked as preset data.
  EXPECT_EQ(preset.GetFlags() & YXmlNode::PresetDocument, 0);
}

TEST_F(EnvelopeEditors, CancelRestoresPointsAndRangesWithOneChange) {
  YEnvelope edited;
  Fill(edited, {{0.0, 0.2}, {1.0, 0.8}});
  edited.ParametersAttached = true;
  edited.Assignable = false;
  YEnvelopeEditorWindow editorWindow(window, YString("EnvelopeWindow"), YString("Envelope"), &edited);
  EXPECT_EQ(editorWindow.editor->minClientSize.X, 400);
  Counter changes;
  editorWindow.onChange.AddHandler(&changes, &Counter::OnChange);
  const int32_t stamp = edited.GetChangeStamp();
  YModalScript script;
  script.Then([&](YControl&) {
    Fill(edited, {{0.0, 0.9}, {0.4, 0.1}, {1.0, 0.9}});
    edited.MaxY = 2.0;
    editorWindow.graph.NotifyAllPointsChanged();
    EXPECT_EQ(changes.Count, 1);  // every edit reaches the window's listeners
    changes.Count = 0;
    EXPECT_TRUE(YModalScript::ClickButton(editorWindow, "Cancel"));
  });
  EXPECT_EQ(YModalScript::Run(editorWindow), YButton::ResultCancel);
  EXPECT_EQ(changes.Count, 1);
  ASSERT_EQ(edited.GetPointCount(), 2);
  EXPECT_DOUBLE_EQ(edited.GetPoint(0).y, 0.2);
  EXPECT_DOUBLE_EQ(edited.GetPoint(1).y, 0.8);
  EXPECT_DOUBLE_EQ(edited.MaxY, 1.0);
  EXPECT_NE(edited.GetChangeStamp(), stamp);
  // The point parameters' binding is the envelope's own, not the copy's.
  EXPECT_TRUE(edited.ParametersAttached);
  EXPECT_FALSE(edited.Assignable);
}

TEST_F(EnvelopeEditors, OkKeepsTheEdits) {
  YEnvelope edited;
  Fill(edited, {{0.0, 0.2}, {1.0, 0.8}});
  YEnvelopeEditorWindow editorWindow(window, YString("EnvelopeWindow"), YString("Envelope"), &edited);
  YModalScript script;
  script.Then([&](YControl&) {
    Fill(edited, {{0.0, 0.5}, {0.5, 1.0}, {1.0, 0.5}});
    EXPECT_TRUE(YModalScript::ClickButton(editorWindow, "Ok"));
  });
  EXPECT_EQ(YModalScript::Run(editorWindow), YButton::ResultOk);
  ASSERT_EQ(edited.GetPointCount(), 3);
  EXPECT_DOUBLE_EQ(edited.GetPoint(1).y, 1.0);
}

TEST_F(EnvelopeEditors, TheEnableCommandsTwoModes) {
  auto* panel = new YControl(window, YString("Panel"));
  auto* child = new YControl(panel, YString("Child"));
  bool on = false;
  YEnableCommand inputs(&on, panel, YEnableCommand::ModeChildrenInput, YCaptionRef(YString("On"), 24));
  EXPECT_EQ(inputs.name, YString("Enable"));
  // Off: the panel stays enabled and visible, its children take no input.
  EXPECT_TRUE(panel->Has(YControl::Flag::Enabled));
  EXPECT_TRUE(panel->Has(YControl::Flag::Visible));
  EXPECT_TRUE(panel->IsEffectivelyEnabled());
  EXPECT_FALSE(child->IsEffectivelyEnabled());
  inputs.Execute(true);
  EXPECT_TRUE(on);
  EXPECT_TRUE(child->IsEffectivelyEnabled());

  bool enabled = false;
  YEnableCommand whole(&enabled, panel, YEnableCommand::ModeEnable, YCaptionRef(YString("On"), 24));
  EXPECT_FALSE(panel->Has(YControl::Flag::Enabled));
  whole.Execute(true);
  EXPECT_TRUE(panel->Has(YControl::Flag::Enabled));
  YEnableCommand none(&enabled, nullptr, YEnableCommand::ModeEnable, YCaptionRef(YString("On"), 24));
  none.ApplyState();
}

}  // namespace YEnvelopeEditorTest
