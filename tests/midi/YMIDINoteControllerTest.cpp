#include "midi/YMIDINoteController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ControllerTestOwner.h"
#include "XmlAttributes.h"
#include "data/NoteMapReference.h"
#include "midi/YMIDIProcessor.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

using NC = YMIDINoteController;

TEST(MIDINoteController, FourParametersAndTheDefaults) {
  ControllerTestOwner owner;
  NC controller(&owner, 31);
  const YParameter* parameters[] = {&controller.Enabled, &controller.Value, &controller.MaxValue, &controller.Shift};
  const char* names[] = {"32 Enabled", "32 Value", "32 MaxValue", "32 Shift"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(NarrowAscii(parameters[i]->GetDisplayName(false)), names[i]);
    EXPECT_FALSE(parameters[i]->IsStored()) << names[i];
  }
  EXPECT_EQ(controller.Mode, NC::ModeLogarithmic);
  EXPECT_EQ(controller.Note, 48);
  EXPECT_EQ(controller.NoteMax, 127);
  EXPECT_EQ(controller.MaxValue.GetNumber(), 1.0);
  EXPECT_EQ(controller.TargetIndex, -1);
}

// Equal temperament against the table that make_note_map_reference.py wrote.
TEST(MIDINoteController, FrequencyModesMatchEqualTemperament) {
  ControllerTestOwner owner;
  for (const NoteMapReferenceCase& c : NoteMapReference) {
    SCOPED_TRACE(testing::Message() << "mode " << c.Mode << " note " << c.Note << " shift " << c.Shift << " bend "
                                    << c.Bend << " range " << c.NoteMin << ".." << c.NoteMax);
    NC controller(&owner, 0);
    controller.Mode = c.Mode;
    controller.ShiftNumber = c.Shift;
    controller.NoteMin = c.NoteMin;
    controller.NoteMax = c.NoteMax;
    controller.Value.SetNormalized(c.Value);
    controller.MaxValue.SetNormalized(c.MaxValue);
    controller.FONR = c.FONR;
    double position = -1.0;
    EXPECT_EQ(controller.MapNote(c.Note, c.Bend, position), c.Accepted);
    if (c.Accepted) {
      EXPECT_NEAR(position, c.Position, 1e-12);
    }
  }
}

TEST(MIDINoteController, KeyModes) {
  struct Case {
    int32_t Mode, NoteMin, NoteMax;
    bool FONR;
    int32_t Note;
    bool Accepted;
    double Position;
  };
  const Case cases[] = {
      {NC::ModeKey, 36, 84, false, 60, true, 0.5},
      {NC::ModeKey, 36, 84, false, 30, false, 0.0},
      {NC::ModeKey, 36, 84, true, 30, true, 0.0},
      {NC::ModeKey, 36, 84, true, 90, true, 1.0},
      {NC::ModeKey, 36, 84, false, 84, true, 1.0},
      {NC::ModeKey, 60, 60, false, 60, true, 1.0},  // one note: at or above it is the top
      {NC::ModeKey, 60, 60, true, 59, true, 0.0},
      {NC::ModeKeyInOctave, 0, 127, false, 0, true, 0.0},
      {NC::ModeKeyInOctave, 0, 127, false, 12, true, 0.0},
      {NC::ModeKeyInOctave, 0, 127, false, 24, true, 0.0},
      {NC::ModeKeyInOctave, 0, 127, false, 11, true, 1.0},
      {NC::ModeKeyInOctave, 0, 127, false, 23, true, 1.0},
      {NC::ModeKeyInOctave, 0, 127, false, 35, true, 1.0},
      {NC::ModeKeyInOctave, 0, 127, false, 66, true, 6.0 / 11},
      // A frequency mode over one note takes the key rule instead of 0 / 0.
      {NC::ModeLogarithmic, 60, 60, true, 60, true, 1.0},
      {NC::ModeLinear, 60, 60, true, 59, true, 0.0},
      {NC::ModeOnOff, 0, 127, false, 60, false, 0.0},  // not a pitch mode
  };
  ControllerTestOwner owner;
  for (const Case& c : cases) {
    NC controller(&owner, 0);
    controller.Mode = c.Mode;
    controller.NoteMin = c.NoteMin;
    controller.NoteMax = c.NoteMax;
    controller.FONR = c.FONR;
    double position = -1.0;
    EXPECT_EQ(controller.MapNote(c.Note, 0.0, position), c.Accepted) << c.Mode << " " << c.Note;
    if (c.Accepted) {
      EXPECT_NEAR(position, c.Position, 1e-15) << c.Mode << " " << c.Note;
    }
  }
}

