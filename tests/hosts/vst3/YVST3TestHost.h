#pragma once
// YVST3TestHost: a small VST 3 host for tests. It loads a bundle
// (Name.vst3/Contents/x86_64-linux/*.so), lists the factory's classes, creates
// a component with its controller (one object or two), answers the host
// interfaces plug-ins ask for, and drives set-up, processing and state the
// way hosts do. Everything runs on the calling thread; no display is needed.
//
// The host objects (stream, parameter changes, event lists, messages) are
// reference counted like the plug-in's own objects: they start with one
// reference held by their creator and go when the last one is released.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "hosts/vst3/YVST3Interface.h"

// One counted reference to an interface, released on destruction.
template <class T>
class YVST3Ptr {
 public:
  using Element = T;
  YVST3Ptr() = default;
  // Takes over a reference the caller already holds.
  explicit YVST3Ptr(T* adopted) : pointer(adopted) {}
  YVST3Ptr(const YVST3Ptr& other) : pointer(other.pointer) {
    if (pointer) pointer->addRef();
  }
  YVST3Ptr(YVST3Ptr&& other) noexcept : pointer(std::exchange(other.pointer, nullptr)) {}
  YVST3Ptr& operator=(YVST3Ptr other) noexcept {
    std::swap(pointer, other.pointer);
    return *this;
  }
  ~YVST3Ptr() { Reset(); }

  // Asks object for T; empty when it has no such face.
  template <class From>
  static YVST3Ptr Query(From* object) {
    void* face = nullptr;
    if (!object || object->queryInterface(T::iid.Data(), &face) != YVST3::kResultOk) return YVST3Ptr();
    return YVST3Ptr(static_cast<T*>(face));
  }

  void Reset() {
    if (pointer) std::exchange(pointer, nullptr)->release();
  }
  T* Get() const { return pointer; }
  T* operator->() const { return pointer; }
  explicit operator bool() const { return pointer != nullptr; }

 private:
  T* pointer = nullptr;
};

// The common body of queryInterface for an object with one face: FUnknown
// and Face give the object itself with one more reference.
template <class Face, class Object>
YVST3::tresult YVST3QueryOne(Object* self, const YVST3::TUID iid, void** object) {
  if (!object) return YVST3::kInvalidArgument;
  if (Face::iid.Matches(iid) || YVST3::FUnknown::iid.Matches(iid)) {
    self->addRef();
    *object = static_cast<Face*>(self);
    return YVST3::kResultOk;
  }
  *object = nullptr;
  return YVST3::kNoInterface;
}

// The reference count shared by the host objects below.
class YVST3RefCount {
 public:
  uint32_t Add() { return count.fetch_add(1) + 1; }
  uint32_t Remove() { return count.fetch_sub(1) - 1; }
  uint32_t Value() const { return count.load(); }

 private:
  std::atomic<uint32_t> count{1};
};

// A growable byte stream in memory, as hosts pass for state.
class YVST3MemoryStream final : public YVST3::IBStream {
 public:
  YVST3MemoryStream() = default;
  explicit YVST3MemoryStream(std::vector<uint8_t> bytes) : data(std::move(bytes)) {}

  YVST3::tresult queryInterface(const YVST3::TUID iid, void** object) override;
  uint32_t addRef() override { return count.Add(); }
  uint32_t release() override {
    const uint32_t left = count.Remove();
    if (left == 0) delete this;
    return left;
  }
  YVST3::tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) override;
  YVST3::tresult write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) override;
  YVST3::tresult seek(int64_t position, int32_t mode, int64_t* result) override;
  YVST3::tresult tell(int64_t* position) override;

  const std::vector<uint8_t>& Bytes() const { return data; }
  int64_t Position() const { return position; }
  uint32_t References() const { return count.Value(); }

 private:
  ~YVST3MemoryStream() = default;
  YVST3RefCount count;
  std::vector<uint8_t> data;
  int64_t position = 0;
};

