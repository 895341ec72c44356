#pragma once
// The basic vocabulary of the AAX plug-in interface as the AAX adapter uses
// it: integer types, result codes, four-character codes, stem formats,
// property numbers, notification codes and the small enumerations of the
// description and parameter calls. AAX has no Linux host; these declarations
// let the adapter compile and be tested against a fake host. The numbers are
// the interface's published values.

#include <cstddef>
#include <cstdint>

using AAX_Result = int32_t;
using AAX_CTypeID = uint32_t;      // four-character code, first character in the most significant byte
using AAX_CParamID = const char*;  // parameter identifier text
using AAX_CFieldIndex = int32_t;   // index of an 8-byte field of an algorithm context
using AAX_CPropertyValue = int32_t;
using AAX_CProcPtrID = int32_t;

// Result codes.
inline constexpr AAX_Result AAX_SUCCESS = 0;
inline constexpr AAX_Result AAX_ERROR_INVALID_PARAMETER_ID = -20001;
inline constexpr AAX_Result AAX_ERROR_NULL_OBJECT = -20004;
inline constexpr AAX_Result AAX_ERROR_INVALID_CHUNK_INDEX = -20006;
inline constexpr AAX_Result AAX_ERROR_INVALID_CHUNK_ID = -20007;
inline constexpr AAX_Result AAX_ERROR_INCORRECT_CHUNK_SIZE = -20008;

// A four-character code from its four-character text:
// AAX_FourCharCode("Brsb") == 0x42727362.
consteval AAX_CTypeID AAX_FourCharCode(const char (&text)[5]) {
  return (AAX_CTypeID(uint8_t(text[0])) << 24) | (AAX_CTypeID(uint8_t(text[1])) << 16) |
         (AAX_CTypeID(uint8_t(text[2])) << 8) | AAX_CTypeID(uint8_t(text[3]));
}

// The control-state chunk that the effect-parameters base keeps itself.
inline constexpr AAX_CTypeID AAX_ControlStateChunkID = AAX_FourCharCode("elck");

// The master bypass identifier that the effect-parameters base reports.
inline constexpr const char* cDefaultMasterBypassID = "MasterBypassID";

// Stem formats: the low 16 bits hold the channel count.
enum AAX_EStemFormat : uint32_t {
  AAX_eStemFormat_Mono = 0x00000001,
  AAX_eStemFormat_Stereo = 0x00010002,
  AAX_eStemFormat_LCR = 0x00020003,
  AAX_eStemFormat_Quad = 0x00040004,
  AAX_eStemFormat_5_0 = 0x00050005,
  AAX_eStemFormat_5_1 = 0x00060006,
  AAX_eStemFormat_7_0 = 0x000B0007,
  AAX_eStemFormat_7_1 = 0x000C0008,
  AAX_eStemFormat_Ambi_1 = 0x000E0004,  // first-order ambisonics
  AAX_eStemFormat_Ambi_2 = 0x00120009,  // second-order ambisonics
  AAX_eStemFormat_Ambi_3 = 0x00130010,  // third-order ambisonics
  AAX_eStemFormat_None = 0xFF9C0000,
};

// Channels of a stem format: its low 16 bits (0 for AAX_eStemFormat_None).
constexpr int32_t AAX_StemFormatChannelCount(uint32_t format) { return int32_t(format & 0xFFFF); }

// Property numbers of a component's property map.
enum AAX_EProperty : int32_t {
  AAX_eProperty_ManufacturerID = 11,
  AAX_eProperty_ProductID = 12,
  AAX_eProperty_PlugInID_Native = 13,
  AAX_eProperty_PlugInID_AudioSuite = 14,
  AAX_eProperty_InputStemFormat = 51,
  AAX_eProperty_OutputStemFormat = 52,
  // Switches that every component of the product sets to 1; what they mean
  // is the host's business.
  AAX_eProperty_Switch60 = 60,
  AAX_eProperty_Switch304 = 304,
  AAX_eProperty_Switch308 = 308,
};

// Notifications that reach NotificationReceived.
enum AAX_ENotificationEvent : AAX_CTypeID {
  AAX_eNotificationEvent_EnteringOfflineMode = AAX_FourCharCode("AXof"),
  AAX_eNotificationEvent_ExitingOfflineMode = AAX_FourCharCode("AXox"),
  AAX_eNotificationEvent_TrackNameChanged = AAX_FourCharCode("AXtn"),
  AAX_eNotificationEvent_SessionPathChanged = AAX_FourCharCode("AXsp"),
};

// Creation procedures an effect descriptor registers.
enum AAX_EProcPtrID : AAX_CProcPtrID {
  AAX_eProcPtrID_Create_EffectParameters = 0,
  AAX_eProcPtrID_Create_EffectGUI = 1,
};

enum AAX_EMIDINodeType : int32_t {
  AAX_eMIDINodeType_LocalInput = 0,
  AAX_eMIDINodeType_LocalOutput = 1,
};

enum AAX_EParameterType : int32_t {
  AAX_eParameterType_Discrete = 0,
  AAX_eParameterType_Continuous = 1,
};

// Where a value that the host applies with UpdateParameterNormalizedValue comes from.
enum AAX_EUpdateSource : int32_t {
  AAX_eUpdateSource_Unspecified = 0,
  AAX_eUpdateSource_Parameter = 1,
  AAX_eUpdateSource_Chunk = 2,
};

// Kind of a data-in port, passed through to the host unchanged.
using AAX_EDataInPortType = int32_t;
// Options of a private-data field, passed through to the host unchanged.
using AAX_EPrivateDataOptions = int32_t;
