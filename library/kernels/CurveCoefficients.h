#pragma once
// The coefficient blocks of the envelope curve's segments: plain records of
// doubles that a segment keeps in place and hands to the curve evaluators of
// the kernel table (slots 84 to 107 and 116 to 139). The evaluators only read a
// block; the segment fills it when the curve is compiled. Their layout is fixed
// (checked below): an evaluator receives the block's address as a pointer to
// its first double.
//
// Two call forms, both writing `count` values (for count <= 0 nothing is read or
// written, not even the block):
//
//   ramp:  (block, out, x0, step, count)  out[i] = f(x0 + i * step)
//   array: (block, out, in, count)        out[i] = f(in[i]); out may be in
//
// for example
//
//   CurvePowBendCoefficients bend = ...;
//   gKernelTable.CurvePowBendRampFloat(CurveBlock(bend), out, x0, step, count);
//
// Evaluators do not clip x to the segment: they evaluate the formula anywhere.
// The quartic pair and pow-bend pair have array forms only; their segment renders
// a ramp by calling the one-piece ramp (quartic or pow bend) with piece A's block
// for the positions below the split and piece B's block for the rest.

#include <cstddef>
#include <cstdint>
#include <type_traits>

// slope * x + intercept.
struct CurveLinearCoefficients {
  double EndPosition;  // the segment's, not read by the evaluators
  double Intercept;
  double Slope;
};

// (A * x + B) * x + C.
struct CurveQuadraticCoefficients {
  double A;
  double B;
  double C;
};

// A quadratic Bezier segment: u = sqrt(max(0, P * x + Q)) * R + U0, then
// (A * u + B) * u + C. Its first three fields are a CurveQuadraticCoefficients
// block: the segment calls the quadratic evaluators with this block when its
// form flag is nonzero.
struct CurveRootQuadraticCoefficients {
  double A;
  double B;
  double C;
  int32_t FormFlag;  // read only by the segment
  double Unused;     // not read
  double U0;
  double Q;
  double P;
  double R;
};

// ((A * x + B) * x + C) * x + D.
struct CurveCubicCoefficients {
  double A;
  double B;
  double C;
  double D;
};

// t = x + Offset, then E + D t + C t^2 + B t^3 + A t^4.
struct CurveQuarticCoefficients {
  double Offset;
  double A;
  double B;
  double C;
  double D;
  double E;
};

// PieceA below Split, PieceB from Split on (a NaN position takes PieceB).
struct CurveQuarticPairCoefficients {
  CurveQuarticCoefficients PieceA;
  CurveQuarticCoefficients PieceB;
  double Split;
};

// u = (x + Offset) * Scale, then Low + Span * (1 - max(0, 1 - u^E1)^E2).
struct CurvePowBendCoefficients {
  double Offset;
  double Scale;
  double Low;
  double Span;
  double E1;
  double E2;
};

struct CurvePowBendPairCoefficients {
  CurvePowBendCoefficients PieceA;
  CurvePowBendCoefficients PieceB;
  double Split;
};

// u = (x - Start) * Rate; Base + Height * trunc(u).
struct CurveStairsCoefficients {
  double EndPosition;  // not read
  double Start;
  double Base;
  double StepWidth;  // not read (1 / Rate)
  double Rate;
  double Height;
};

// u = (x - Start) * Rate; Level0 where trunc(u) is even, Level1 where it is odd.
struct CurvePulsesCoefficients {
  double EndPosition;  // not read
  double Start;
  double Level0;
  double Level1;
  double HalfPeriodWidth;  // not read
  double Rate;
};

// u = (x - Start) * Rate; Base + Height * (u - floor(u)).
struct CurveSawCoefficients {
  double EndPosition;  // not read
  double Start;
  double Base;
  double Height;
  double Rate;
};

// u = (x - Start) * Rate; Base + Height * (1 - |2 (u - floor(u)) - 1|).
struct CurveTrianglesCoefficients {
  double EndPosition;  // not read
  double Start;
  double Base;
  double Height;
  double Unused;  // not read
  double Rate;
};

// Mid + Amplitude * sin((x - Start) * Rate - pi / 2).
struct CurveSineCoefficients {
  double EndPosition;  // not read
  double Start;
  double Mid;
  double Amplitude;
  double Unused;  // not read
  double Rate;
};

// The address an evaluator takes for a block.
template <typename Block>
const double* CurveBlock(const Block& block) {
  return reinterpret_cast<const double*>(&block);
}

// The block an evaluator reads at `coefficients`.
template <typename Block>
const Block& CurveBlockAt(const double* coefficients) {
  return *reinterpret_cast<const Block*>(coefficients);
}

// ---- the layout the segments and the evaluators share ----