// A host stream that makes its bytes (zeros) as they are read, so a state of
// hundreds of MiB, or one that never ends, costs nothing to hand over; it
// counts what was read. A reader that goes on past `stop` bytes gets an
// error there, so one that reads without bound is found without filling the
// machine. Lives on the stack: references are not counted.
class YVST3GeneratedStream final : public YVST3::IBStream {
 public:
  static constexpr int64_t Endless = -1;
  YVST3GeneratedStream(int64_t length, int64_t stop) : Length(length), Stop(stop) {}

  YVST3::tresult queryInterface(const YVST3::TUID iid, void** object) override {
    return YVST3QueryOne<YVST3::IBStream>(this, iid, object);
  }
  uint32_t addRef() override { return 1; }
  uint32_t release() override { return 1; }
  YVST3::tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) override {
    if (numBytesRead) *numBytesRead = 0;
    if (Handed >= Stop) return YVST3::kInternalError;
    const int64_t left = Length == Endless ? numBytes : std::max<int64_t>(0, Length - Handed);
    const int32_t n = int32_t(std::min<int64_t>(left, std::max(numBytes, 0)));
    if (n > 0) std::memset(buffer, 0, size_t(n));
    Handed += n;
    if (numBytesRead) *numBytesRead = n;
    return YVST3::kResultOk;
  }
  YVST3::tresult write(void*, int32_t, int32_t*) override { return YVST3::kNotImplemented; }
  YVST3::tresult seek(int64_t, int32_t, int64_t*) override { return YVST3::kNotImplemented; }
  YVST3::tresult tell(int64_t* position) override {
    if (position) *position = Handed;
    return YVST3::kResultOk;
  }

  int64_t Handed = 0;

 private:
  const int64_t Length;
  const int64_t Stop;
};

// Named integers, floats, UTF-16 texts and binary blocks.
class YVST3AttributeList final : public YVST3::IAttributeList {
 public:
  YVST3::tresult queryInterface(const YVST3::TUID iid, void** object) override;
  uint32_t addRef() override { return count.Add(); }
  uint32_t release() override {
    const uint32_t left = count.Remove();
    if (left == 0) delete this;
    return left;
  }
  YVST3::tresult setInt(YVST3::AttrID id, int64_t value) override;
  YVST3::tresult getInt(YVST3::AttrID id, int64_t& value) override;
  YVST3::tresult setFloat(YVST3::AttrID id, double value) override;
  YVST3::tresult getFloat(YVST3::AttrID id, double& value) override;
  YVST3::tresult setString(YVST3::AttrID id, const YVST3::TChar* string) override;
  YVST3::tresult getString(YVST3::AttrID id, YVST3::TChar* string, uint32_t sizeInBytes) override;
  YVST3::tresult setBinary(YVST3::AttrID id, const void* data, uint32_t sizeInBytes) override;
  YVST3::tresult getBinary(YVST3::AttrID id, const void*& data, uint32_t& sizeInBytes) override;

 private:
  ~YVST3AttributeList() = default;
  using Value = std::variant<int64_t, double, std::u16string, std::vector<uint8_t>>;
  YVST3RefCount count;
  std::map<std::string, Value> values;
};

class YVST3Message final : public YVST3::IMessage {
 public:
  YVST3Message();
  YVST3::tresult queryInterface(const YVST3::TUID iid, void** object) override;
  uint32_t addRef() override { return count.Add(); }
  uint32_t release() override {
    const uint32_t left = count.Remove();
    if (left == 0) delete this;
    return left;
  }
  YVST3::FIDString getMessageID() override { return hasId ? id.c_str() : nullptr; }
  void setMessageID(YVST3::FIDString newId) override;
  YVST3::IAttributeList* getAttributes() override { return attributes.Get(); }

 private:
  ~YVST3Message() = default;
  YVST3RefCount count;
  std::string id;
  bool hasId = false;
  YVST3Ptr<YVST3AttributeList> attributes;
};

// The host context handed to initialize: the host's name, and messages and
// attribute lists made on request. Like the component handler it belongs to
// the test host and lives as long as it: reference counts are kept only to be
// reported, because plug-ins are known to keep a reference to the host context
// past their own end, and that must not fail the host's tests.
class YVST3HostApplication final : public YVST3::IHostApplication {
 public:
  explicit YVST3HostApplication(std::u16string name) : name(std::move(name)) {}
  YVST3::tresult queryInterface(const YVST3::TUID iid, void** object) override;
  uint32_t addRef() override { return count.Add(); }
  uint32_t release() override { return count.Remove(); }
  YVST3::tresult getName(YVST3::String128 text) override;
  YVST3::tresult createInstance(YVST3::TUID cid, YVST3::TUID iid, void** object) override;

