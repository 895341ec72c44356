#include "midi/YArpBank.h"

#include <cstring>

#include "core/YString.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

// Writes a matrix unless it is at its default; reads it leniently. Returns the
// number of bytes a read copied (the caller decides whether that is enough).
int64_t StoreMatrix(const YSettingsArchive& archive, const char* key, void* bytes, int64_t size, bool isDefault) {
  YXmlNode& node = archive.GetNode();
  const YString name = YString::FromCString(key);
  if (archive.IsStoring()) {
    if (!isDefault) node.GetOrAddSubItem(name).SetValueData(bytes, size, false);
    return size;
  }
  if (!node.HasSubItem(name)) return 0;
  // A longer block is cut, a shorter one fills the first bytes and the rest
  // is cleared.
  return node.GetSubItem().ReadValueData(bytes, size, true, YXmlNode::ReadZeroFill);
}

}  // namespace

void YArpBank::SetDefaults() {
  SetDefaultNotes();
  SetDefaultOctaves();
  SetDefaultLevels(Velocities);
  SetDefaultLevels(Lengths);
  SetDefaultLevels(Probabilities);
}

void YArpBank::SetDefaultNotes() {
  std::memset(Notes, 0, sizeof Notes);
  std::memset(Notes[DefaultNoteRow], 1, Columns);
}

void YArpBank::SetDefaultOctaves() {
  std::memset(Octaves, 0, sizeof Octaves);
  std::memset(Octaves[DefaultOctaveRow], 1, Columns);
}

void YArpBank::SetDefaultLevels(uint8_t (&matrix)[LevelRows][Columns]) {
  std::memset(matrix, 0, sizeof matrix);
  std::memset(matrix[0], 1, Columns);
}

namespace {
// Whether exactly the one row is set in every column and nothing else.
template <int32_t Rows>
bool OnlyRowSet(const uint8_t (&matrix)[Rows][YArpBank::Columns], int32_t row) {
  for (int32_t r = 0; r < Rows; ++r)
    for (int32_t c = 0; c < YArpBank::Columns; ++c)
      if (YArpBank::IsSet(matrix[r][c]) != (r == row)) return false;
  return true;
}
}  // namespace

bool YArpBank::IsDefaultNoteMatrix() const { return OnlyRowSet(Notes, DefaultNoteRow); }

bool YArpBank::IsDefaultOctaveMatrix() const { return OnlyRowSet(Octaves, DefaultOctaveRow); }

bool YArpBank::IsDefaultLevelMatrix(const uint8_t (&matrix)[LevelRows][Columns]) { return OnlyRowSet(matrix, 0); }

void YArpBank::Store(const YSettingsArchive& archive) {
  const int64_t notes = StoreMatrix(archive, MatrixKey, Notes, sizeof Notes, IsDefaultNoteMatrix());
  // A shorter note block loads with its missing cells clear; only an empty
  // one (or none) gives the default.
  if (archive.IsLoading() && notes == 0) SetDefaultNotes();

  if (archive.IsStoring()) {
    // A column without an octave plays at offset 0: say so in the stored form.
    for (int32_t c = 0; c < Columns; ++c) {
      bool any = false;
      for (int32_t r = 0; r < OctaveRows; ++r) any = any || IsSet(Octaves[r][c]);
      if (!any) Octaves[DefaultOctaveRow][c] = 1;
    }
  }
  const int64_t octaves = StoreMatrix(archive, OctaveMatrixKey, Octaves, sizeof Octaves, IsDefaultOctaveMatrix());
  if (archive.IsLoading() && octaves != int64_t(sizeof Octaves)) SetDefaultOctaves();

  struct Level {
    const char* Key;
    uint8_t (*Matrix)[LevelRows][Columns];
  };
  const Level levels[] = {{VelocityMatrixKey, &Velocities},
                          {LengthMatrixKey, &Lengths},
                          {ProbabilityMatrixKey, &Probabilities}};
  for (const Level& level : levels) {
    const int64_t copied =
        StoreMatrix(archive, level.Key, *level.Matrix, sizeof *level.Matrix, IsDefaultLevelMatrix(*level.Matrix));
    if (archive.IsLoading() && copied != int64_t(sizeof *level.Matrix)) SetDefaultLevels(*level.Matrix);
  }
}