struct NoteStep {
  bool On;
  int32_t Note;
  double Velocity;
  double Target;  // the target afterwards
};

struct ReactionCase {
  const char* Name;
  int32_t Mode;
  double Value, MaxValue;
  std::vector<NoteStep> Steps;
};

TEST(MIDINoteController, NoteReactions) {
  const ReactionCase cases[] = {
      {"On/Off", NC::ModeOnOff, 0.2, 0.8, {{true, 48, 1, 0.8}, {false, 48, 0, 0.2}, {true, 60, 1, 0.2}}},
      {"On/Off (all octaves)",
       NC::ModeOnOffAllOctaves,
       0.2,
       0.8,
       {{true, 60, 1, 0.8}, {false, 36, 0, 0.2}, {true, 61, 1, 0.2}}},
      {"Switch alternates",
       NC::ModeSwitch,
       0.2,
       0.8,
       {{true, 48, 1, 0.2}, {true, 48, 1, 0.8}, {false, 48, 0, 0.8}, {true, 49, 1, 0.8}, {true, 48, 1, 0.2}}},
      // From the start at 0.5 the first goes to Value; below the middle
      // every further one sets MaxValue.
      {"Switch below the middle",
       NC::ModeSwitch,
       0.1,
       0.3,
       {{true, 48, 1, 0.1}, {true, 48, 1, 0.3}, {true, 48, 1, 0.3}}},
      {"Switch (all octaves)", NC::ModeSwitchAllOctaves, 0.2, 0.8, {{true, 72, 1, 0.2}, {true, 24, 1, 0.8}}},
      {"Velocity", NC::ModeVelocity, 0.2, 0.8, {{true, 60, 1.0, 0.8}, {false, 60, 0.0, 0.2}, {true, 120, 1.0, 0.2}}},
      {"Velocity (on)", NC::ModeVelocityOn, 0.2, 0.8, {{true, 60, 0.5, 0.5}, {false, 60, 1.0, 0.5}}},
      {"Velocity (off)", NC::ModeVelocityOff, 0.2, 0.8, {{true, 60, 1.0, 0.5}, {false, 60, 1.0, 0.8}}},
      {"Key ignores note-offs", NC::ModeKey, 0.0, 1.0, {{true, 100, 1, 1.0}, {false, 0, 1, 1.0}}},
  };
  for (const ReactionCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ControllerTestOwner owner;
    NC controller(&owner, 0);
    controller.ParameterName = YString("B");
    controller.ResolveTarget();
    controller.Mode = c.Mode;
    controller.NoteMax = 100;
    controller.Value.SetNormalized(c.Value);
    controller.MaxValue.SetNormalized(c.MaxValue);
    owner.B.SetNormalized(0.5);
    for (const NoteStep& step : c.Steps) {
      YMIDINoteEvent event;
      event.Note = int8_t(step.Note);
      event.Kind = step.On ? YMIDINoteEvent::NoteOn : YMIDINoteEvent::NoteOff;
      event.Velocity = step.Velocity;
      controller.ProcessNote(event, 0.0);
      EXPECT_NEAR(owner.B.GetNormalized(), step.Target, 1e-15) << (step.On ? "on " : "off ") << step.Note;
    }
    // Every set went through the controller path and was published.
    EXPECT_EQ(owner.ControllerSets.size(), owner.Published.size());
  }
}