  int32_t MessagesCreated() const { return messagesCreated.load(); }
  uint32_t References() const { return count.Value(); }

 private:
  YVST3RefCount count;
  std::u16string name;
  std::atomic<int32_t> messagesCreated{0};
};

// Records what a controller tells its host, in order. Plug-ins may call it
// from any thread. Owned by the test host (see YVST3HostApplication).
class YVST3TestContextMenu;

// The handler also makes context menus (IComponentHandler3, recording menus
// of YVST3TestHostEditor.h) unless OffersMenus is off.
class YVST3ComponentHandler final : public YVST3::IComponentHandler,
                                    public YVST3::IComponentHandler2,
                                    public YVST3::IComponentHandler3 {
 public:
  YVST3ComponentHandler() = default;
  ~YVST3ComponentHandler();
  YVST3ComponentHandler(const YVST3ComponentHandler&) = delete;
  YVST3ComponentHandler& operator=(const YVST3ComponentHandler&) = delete;

  enum class Kind { BeginEdit, PerformEdit, EndEdit, Restart, SetDirty, RequestOpenEditor, StartGroup, FinishGroup };
  struct Call {
    Kind kind;
    YVST3::ParamID id;
    double value;
    int32_t flags;                // restart flags, or the dirty state
    std::thread::id thread = {};  // the calling thread, set when recorded
  };

  YVST3::tresult queryInterface(const YVST3::TUID iid, void** object) override;
  uint32_t addRef() override { return count.Add(); }
  uint32_t release() override { return count.Remove(); }
  YVST3::tresult beginEdit(YVST3::ParamID id) override { return Record({Kind::BeginEdit, id, 0.0, 0}); }
  YVST3::tresult performEdit(YVST3::ParamID id, YVST3::ParamValue value) override {
    return Record({Kind::PerformEdit, id, value, 0});
  }
  YVST3::tresult endEdit(YVST3::ParamID id) override { return Record({Kind::EndEdit, id, 0.0, 0}); }
  YVST3::tresult restartComponent(int32_t flags) override;
  YVST3::tresult setDirty(YVST3::TBool state) override { return Record({Kind::SetDirty, 0, 0.0, state}); }
  YVST3::tresult requestOpenEditor(YVST3::FIDString) override { return Record({Kind::RequestOpenEditor, 0, 0.0, 0}); }
  YVST3::tresult startGroupEdit() override { return Record({Kind::StartGroup, 0, 0.0, 0}); }
  YVST3::tresult finishGroupEdit() override { return Record({Kind::FinishGroup, 0, 0.0, 0}); }

  YVST3::IContextMenu* createContextMenu(YVST3::IPlugView* view, const YVST3::ParamID* id) override;

  std::vector<Call> Calls() const;
  void Clear();
  uint32_t References() const { return count.Value(); }

  // Whether queryInterface answers IComponentHandler3, and whether
  // createContextMenu makes a menu.
  bool OffersMenus = true;
  bool MakesMenus = true;
  // The menus made (one reference each) and what each was asked for (-1:
  // no parameter).
  std::vector<YVST3TestContextMenu*> Menus;
  std::vector<std::pair<YVST3::IPlugView*, int64_t>> MenuRequests;
  // Called with the flags of every restartComponent after it was recorded,
  // on the plug-in's calling thread (a host's answer to the restart).
  std::function<void(int32_t flags)> OnRestart;

 private:
  YVST3::tresult Record(const Call& call);
  YVST3RefCount count;
  mutable std::mutex lock;
  std::vector<Call> calls;
};

