#pragma once
// The kernel table's slot list: every slot's number, kernel name, result type,
// parameter list, how its three builds are made, and whether its kernel is
// built into the library yet. KernelTable.h, KernelTable.cpp and KernelBuilds.h
// expand this one list; the member order of KernelTable is the slot order.
//
//   X(slot, Name, Result, (Parameters), Builds, Present)
//
// Builds:
//   OWN               three bodies: sse2::Name, avx2::Name, avx512::Name
//   AVX2_SERVES_WIDE  sse2::Name; one avx2::Name body serves both wider levels
//   ONE_BODY          sse2::Name serves every level
//   SSE2_SERVES_512   sse2::Name at levels up to 7 and at 9; avx2::Name at 8
//   WIDE_OF_44        sse2::Name; the AVX2 and AVX-512 builds of MultiplyAddFloat
// Present: 1 when the kernel's family is compiled into the library; a slot with
// 0 holds null and has no resolver until its family lands.

#include <cstdint>

// Records of other subsystems that some slots pass by pointer.
struct ShaperKernelParams;
struct ShaperChannelState;
class YFilterSection;
struct SectionState;
struct FourthOrderSection;
struct FourthOrderState;
struct DetectorColumnStep;
struct DetectorColumnGains;
struct DetectorColumnBank;

// What the waveshaper kernel factory of slot 144 returns.
using ShaperKernel = void (*)(const ShaperKernelParams* params, ShaperChannelState* state, const float* in, float* out,
                              int32_t count);

// Per-element oscillator kernels (slots 5 to 33) share one parameter list.
#define TARNWICK_OSC_PARAMS                                                                              \
  (const float* const* tableHolder, float* out, const float* phases, const float* params, int32_t shift, \
   int32_t count, bool cubic)
#define TARNWICK_CURVE_RAMP_FLOAT (const double* coefficients, float* out, double x0, double step, int32_t count)
#define TARNWICK_CURVE_ARRAY_FLOAT (const double* coefficients, float* out, const float* in, int32_t count)
#define TARNWICK_CURVE_RAMP_DOUBLE (const double* coefficients, double* out, double x0, double step, int32_t count)
#define TARNWICK_CURVE_ARRAY_DOUBLE (const double* coefficients, double* out, const double* in, int32_t count)
#define TARNWICK_STEREO_OUT_IN \
  float *outLeft, float *outRight, const float *inLeft, const float *inRight, int32_t count

// clang-format off
// The body each build level runs, by the slot's sharing rule.
#define TARNWICK_SSE2_BODY_OWN(Name) sse2::Name
#define TARNWICK_AVX2_BODY_OWN(Name) avx2::Name
#define TARNWICK_AVX512_BODY_OWN(Name) avx512::Name
#define TARNWICK_SSE2_BODY_AVX2_SERVES_WIDE(Name) sse2::Name
#define TARNWICK_AVX2_BODY_AVX2_SERVES_WIDE(Name) avx2::Name
#define TARNWICK_AVX512_BODY_AVX2_SERVES_WIDE(Name) avx2::Name
#define TARNWICK_SSE2_BODY_ONE_BODY(Name) sse2::Name
#define TARNWICK_AVX2_BODY_ONE_BODY(Name) sse2::Name
#define TARNWICK_AVX512_BODY_ONE_BODY(Name) sse2::Name
#define TARNWICK_SSE2_BODY_SSE2_SERVES_512(Name) sse2::Name
#define TARNWICK_AVX2_BODY_SSE2_SERVES_512(Name) avx2::Name
#define TARNWICK_AVX512_BODY_SSE2_SERVES_512(Name) sse2::Name
#define TARNWICK_SSE2_BODY_WIDE_OF_44(Name) sse2::Name
#define TARNWICK_AVX2_BODY_WIDE_OF_44(Name) avx2::MultiplyAddFloat
#define TARNWICK_AVX512_BODY_WIDE_OF_44(Name) avx512::MultiplyAddFloat

