#pragma once
// The base of a plug-in's effect-parameters object: the host's entry for one
// effect instance outside the audio thread. It owns the parameter manager and
// the packet dispatcher, reaches the host through its controller, keeps the
// control-state chunk 'elck' (the normalized values of all parameters) and
// answers every parameter query from the manager's parameters. A plug-in
// derives from it and overrides what it answers itself.
//
// Life cycle: the host creates the object through the effect's creation
// procedure, calls Initialize with the instance's controller (which runs
// EffectInit), then any of the calls below, then Uninitialize, then deletes it.
// All calls come from host threads other than the audio thread, one at a time.

#include <cstdint>
#include <string>

#include "hosts/aax/standin/AAXTypes.h"
#include "hosts/aax/standin/AAX_CPacketDispatcher.h"
#include "hosts/aax/standin/AAX_CParameterManager.h"
#include "hosts/aax/standin/AAX_CString.h"
#include "hosts/aax/standin/AAX_IController.h"
#include "hosts/aax/standin/AAX_ITransport.h"
#include "hosts/aax/standin/AAX_SPlugInChunk.h"

class AAX_CEffectParameters {
 public:
  AAX_CEffectParameters() = default;
  AAX_CEffectParameters(const AAX_CEffectParameters&) = delete;
  AAX_CEffectParameters& operator=(const AAX_CEffectParameters&) = delete;
  virtual ~AAX_CEffectParameters() = default;

  // Connects the controller and its automation, then runs EffectInit and
  // returns its result. A null controller gives AAX_ERROR_NULL_OBJECT. A
  // second Initialize uninitializes first.
  AAX_Result Initialize(AAX_IController* controller);
  // Drops the parameters, the packet registrations and the controller.
  AAX_Result Uninitialize();
  bool IsInitialized() const { return HostController != nullptr; }

  AAX_IController* Controller() const { return HostController; }
  // The instance's transport; null before Initialize or when the host has none.
  AAX_ITransport* Transport() const { return HostController ? HostController->GetTransport() : nullptr; }
  AAX_CParameterManager& ParameterManager() { return mParameterManager; }
  AAX_CPacketDispatcher& PacketDispatcher() { return mPacketDispatcher; }

  // ---- host calls (each returns a result code) ----
  virtual AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size);

  // Parameters. Unknown identifiers give AAX_ERROR_INVALID_PARAMETER_ID, null
  // outputs AAX_ERROR_NULL_OBJECT.
  virtual AAX_Result GetNumberOfParameters(int32_t* count);
  virtual AAX_Result GetMasterBypassParameter(AAX_IString* identifier);
  virtual AAX_Result GetParameterIndex(AAX_CParamID identifier, int32_t* index);
  virtual AAX_Result GetParameterIDFromIndex(int32_t index, AAX_IString* identifier);
  virtual AAX_Result GetParameterIsAutomatable(AAX_CParamID identifier, bool* automatable);
  virtual AAX_Result GetParameterNumberOfSteps(AAX_CParamID identifier, int32_t* steps);
  virtual AAX_Result GetParameterType(AAX_CParamID identifier, AAX_EParameterType* type);
  virtual AAX_Result GetParameterName(AAX_CParamID identifier, AAX_IString* name);
  // The name cut to `length` characters (no cut for a negative length).
  virtual AAX_Result GetParameterNameOfLength(AAX_CParamID identifier, AAX_IString* name, int32_t length);
  virtual AAX_Result GetParameterDefaultNormalizedValue(AAX_CParamID identifier, double* value);
  // The current value's text through the display delegate; a negative
  // maximum means no limit.
  virtual AAX_Result GetParameterValueString(AAX_CParamID identifier, AAX_IString* text, int32_t maxLength);
  virtual AAX_Result GetParameterStringFromValue(AAX_CParamID identifier, double value, AAX_IString* text,
                                                 int32_t maxLength);
  virtual AAX_Result GetParameterValueFromString(AAX_CParamID identifier, double* value, const AAX_IString& text);
  virtual AAX_Result GetParameterNormalizedValue(AAX_CParamID identifier, double* value);
  // Sets the parameter object (a request to the host for an automatable one).
  virtual AAX_Result SetParameterNormalizedValue(AAX_CParamID identifier, double value);
  virtual AAX_Result SetParameterNormalizedRelative(AAX_CParamID identifier, double change);
  // The host applies a value: the parameter object takes it and its packet is
  // posted with the next GenerateCoefficients.
  virtual AAX_Result UpdateParameterNormalizedValue(AAX_CParamID identifier, double value, AAX_EUpdateSource source);
  virtual AAX_Result TouchParameter(AAX_CParamID identifier);
  virtual AAX_Result ReleaseParameter(AAX_CParamID identifier);

  // The host prepares a field of an algorithm context (a private-data block,
  // for instance). The base zero-fills the block.
  virtual AAX_Result ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size);
  // Posts changed parameter packets to the algorithm; the host calls it
  // before it runs the algorithm.
  virtual AAX_Result GenerateCoefficients();

  // Chunks: the base keeps one, 'elck', at index 0. Unknown ids give
  // AAX_ERROR_INVALID_CHUNK_ID, bad indices AAX_ERROR_INVALID_CHUNK_INDEX with
  // id 0. GetChunk gives AAX_ERROR_INCORRECT_CHUNK_SIZE when the record's
  // preset fSize leaves too little room, SetChunk when the data is damaged (and
  // then changes nothing).
  virtual AAX_Result GetNumberOfChunks(int32_t* count);
  virtual AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id);
  virtual AAX_Result GetChunkSize(AAX_CTypeID id, uint32_t* size);
  virtual AAX_Result GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk);
  virtual AAX_Result SetChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk);
  // Whether the chunk equals the active state ('elck' only; others are never equal).
  virtual AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual);

 protected:
  // Called by Initialize once the controller is connected: the plug-in
  // registers its parameters and packets here.
  virtual AAX_Result EffectInit() { return AAX_SUCCESS; }

  AAX_CParameterManager mParameterManager;
  AAX_CPacketDispatcher mPacketDispatcher;

 private:
  // The 'elck' data: parameter count, then per parameter its identifier's
  // length and bytes and its normalized value (native byte order).
  std::string ControlState() const;

  AAX_IController* HostController = nullptr;
};