// One parameter's points within a block, kept in rising sample offsets; a
// second point at the same offset replaces the first.
class YVST3ParamValueQueue final : public YVST3::IParamValueQueue {
 public:
  explicit YVST3ParamValueQueue(YVST3::ParamID id) : id(id) {}
  YVST3::tresult queryInterface(const YVST3::TUID iid, void** object) override;
  uint32_t addRef() override { return count.Add(); }
  uint32_t release() override {
    const uint32_t left = count.Remove();
    if (left == 0) delete this;
    return left;
  }
  YVST3::ParamID getParameterId() override { return id; }
  int32_t getPointCount() override { return int32_t(points.size()); }
  YVST3::tresult getPoint(int32_t index, int32_t& sampleOffset, YVST3::ParamValue& value) override;
  YVST3::tresult addPoint(int32_t sampleOffset, YVST3::ParamValue value, int32_t& index) override;

 private:
  ~YVST3ParamValueQueue() = default;
  YVST3RefCount count;
  YVST3::ParamID id;
  std::vector<std::pair<int32_t, double>> points;
};

class YVST3ParameterChanges final : public YVST3::IParameterChanges {
 public:
  YVST3::tresult queryInterface(const YVST3::TUID iid, void** object) override;
  uint32_t addRef() override { return count.Add(); }
  uint32_t release() override {
    const uint32_t left = count.Remove();
    if (left == 0) delete this;
    return left;
  }
  int32_t getParameterCount() override { return int32_t(queues.size()); }
  YVST3::IParamValueQueue* getParameterData(int32_t index) override;
  YVST3::IParamValueQueue* addParameterData(const YVST3::ParamID& id, int32_t& index) override;

  // Host side: one point for id (its queue made on first use).
  void AddPoint(YVST3::ParamID id, int32_t sampleOffset, double value);
  void Clear() { queues.clear(); }

 private:
  ~YVST3ParameterChanges() = default;
  YVST3RefCount count;
  std::vector<YVST3Ptr<YVST3ParamValueQueue>> queues;
};

// Events of one block. The bytes of a data event added by the plug-in are
// copied, so they stay valid after the plug-in's call returns.
class YVST3EventList final : public YVST3::IEventList {
 public:
  YVST3::tresult queryInterface(const YVST3::TUID iid, void** object) override;
  uint32_t addRef() override { return count.Add(); }
  uint32_t release() override {
    const uint32_t left = count.Remove();
    if (left == 0) delete this;
    return left;
  }
  int32_t getEventCount() override { return int32_t(events.size()); }
  YVST3::tresult getEvent(int32_t index, YVST3::Event& e) override;
  YVST3::tresult addEvent(YVST3::Event& e) override;

  const std::vector<YVST3::Event>& Events() const { return events; }
  void Clear();

 private:
  ~YVST3EventList() = default;
  YVST3RefCount count;
  std::vector<YVST3::Event> events;
  std::deque<std::vector<uint8_t>> dataBytes;
};

// Host objects are made with this: one reference, held by the result.
template <class T, class... Args>
YVST3Ptr<T> MakeVST3Object(Args&&... args) {
  return YVST3Ptr<T>(new T(std::forward<Args>(args)...));
}

// A transport context for one block: sample position, tempo, playing state
// and time signature marked valid; musical position derived from them.
YVST3::ProcessContext MakeVST3Transport(double sampleRate, int64_t samplePosition, double tempo, bool playing,
                                        int32_t numerator = 4, int32_t denominator = 4);

struct YVST3FactoryInfo {
  std::string vendor, url, email;
  int32_t flags = 0;
};

struct YVST3ClassInfo {
  YVST3Uid cid;
  int32_t cardinality = 0;
  std::string category, name;
  bool hasInfo2 = false;  // the fields below were reported
  uint32_t classFlags = 0;
  std::string subCategories, vendor, version, sdkVersion;
};

// The loaded library of one bundle: ModuleEntry on load; the factory's
// reference released, ModuleExit called and the library closed when the last
// owner (host or plug-in instance) lets go.
class YVST3Module {
 public:
  ~YVST3Module();
  // Null with the reason in error when the bundle cannot be loaded.
  static std::shared_ptr<YVST3Module> Load(const std::string& bundlePath, std::string& error);
  // The library inside a bundle: Contents/x86_64-linux/<bundle name>.so, else
  // the only .so there; empty when there is none.
  static std::string FindLibrary(const std::string& bundlePath);