#define TARNWICK_CURVE_BLOCK(Block, doubles)                                                      \
  static_assert(std::is_standard_layout_v<Block> && std::is_trivially_copyable_v<Block>, #Block); \
  static_assert(sizeof(Block) == (doubles) * sizeof(double), #Block " size")

TARNWICK_CURVE_BLOCK(CurveLinearCoefficients, 3);
TARNWICK_CURVE_BLOCK(CurveQuadraticCoefficients, 3);
TARNWICK_CURVE_BLOCK(CurveRootQuadraticCoefficients, 9);
TARNWICK_CURVE_BLOCK(CurveCubicCoefficients, 4);
TARNWICK_CURVE_BLOCK(CurveQuarticCoefficients, 6);
TARNWICK_CURVE_BLOCK(CurveQuarticPairCoefficients, 13);
TARNWICK_CURVE_BLOCK(CurvePowBendCoefficients, 6);
TARNWICK_CURVE_BLOCK(CurvePowBendPairCoefficients, 13);
TARNWICK_CURVE_BLOCK(CurveStairsCoefficients, 6);
TARNWICK_CURVE_BLOCK(CurvePulsesCoefficients, 6);
TARNWICK_CURVE_BLOCK(CurveSawCoefficients, 5);
TARNWICK_CURVE_BLOCK(CurveTrianglesCoefficients, 6);
TARNWICK_CURVE_BLOCK(CurveSineCoefficients, 6);
#undef TARNWICK_CURVE_BLOCK

// Field offsets in doubles.
#define TARNWICK_CURVE_FIELD(Block, Field, index) \
  static_assert(offsetof(Block, Field) == (index) * sizeof(double), #Block "::" #Field)
TARNWICK_CURVE_FIELD(CurveLinearCoefficients, Intercept, 1);
TARNWICK_CURVE_FIELD(CurveLinearCoefficients, Slope, 2);
TARNWICK_CURVE_FIELD(CurveQuadraticCoefficients, C, 2);
TARNWICK_CURVE_FIELD(CurveRootQuadraticCoefficients, C, 2);
TARNWICK_CURVE_FIELD(CurveRootQuadraticCoefficients, FormFlag, 3);
TARNWICK_CURVE_FIELD(CurveRootQuadraticCoefficients, Unused, 4);
TARNWICK_CURVE_FIELD(CurveRootQuadraticCoefficients, U0, 5);
TARNWICK_CURVE_FIELD(CurveRootQuadraticCoefficients, Q, 6);
TARNWICK_CURVE_FIELD(CurveRootQuadraticCoefficients, P, 7);
TARNWICK_CURVE_FIELD(CurveRootQuadraticCoefficients, R, 8);
TARNWICK_CURVE_FIELD(CurveCubicCoefficients, D, 3);
TARNWICK_CURVE_FIELD(CurveQuarticCoefficients, A, 1);
TARNWICK_CURVE_FIELD(CurveQuarticCoefficients, E, 5);
TARNWICK_CURVE_FIELD(CurveQuarticPairCoefficients, PieceB, 6);
TARNWICK_CURVE_FIELD(CurveQuarticPairCoefficients, Split, 12);
TARNWICK_CURVE_FIELD(CurvePowBendCoefficients, Scale, 1);
TARNWICK_CURVE_FIELD(CurvePowBendCoefficients, Low, 2);
TARNWICK_CURVE_FIELD(CurvePowBendCoefficients, Span, 3);
TARNWICK_CURVE_FIELD(CurvePowBendCoefficients, E2, 5);
TARNWICK_CURVE_FIELD(CurvePowBendPairCoefficients, PieceB, 6);
TARNWICK_CURVE_FIELD(CurvePowBendPairCoefficients, Split, 12);
TARNWICK_CURVE_FIELD(CurveStairsCoefficients, Start, 1);
TARNWICK_CURVE_FIELD(CurveStairsCoefficients, Base, 2);
TARNWICK_CURVE_FIELD(CurveStairsCoefficients, Rate, 4);
TARNWICK_CURVE_FIELD(CurveStairsCoefficients, Height, 5);
TARNWICK_CURVE_FIELD(CurvePulsesCoefficients, Level0, 2);
TARNWICK_CURVE_FIELD(CurvePulsesCoefficients, Level1, 3);
TARNWICK_CURVE_FIELD(CurvePulsesCoefficients, Rate, 5);
TARNWICK_CURVE_FIELD(CurveSawCoefficients, Height, 3);
TARNWICK_CURVE_FIELD(CurveSawCoefficients, Rate, 4);
TARNWICK_CURVE_FIELD(CurveTrianglesCoefficients, Height, 3);
TARNWICK_CURVE_FIELD(CurveTrianglesCoefficients, Rate, 5);
TARNWICK_CURVE_FIELD(CurveSineCoefficients, Mid, 2);
TARNWICK_CURVE_FIELD(CurveSineCoefficients, Amplitude, 3);
TARNWICK_CURVE_FIELD(CurveSineCoefficients, Rate, 5);
#undef TARNWICK_CURVE_FIELD
