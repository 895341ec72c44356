#pragma once
// YArpBank: one pattern of the arpeggiator, five byte matrices of 32 columns
// (column s is step s). A cell is set when its byte is not 0. The arpeggiator
// keeps up to 64 banks; its "Bank" parameter selects the one that plays.
//
//   Note matrix (25 rows):   0-12 lowest held note + (12 - row) semitones;
//                            13-16 held note (row - 12) mod n; 17 random;
//                            18 up; 19 up in two passes; 20 down; 21 down in
//                            two passes; 22 up and down; 23 up and down with
//                            the turning notes twice; 24 all held notes.
//   Octave matrix (5):       offsets +2, +1, 0, -1, -2.
//   Velocity, length (4):    factors 1, 0.75, 0.5, 0.25.
//   Probability (4):         levels 4, 3, 2, 1.
//
// The settings blocks are these arrays byte for byte, one binary value per
// matrix; a matrix at its default is not written.

#include <cstdint>

class YSettingsArchive;

class YArpBank {
 public:
  static constexpr int32_t Columns = 32;
  static constexpr int32_t NoteRows = 25;
  static constexpr int32_t OctaveRows = 5;
  static constexpr int32_t LevelRows = 4;
  // The rows the defaults set.
  static constexpr int32_t DefaultNoteRow = 18;
  static constexpr int32_t DefaultOctaveRow = 2;
  static constexpr int32_t TotalBytes = (NoteRows + OctaveRows + 3 * LevelRows) * Columns;

  // Settings keys of the five matrices, in storing order.
  static constexpr char MatrixKey[] = "Matrix";
  static constexpr char OctaveMatrixKey[] = "OctaveMatrix";
  static constexpr char VelocityMatrixKey[] = "VelocityMatrix";
  static constexpr char LengthMatrixKey[] = "LengthMatrix";
  static constexpr char ProbabilityMatrixKey[] = "ProbabilityMatrix";

  YArpBank() { SetDefaults(); }

  // Clears every byte, then sets the default rows.
  void SetDefaults();
  bool IsDefaultNoteMatrix() const;
  bool IsDefaultOctaveMatrix() const;
  // One of the three four-row matrices: row 0 set in every column, rows 1-3 clear.
  static bool IsDefaultLevelMatrix(const uint8_t (&matrix)[LevelRows][Columns]);

  // Writes or reads the five matrices as sub-items of the archive's node.
  // Writing sets row 2 of every octave column that has no row set.
  void Store(const YSettingsArchive& archive);

  static bool IsSet(uint8_t cell) { return cell != 0; }

  uint8_t Notes[NoteRows][Columns];
  uint8_t Octaves[OctaveRows][Columns];
  uint8_t Velocities[LevelRows][Columns];
  uint8_t Lengths[LevelRows][Columns];
  uint8_t Probabilities[LevelRows][Columns];

 private:
  void SetDefaultNotes();
  void SetDefaultOctaves();
  static void SetDefaultLevels(uint8_t (&matrix)[LevelRows][Columns]);
};