  YVST3::IPluginFactory* Factory() const { return factory.Get(); }
  const std::string& LibraryPath() const { return libraryPath; }

 private:
  YVST3Module() = default;
  void* handle = nullptr;
  bool entered = false;
  std::string libraryPath;
  YVST3Ptr<YVST3::IPluginFactory> factory;
};

// Host objects handed to one process call. A null parameter-change list or
// event list is replaced by an empty one of the host's, as hosts always pass
// them, unless passNulls asks for the nulls themselves.
struct YVST3ProcessOptions {
  bool passNulls = false;
  // No audio buses at all (numInputs and numOutputs 0, null buffers), as
  // hosts pass when they only flush parameter changes.
  bool withoutAudio = false;
  YVST3::IParameterChanges* inputChanges = nullptr;
  YVST3::IParameterChanges* outputChanges = nullptr;
  YVST3::IEventList* inputEvents = nullptr;
  YVST3::IEventList* outputEvents = nullptr;
  YVST3::ProcessContext* context = nullptr;
};

class YVST3TestHost;

// One created plug-in: its component, audio processor and controller, with
// the audio buffers the host passes. Destruction switches processing and
// activation off, disconnects, terminates and releases, in the hosts' order.
class YVST3TestPlugin {
 public:
  ~YVST3TestPlugin();
  YVST3TestPlugin(const YVST3TestPlugin&) = delete;
  YVST3TestPlugin& operator=(const YVST3TestPlugin&) = delete;

  YVST3::IComponent* Component() const { return component.Get(); }
  YVST3::IAudioProcessor* Processor() const { return processor.Get(); }
  YVST3::IEditController* Controller() const { return controller.Get(); }
  // True when the controller is an object of its own class.
  bool SeparateController() const { return separateController; }
  // True when component and controller were joined through IConnectionPoint.
  bool Connected() const { return connected; }

  int32_t BusCount(YVST3::MediaType type, YVST3::BusDirection direction) const;
  bool GetBusInfo(YVST3::MediaType type, YVST3::BusDirection direction, int32_t index, YVST3::BusInfo& info) const;
  YVST3::tresult SetBusArrangements(std::vector<YVST3::SpeakerArrangement> inputs,
                                    std::vector<YVST3::SpeakerArrangement> outputs);
  // Also sizes the audio buffers for the buses' current channel counts.
  YVST3::tresult SetupProcessing(double sampleRate, int32_t maxSamplesPerBlock, int32_t processMode = YVST3::kRealtime,
                                 int32_t sampleSize = YVST3::kSample32);
  YVST3::tresult SetActive(bool state);
  YVST3::tresult SetProcessing(bool state);

  // The 32-bit channel buffers of the audio buses (null for a missing one).
  int32_t InputChannels(int32_t bus) const;
  int32_t OutputChannels(int32_t bus) const;
  float* Input(int32_t bus, int32_t channel);
  float* Output(int32_t bus, int32_t channel);
  // One block over the buffers above; more samples than set up is refused
  // (kInvalidArgument) without calling the plug-in.
  YVST3::tresult Process(int32_t numSamples, const YVST3ProcessOptions& options = {});

  // Component state through a memory stream; SetState also hands the same
  // bytes to a separate controller's setComponentState, as hosts do.
  YVST3::tresult GetState(std::vector<uint8_t>& bytes);
  YVST3::tresult SetState(const std::vector<uint8_t>& bytes);
  YVST3::tresult GetControllerState(std::vector<uint8_t>& bytes);
  YVST3::tresult SetControllerState(const std::vector<uint8_t>& bytes);

  int32_t ParameterCount() const { return controller ? controller->getParameterCount() : 0; }
  std::vector<YVST3::ParameterInfo> Parameters() const;

 private:
  friend class YVST3TestHost;
  YVST3TestPlugin() = default;
  void PrepareBuffers();

  struct BusBuffers {
    std::vector<std::vector<float>> channels;
    std::vector<float*> pointers;
  };