#define TARNWICK_KERNEL_SLOTS(X) \
  /* oscillator kernels */ \
  X(0, OscReadLinear, void, (const float* const* tableHolder, float* out, const float* phases, int32_t count), OWN, 1) \
  X(1, OscReadCubic, void, (const float* const* tableHolder, float* out, const float* phases, int32_t count), OWN, 1) \
  X(2, OscPhaseRamp, double, (float* out, double phase, double increment, int32_t count), OWN, 1) \
  X(3, OscRenderLinear, double, (const float* const* tableHolder, float* out, double phase, double increment, int32_t count), OWN, 1) \
  X(4, OscRenderCubic, double, (const float* const* tableHolder, float* out, double phase, double increment, int32_t count), OWN, 1) \
  X(5, OscSkew, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(6, OscBend, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(7, OscSqueeze, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(8, OscSync, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(9, OscSyncTukey, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(10, OscSyncHann, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(11, OscRing, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(12, OscChirp, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(13, OscChirpTukey, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(14, OscChirpHann, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(15, OscSymmetricBend, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(16, OscPhaseOffset, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(17, OscTwinCycle, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(18, OscMirrorSkew, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(19, OscMirrorBend, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(20, OscReverseTail, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(21, OscReverseMix, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(22, OscSignFlip, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(23, OscInvertTop, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(24, OscClipLow, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(25, OscGate, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(26, OscPowerShape, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(27, OscQuantize, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(28, OscOffsetRing, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(29, OscReverseRing, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(30, OscReshape, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(31, OscReshapeTwice, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(32, OscReshapeDrive, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  X(33, OscReshapeDriveTwice, void, TARNWICK_OSC_PARAMS, OWN, 1) \
  /* float vector kernels */ \
  X(34, ExceedsThresholdFloat, bool, (const float* x, int32_t count, float threshold), OWN, 1) \
  X(35, NegateFloat, void, (float* x, int32_t count), OWN, 1) \
  X(36, RampFloat, double, (float* dst, int32_t count, double start, double step), OWN, 1) \
  X(37, FractionalPartFloat, void, (float* dst, const float* src, int32_t count), OWN, 1) \
  X(38, ConstantMinusFloat, void, (float* dst, const float* src, int32_t count, float c), OWN, 1) \
  X(39, ClampFloat, void, (float* dst, const float* src, int32_t count, float lower, float upper), OWN, 1) \
  X(40, DeinterleavePairFloat, void, (float* first, float* second, const float* interleaved, int32_t count), OWN, 1) \
  X(41, StridedGatherFloat, void, (float* dst, const float* src, int32_t count, int32_t stride), OWN, 1) \
  X(42, StridedGatherAddFloat, void, (float* dst, const float* src, int32_t count, int32_t stride), OWN, 1) \
  X(43, GainRampFloat, double, (float* dst, const float* src, int32_t count, double start, double step), OWN, 1) \
  X(44, MultiplyAddFloat, void, (float* dst, const float* src, int32_t count, float gain), OWN, 1) \
  X(45, GainRampAddFloat, void, (float* dst, const float* src, int32_t count, double start, double step), OWN, 1) \
  X(46, OffsetScaleFloat, void, (float* dst, const float* src, int32_t count, float offset, float scale), OWN, 1) \
  X(47, OffsetScaleClampFloat, void, (float* dst, const float* src, int32_t count, float offset, float scale, float lower, float upper), OWN, 1) \
  X(48, ScaleOffsetFloat, void, (float* dst, const float* src, int32_t count, float scale, float offset), OWN, 1) \
  X(49, SpreadToPairFloat, void, (float* dstA, float* dstB, const float* src, int32_t count, float gain), OWN, 1) \
  X(50, SpreadToPairAddFloat, void, (float* dstA, float* dstB, const float* src, int32_t count, float gain), OWN, 1) \
  X(51, SpreadToPairGainsFloat, void, (float* dstA, float* dstB, const float* src, const float* gains, int32_t count), OWN, 1) \
  X(52, SpreadToPairGainsAddFloat, void, (float* dstA, float* dstB, const float* src, const float* gains, int32_t count), OWN, 1) \
  X(53, MixTwoFloat, void, (float* dst, const float* srcA, const float* srcB, int32_t count, float gainA, float gainB), OWN, 1) \
  X(54, CrossfadeInPlaceFloat, void, (float* dst, const float* src, int32_t count, float gainDst, float gainSrc), OWN, 1) \
  X(55, CrossfadeInPlaceGainsFloat, void, (float* dst, const float* src, int32_t count, const float* gainDst, const float* gainSrc), OWN, 1) \
  X(56, CrossfadeRampFloat, void, (float* dst, const float* srcA, const float* srcB, int32_t count, double startA, double stepA, double startB, double stepB), OWN, 1) \
  X(57, InterpolateFloat, void, (float* dst, const float* a, const float* b, int32_t count, const float* t), OWN, 1) \
  X(58, MultiplyConjugateComplexFloat, void, (float* dst, const float* a, const float* b, int32_t count), OWN, 1) \
  X(59, FourthPowerFloat, void, (float* dst, const float* src, int32_t count), OWN, 1) \
  X(60, SumOfSquaresFloat, void, (float* dst, const float* const* sources, int32_t sourceCount, int32_t count), OWN, 1) \
  X(61, ScaledSumOfSquaresFloat, void, (float* dst, const float* const* sources, int32_t sourceCount, int32_t count, float scale), OWN, 1) \
  X(62, AddFloat, void, (float* dst, const float* src, int32_t count), OWN, 1) \
  X(63, LeftRightToMidSideFloat, void, (float* mid, float* side, const float* left, const float* right, int32_t count), OWN, 1) \
  X(64, MidSideToLeftRightFloat, void, (float* left, float* right, const float* mid, const float* side, int32_t count), OWN, 1) \
  X(65, StereoPanFloat, void, (TARNWICK_STEREO_OUT_IN, float gain, float pan, bool accumulate, const float* gains), OWN, 1) \
  X(66, StereoPanRampFloat, void, (TARNWICK_STEREO_OUT_IN, float gain, float gainStep, float pan, float panStep, bool accumulate, const float* gains), OWN, 1) \
  X(67, StereoPanLawFloat, void, (TARNWICK_STEREO_OUT_IN, float gain, float pan, float law, bool accumulate, const float* gains), OWN, 1) \
  X(68, StereoPanLawRampFloat, void, (TARNWICK_STEREO_OUT_IN, float gain, float gainStep, float pan, float panStep, float law, float lawStep, bool accumulate, const float* gains), OWN, 1) \
  X(69, StereoPanWidthFloat, void, (TARNWICK_STEREO_OUT_IN, float gain, float pan, float width, bool accumulate, const float* gains), OWN, 1) \
  X(70, StereoWidthFloat, void, (TARNWICK_STEREO_OUT_IN, float width, bool compensate), OWN, 1) \
  X(71, StereoWidthRampFloat, void, (TARNWICK_STEREO_OUT_IN, double startWidth, double widthStep, bool compensate), OWN, 1) \
  X(72, SwapFloat, void, (float* first, float* second, int32_t count), OWN, 1) \
  X(73, MovingAverageFloat, void, (float* dst, const float* src, int32_t count, int32_t window, bool clampAtZero), OWN, 1) \
  X(74, GeometricGainFloat, void, (float* dst, const float* src, int32_t count, double factor), OWN, 1) \
  X(75, ModAddConstantFloat, void, (float* values, int32_t count, float value, float amount), OWN, 1) \
  X(76, ModSubtractConstantFloat, void, (float* values, int32_t count, float value, float amount), OWN, 1) \
  X(77, ModMaxConstantFloat, void, (float* values, int32_t count, float value, float amount), OWN, 1) \
  X(78, ModMinConstantFloat, void, (float* values, int32_t count, float value, float amount), OWN, 1) \
  X(79, ModMultiplyFloat, void, (float* values, const float* m, int32_t count, float amount), OWN, 1) \
  X(80, ModAddFloat, void, (float* values, const float* m, int32_t count, float amount), WIDE_OF_44, 1) \
  X(81, ModSubtractFloat, void, (float* values, const float* m, int32_t count, float amount), OWN, 1) \
  X(82, ModMaxFloat, void, (float* values, const float* m, int32_t count, float amount), OWN, 1) \
  X(83, ModMinFloat, void, (float* values, const float* m, int32_t count, float amount), OWN, 1) \
  /* float curve evaluators */ \
  X(84, CurveLinearRampFloat, void, TARNWICK_CURVE_RAMP_FLOAT, OWN, 1) \
  X(85, CurveLinearArrayFloat, void, TARNWICK_CURVE_ARRAY_FLOAT, AVX2_SERVES_WIDE, 1) \
  X(86, CurveQuadraticRampFloat, void, TARNWICK_CURVE_RAMP_FLOAT, OWN, 1) \
  X(87, CurveQuadraticArrayFloat, void, TARNWICK_CURVE_ARRAY_FLOAT, OWN, 1) \
  X(88, CurveRootQuadraticRampFloat, void, TARNWICK_CURVE_RAMP_FLOAT, OWN, 1) \
  X(89, CurveRootQuadraticArrayFloat, void, TARNWICK_CURVE_ARRAY_FLOAT, OWN, 1) \
  X(90, CurveCubicRampFloat, void, TARNWICK_CURVE_RAMP_FLOAT, OWN, 1) \
  X(91, CurveCubicArrayFloat, void, TARNWICK_CURVE_ARRAY_FLOAT, OWN, 1) \
  X(92, CurveQuarticRampFloat, void, TARNWICK_CURVE_RAMP_FLOAT, OWN, 1) \
  X(93, CurveQuarticArrayFloat, void, TARNWICK_CURVE_ARRAY_FLOAT, OWN, 1) \
  X(94, CurveQuarticPairArrayFloat, void, TARNWICK_CURVE_ARRAY_FLOAT, OWN, 1) \
  X(95, CurvePowBendRampFloat, void, TARNWICK_CURVE_RAMP_FLOAT, OWN, 1) \
  X(96, CurvePowBendArrayFloat, void, TARNWICK_CURVE_ARRAY_FLOAT, OWN, 1) \
  X(97, CurvePowBendPairArrayFloat, void, TARNWICK_CURVE_ARRAY_FLOAT, OWN, 1) \
  X(98, CurveStairsRampFloat, void, TARNWICK_CURVE_RAMP_FLOAT, OWN, 1) \
  X(99, CurveStairsArrayFloat, void, TARNWICK_CURVE_ARRAY_FLOAT, OWN, 1) \
  X(100, CurvePulsesRampFloat, void, TARNWICK_CURVE_RAMP_FLOAT, OWN, 1) \
  X(101, CurvePulsesArrayFloat, void, TARNWICK_CURVE_ARRAY_FLOAT, OWN, 1) \
  X(102, CurveSawRampFloat, void, TARNWICK_CURVE_RAMP_FLOAT, OWN, 1) \
  X(103, CurveSawArrayFloat, void, TARNWICK_CURVE_ARRAY_FLOAT, OWN, 1) \
  X(104, CurveTrianglesRampFloat, void, TARNWICK_CURVE_RAMP_FLOAT, OWN, 1) \
  X(105, CurveTrianglesArrayFloat, void, TARNWICK_CURVE_ARRAY_FLOAT, OWN, 1) \
  X(106, CurveSineRampFloat, void, TARNWICK_CURVE_RAMP_FLOAT, OWN, 1) \
  X(107, CurveSineArrayFloat, void, TARNWICK_CURVE_ARRAY_FLOAT, OWN, 1) \
  /* double vector kernels */ \
  X(108, RampDouble, double, (double* out, int32_t count, double start, double step), OWN, 1) \
  X(109, ClampDouble, void, (double* dst, const double* src, int32_t count, double lo, double hi), OWN, 1) \
  X(110, OffsetScaleDouble, void, (double* dst, const double* src, int32_t count, double offset, double scale), OWN, 1) \
  X(111, ScaleOffsetDouble, void, (double* dst, const double* src, int32_t count, double scale, double offset), OWN, 1) \
  X(112, NormalizePairsDouble, void, (double* dst, const double* src, int32_t pairCount), OWN, 1) \
  X(113, RotatePairsDouble, void, (double* dst, const double* src, int32_t pairCount), OWN, 1) \
  X(114, CubeDouble, void, (double* dst, const double* src, int32_t count), OWN, 1) \
  X(115, FourthPowerDouble, void, (double* dst, const double* src, int32_t count), OWN, 1) \
  /* double curve evaluators */ \
  X(116, CurveLinearRampDouble, void, TARNWICK_CURVE_RAMP_DOUBLE, OWN, 1) \
  X(117, CurveLinearArrayDouble, void, TARNWICK_CURVE_ARRAY_DOUBLE, AVX2_SERVES_WIDE, 1) \
  X(118, CurveQuadraticRampDouble, void, TARNWICK_CURVE_RAMP_DOUBLE, OWN, 1) \
  X(119, CurveQuadraticArrayDouble, void, TARNWICK_CURVE_ARRAY_DOUBLE, OWN, 1) \
  X(120, CurveRootQuadraticRampDouble, void, TARNWICK_CURVE_RAMP_DOUBLE, OWN, 1) \
  X(121, CurveRootQuadraticArrayDouble, void, TARNWICK_CURVE_ARRAY_DOUBLE, OWN, 1) \
  X(122, CurveCubicRampDouble, void, TARNWICK_CURVE_RAMP_DOUBLE, OWN, 1) \
  X(123, CurveCubicArrayDouble, void, TARNWICK_CURVE_ARRAY_DOUBLE, OWN, 1) \
  X(124, CurveQuarticRampDouble, void, TARNWICK_CURVE_RAMP_DOUBLE, OWN, 1) \
  X(125, CurveQuarticArrayDouble, void, TARNWICK_CURVE_ARRAY_DOUBLE, OWN, 1) \
  X(126, CurveQuarticPairArrayDouble, void, TARNWICK_CURVE_ARRAY_DOUBLE, OWN, 1) \
  X(127, CurvePowBendRampDouble, void, TARNWICK_CURVE_RAMP_DOUBLE, OWN, 1) \
  X(128, CurvePowBendArrayDouble, void, TARNWICK_CURVE_ARRAY_DOUBLE, OWN, 1) \
  X(129, CurvePowBendPairArrayDouble, void, TARNWICK_CURVE_ARRAY_DOUBLE, OWN, 1) \
  X(130, CurveStairsRampDouble, void, TARNWICK_CURVE_RAMP_DOUBLE, OWN, 1) \
  X(131, CurveStairsArrayDouble, void, TARNWICK_CURVE_ARRAY_DOUBLE, OWN, 1) \
  X(132, CurvePulsesRampDouble, void, TARNWICK_CURVE_RAMP_DOUBLE, OWN, 1) \
  X(133, CurvePulsesArrayDouble, void, TARNWICK_CURVE_ARRAY_DOUBLE, OWN, 1) \
  X(134, CurveSawRampDouble, void, TARNWICK_CURVE_RAMP_DOUBLE, OWN, 1) \
  X(135, CurveSawArrayDouble, void, TARNWICK_CURVE_ARRAY_DOUBLE, OWN, 1) \
  X(136, CurveTrianglesRampDouble, void, TARNWICK_CURVE_RAMP_DOUBLE, OWN, 1) \
  X(137, CurveTrianglesArrayDouble, void, TARNWICK_CURVE_ARRAY_DOUBLE, OWN, 1) \
  X(138, CurveSineRampDouble, void, TARNWICK_CURVE_RAMP_DOUBLE, OWN, 1) \
  X(139, CurveSineArrayDouble, void, TARNWICK_CURVE_ARRAY_DOUBLE, OWN, 1) \
  /* utility kernels */ \
  X(140, RampInt64WithLimit, int64_t, (int64_t* values, int32_t count, int64_t start, int64_t step, int64_t limit, int32_t* keptCount), ONE_BODY, 1) \
  X(141, ReadCubicInterpolatedFloat, void, (float* out, int32_t count, const float* source, int32_t limitIndex, double startPosition, double step), OWN, 1) \
  X(142, ApplyTiltGainFloat, void, (float* out, const float* in, int32_t count, double slopePerOctave, double rate), OWN, 1) \
  X(143, ScrambleBytes, void, (uint8_t* buffer, int32_t count, uint8_t* key), SSE2_SERVES_512, 1) \
  /* waveshaper kernel factory and IIR filter kernels */ \
  X(144, ShaperKernelFactory, ShaperKernel, (uint8_t antialiased, uint8_t thresholded, uint8_t folder, int32_t type), OWN, 1) \
  X(145, SectionKernel, void, (YFilterSection* section, SectionState* state, const double* in, double* out, int32_t count), OWN, 1) \
  X(146, SectionKernelFloat, void, (YFilterSection* section, SectionState* state, const float* in, float* out, int32_t count), OWN, 1) \
  X(147, OnePoleKernel, double, (float* out, const float* in, int32_t count, double inputGain, double feedback, double state), OWN, 1) \
  X(148, FourthOrderKernel, void, (FourthOrderSection* pair, FourthOrderState* state, double* data, int32_t count), OWN, 1) \
  X(149, CombineSections, void, (FourthOrderSection* pair, const YFilterSection* a, const YFilterSection* b), OWN, 1) \
  X(150, PrepareSectionBlock, void, (YFilterSection* section), AVX2_SERVES_WIDE, 1) \
  X(151, PrepareFourthOrderBlock, void, (FourthOrderSection* pair), OWN, 1) \
  X(152, FilterChain, void, (YFilterSection* sections, SectionState* states, int32_t sectionCount, const float* in, float* out, int32_t count, uint8_t combine), OWN, 1) \
  X(153, FilterChainIndirect, void, (YFilterSection* const* sections, SectionState* const* states, int32_t sectionCount, const float* in, float* out, int32_t count, uint8_t combine), OWN, 1) \
  /* spectral stage kernels */ \
  X(154, MultiplyFloat, void, (float* dst, const float* a, const float* b, int32_t count), OWN, 1) \
  X(155, ScaleFloat, void, (float* dst, const float* src, int32_t count, float gain), OWN, 1) \
  X(156, AddProductFloat, void, (float* dst, const float* a, const float* b, int32_t count), OWN, 1) \
  X(157, MagnitudeFloat, void, (float* dst, const float* pairs, int32_t count), OWN, 1) \
  X(158, FillFloat, void, (float* dst, int32_t count, float value), OWN, 1) \
  X(159, LogArrayDouble, void, (double* dst, const double* src, int32_t count), OWN, 1) \
  X(160, ExpArrayDouble, void, (double* dst, const double* src, int32_t count), OWN, 1) \
  X(161, LogArrayFloat, void, (float* dst, const float* src, int32_t count), OWN, 1) \
  X(162, ExpArrayFloat, void, (float* dst, const float* src, int32_t count), OWN, 1) \
  /* column detector kernels */ \
  X(163, DetectorColumnSteps, void, (const DetectorColumnStep* step, int32_t count), OWN, 1) \
  X(164, DetectorColumnLogGains, void, (const DetectorColumnGains* gains, int32_t count), OWN, 1) \
  /* spectral stage kernels: fused passes over the bins and columns */ \
  X(165, ConvolveTapsFloat, void, (float* dst, const float* src, const float* taps, int32_t tapCount, int32_t count), OWN, 1) \
  X(166, FillRunsFloat, void, (float* dst, const float* values, const int32_t* ends, int32_t count, int32_t start, int32_t limit), OWN, 1) \
  X(167, AddScaledProductFloat, void, (float* dst, const float* a, const float* b, int32_t count, float gain), OWN, 1) \
  X(168, ScaledMagnitudeFloat, void, (float* dst, const float* a, const float* b, int32_t count, float meanGain, float inputGain, float outputGain), OWN, 1) \
  X(169, InterpolateBinsFloat, void, (float* out, const float* values, const int32_t* indices, const double* fractions, int32_t count, int32_t valueCount), OWN, 1) \
  X(170, BinMeansFloat, void, (float* out, const float* values, const int32_t* edges, int32_t count), OWN, 1) \
  X(171, SmallestFloat, float, (const float* src, int32_t count, float start), OWN, 1) \
  /* column detectors whose state stays in arrays over the columns */ \
  X(172, DetectorColumnBankSteps, void, (const DetectorColumnBank* bank, int32_t first, int32_t count), OWN, 1) \
  /* spectral stage kernels: a float array times double gains (the column slope) */ \
  X(173, MultiplyDoubleGainsFloat, void, (float* dst, const float* src, const double* gains, int32_t count), OWN, 1) \
  /* the block path's output guard and the meters' peak search */ \
  X(174, FiniteClampFloat, void, (float* x, int32_t count, float limit), OWN, 1) \
  X(175, MaxAbsFloat, float, (const float* src, int32_t count), OWN, 1) \
  X(176, MaxAbsChannelsFloat, float, (const float* const* channels, int32_t channelCount, int32_t count), OWN, 1) \
  X(177, FiniteClampChannelsFloat, void, (float* const* channels, int32_t channelCount, int32_t count, float limit), OWN, 1)
// clang-format on

constexpr int kKernelSlotCount = 178;