TEST(MIDINoteController, StoreWritesTheSetControllerAndReadsItBack) {
  ControllerTestOwner owner;
  NC nameless(&owner, 0);
  YXmlNode empty(YString("NoteController0"));
  nameless.Store(YSettingsArchive(YSettingsArchive::Storing, empty));
  EXPECT_EQ(AttributeLine(empty), "");

  NC controller(&owner, 0);
  controller.EnabledOn = 1;
  controller.ParameterName = YString("B");
  controller.Value.SetNormalized(0.25);
  controller.MaxValue.SetNormalized(0.75);
  controller.ShiftNumber = -12;
  controller.Mode = NC::ModeSwitchAllOctaves;
  controller.Channel = 2;
  controller.Note = 60;
  controller.NoteMin = 36;
  controller.NoteMax = 84;
  controller.FONR = true;
  YXmlNode node(YString("NoteController0"));
  controller.Store(YSettingsArchive(YSettingsArchive::Storing, node));
  EXPECT_EQ(AttributeLine(node),
            "Enabled=1 ParameterName=B Value=0.25 MaxValue=0.75 Shift=-12 Mode=Switch (all octaves) Channel=2 "
            "Note=60 NoteMin=36 NoteMax=84 FONR=1");

  NC loaded(&owner, 0);
  loaded.Store(YSettingsArchive(0, node));
  EXPECT_TRUE(loaded.Enabled.IsOn());
  EXPECT_EQ(loaded.TargetIndex, 1);
  EXPECT_EQ(loaded.Value.GetNumber(), 0.25);
  EXPECT_EQ(loaded.MaxValue.GetNumber(), 0.75);
  EXPECT_EQ(loaded.ShiftNumber, -12);
  EXPECT_EQ(loaded.Mode, NC::ModeSwitchAllOctaves);
  EXPECT_EQ(loaded.Channel, 2);
  EXPECT_EQ(loaded.Note, 60);
  EXPECT_EQ(loaded.NoteMin, 36);
  EXPECT_EQ(loaded.NoteMax, 84);
  EXPECT_TRUE(loaded.FONR);

  // A default controller with a target writes its mode (always) and no more.
  NC plain(&owner, 0);
  plain.ParameterName = YString("A");
  YXmlNode plainNode(YString("NoteController0"));
  plain.Store(YSettingsArchive(YSettingsArchive::Storing, plainNode));
  EXPECT_EQ(AttributeLine(plainNode), "ParameterName=A Mode=Logarithmic");

  // No name: reset.
  loaded.Store(YSettingsArchive(0, empty));
  EXPECT_FALSE(loaded.Enabled.IsOn());
  EXPECT_EQ(loaded.TargetIndex, -1);
  EXPECT_EQ(loaded.Mode, NC::ModeLogarithmic);
  EXPECT_EQ(loaded.Note, 48);
  EXPECT_EQ(loaded.ShiftNumber, 0);
  EXPECT_EQ(loaded.MaxValue.GetNumber(), 1.0);
  EXPECT_FALSE(loaded.FONR);
}

TEST(MIDINoteController, LoadingModesAndRanges) {
  struct Case {
    const char* Mode;         // null: no "Mode"
    const char* Logarithmic;  // null: no "Logarithmic"
    int32_t Expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, NC::ModeLogarithmic},
      {"", nullptr, NC::ModeKey},
      {"Nonsense", nullptr, NC::ModeKey},
      {"velocity (OFF)", nullptr, NC::ModeVelocityOff},
      {"On/Off (all octaves)", nullptr, NC::ModeOnOffAllOctaves},
      {nullptr, "0", NC::ModeLinear},  // an older document
      {nullptr, "1", NC::ModeLogarithmic},
      {"Key", "1", NC::ModeLogarithmic},
  };
  ControllerTestOwner owner;
  for (const Case& c : cases) {
    YXmlNode node(YString("NoteController0"));
    node.SetAttribute(YHashedName::FromAscii("ParameterName"), YVariant(YString("A")));
    if (c.Mode != nullptr) node.SetAttribute(YHashedName::FromAscii("Mode"), YVariant(YString::FromCString(c.Mode)));
    if (c.Logarithmic != nullptr) {
      node.SetAttribute(YHashedName::FromAscii("Logarithmic"), YVariant(YString::FromCString(c.Logarithmic)));
    }
    NC controller(&owner, 0);
    controller.Mode = NC::ModeSwitch;
    controller.Store(YSettingsArchive(0, node));
    EXPECT_EQ(controller.Mode, c.Expected)
        << (c.Mode ? c.Mode : "(none)") << " / " << (c.Logarithmic ? c.Logarithmic : "(none)");
  }

  YXmlNode node(YString("NoteController0"));
  node.SetAttribute(YHashedName::FromAscii("ParameterName"), YVariant(YString("A")));
  node.SetAttribute(YHashedName::FromAscii("Channel"), YVariant(int32_t(20)));
  node.SetAttribute(YHashedName::FromAscii("Note"), YVariant(int32_t(200)));
  node.SetAttribute(YHashedName::FromAscii("NoteMin"), YVariant(int32_t(-3)));
  node.SetAttribute(YHashedName::FromAscii("NoteMax"), YVariant(int32_t(300)));
  NC controller(&owner, 0);
  controller.Store(YSettingsArchive(0, node));
  EXPECT_EQ(controller.Channel, 16);
  EXPECT_EQ(controller.Note, 127);
  EXPECT_EQ(controller.NoteMin, 0);
  EXPECT_EQ(controller.NoteMax, 127);
}

}  // namespace