  std::shared_ptr<YVST3Module> module;
  YVST3Ptr<YVST3::IComponent> component;
  YVST3Ptr<YVST3::IAudioProcessor> processor;
  YVST3Ptr<YVST3::IEditController> controller;
  YVST3Ptr<YVST3::IConnectionPoint> componentPoint, controllerPoint;
  bool separateController = false;
  bool connected = false;
  bool componentInitialized = false;
  bool controllerInitialized = false;
  bool active = false;
  bool processing = false;
  YVST3::ProcessSetup setup{YVST3::kRealtime, YVST3::kSample32, 0, 44100.0};
  std::vector<BusBuffers> inputs, outputs;
  YVST3Ptr<YVST3ParameterChanges> emptyInputChanges, scratchOutputChanges;
  YVST3Ptr<YVST3EventList> emptyInputEvents, scratchOutputEvents;
};

class YVST3TestHost {
 public:
  static constexpr const char16_t* DefaultName = u"Tarnwick Test Host";
  explicit YVST3TestHost(std::u16string name = DefaultName);
  ~YVST3TestHost();

  // Loads the bundle and reads the factory; false with LastError() set.
  bool LoadBundle(const std::string& bundlePath);
  // Drops the host's hold on the library (instances keep it until they go).
  void Unload();
  const std::string& LastError() const { return lastError; }

  YVST3::IPluginFactory* Factory() const { return module ? module->Factory() : nullptr; }
  const YVST3FactoryInfo& FactoryInfo() const { return factoryInfo; }
  const std::vector<YVST3ClassInfo>& Classes() const { return classes; }
  // The first class of the category; null when there is none.
  const YVST3ClassInfo* FindClass(const std::string& category) const;

  // Creates and initialises the component and its controller; null with
  // LastError() set on failure (nothing is left allocated).
  std::unique_ptr<YVST3TestPlugin> CreatePlugin(const YVST3Uid& cid);

  YVST3HostApplication* Application() const { return application.get(); }
  YVST3ComponentHandler* Handler() const { return handler.get(); }

 private:
  std::unique_ptr<YVST3HostApplication> application;
  std::unique_ptr<YVST3ComponentHandler> handler;
  std::shared_ptr<YVST3Module> module;
  YVST3FactoryInfo factoryInfo;
  std::vector<YVST3ClassInfo> classes;
  std::string lastError;
};

// The host's own copy of the plug-in's parameter values, kept as hosts keep
// it: a value the host sets is its copy at once and waits in a queue, one
// entry a parameter, until the host hands the queue to the controller
// (setParamNormalized in parameter order, as a host's timer does); a restart
// with kParamValuesChanged makes the host read every value from the
// controller again, whatever still waits in the queue. Hooks the handler's
// restarts for its lifetime.
class YVST3HostValueCopy {
 public:
  YVST3HostValueCopy(YVST3::IEditController& controller, YVST3ComponentHandler& handler,
                     std::vector<YVST3::ParamID> ids);
  ~YVST3HostValueCopy();
  YVST3HostValueCopy(const YVST3HostValueCopy&) = delete;
  YVST3HostValueCopy& operator=(const YVST3HostValueCopy&) = delete;

  void Set(YVST3::ParamID id, double value);
  // Hands every waiting value to the controller; false when it refused one.
  bool Hand();
  // Reads every value from the controller, as a host does on kParamValuesChanged.
  void ReadAll();
  const std::vector<YVST3::ParamID>& Ids() const { return ids; }
  // The host's copy, in the order of Ids().
  std::vector<double> Values() const;
  // What the controller answers now, in the order of Ids().
  std::vector<double> ControllerValues() const;
  // How often a restart made the host read the values again.
  int32_t Rereads() const { return rereads; }

 private:
  YVST3::IEditController& controller;
  YVST3ComponentHandler& handler;
  std::vector<YVST3::ParamID> ids;
  std::map<YVST3::ParamID, double> copy;
  std::map<YVST3::ParamID, double> waiting;
  int32_t rereads = 0;
};

// UTF-8 of a zero-terminated UTF-16 text of at most maxLength units.
std::string VST3TextToUtf8(const char16_t* text, int32_t maxLength = 128);
