#include "YVST3TestHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/YPlatformUtf8.h"

using namespace YVST3;

namespace {

// Copies a zero-terminated 8-bit field of at most size bytes.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

std::string VST3TextToUtf8(const char16_t* text, int32_t maxLength) {
  if (!text) return std::string();
  int32_t length = 0;
  while (length < maxLength && text[length]) ++length;
  return PlatformToUtf8(text, length);
}

// ---------------------------------------------------------------------------
// Memory stream

tresult YVST3MemoryStream::queryInterface(const TUID iid, void** object) {
  return YVST3QueryOne<IBStream>(this, iid, object);
}

tresult YVST3MemoryStream::read(void* buffer, int32_t numBytes, int32_t* numBytesRead) {
  if (numBytesRead) *numBytesRead = 0;
  if (numBytes < 0 || (numBytes > 0 && !buffer)) return kInvalidArgument;
  const int64_t available = std::max<int64_t>(0, int64_t(data.size()) - position);
  const int32_t n = int32_t(std::min<int64_t>(available, numBytes));
  if (n > 0) std::memcpy(buffer, data.data() + position, size_t(n));
  position += n;
  if (numBytesRead) *numBytesRead = n;
  return kResultOk;
}

tresult YVST3MemoryStream::write(void* buffer, int32_t numBytes, int32_t* numBytesWritten) {
  if (numBytesWritten) *numBytesWritten = 0;
  if (numBytes < 0 || (numBytes > 0 && !buffer)) return kInvalidArgument;
  const size_t end = size_t(position) + size_t(numBytes);
  if (end > data.size()) data.resize(end);
  if (numBytes > 0) std::memcpy(data.data() + position, buffer, size_t(numBytes));
  position += numBytes;
  if (numBytesWritten) *numBytesWritten = numBytes;
  return kResultOk;
}

tresult YVST3MemoryStream::seek(int64_t offset, int32_t mode, int64_t* result) {
  int64_t base;
  switch (mode) {
    case kIBSeekSet:
      base = 0;
      break;
    case kIBSeekCur:
      base = position;
      break;
    case kIBSeekEnd:
      base = int64_t(data.size());
      break;
    default:
      return kInvalidArgument;
  }
  // Overflow-free: base and the stream size stay far below the int64 range.
  if (offset < -base || offset > (int64_t(1) << 40)) return kInvalidArgument;
  position = base + offset;
  if (result) *result = position;
  return kResultOk;
}

tresult YVST3MemoryStream::tell(int64_t* where) {
  if (!where) return kInvalidArgument;
  *where = position;
  return kResultOk;
}

// ---------------------------------------------------------------------------
// Attribute list and message

tresult YVST3AttributeList::queryInterface(const TUID iid, void** object) {
  return YVST3QueryOne<IAttributeList>(this, iid, object);
}

tresult YVST3AttributeList::setInt(AttrID id, int64_t value) {
  if (!id) return kInvalidArgument;
  values[id] = value;
  return kResultOk;
}

tresult YVST3AttributeList::getInt(AttrID id, int64_t& value) {
  auto found = id ? values.find(id) : values.end();
  if (found == values.end() || !std::holds_alternative<int64_t>(found->second)) return kResultFalse;
  value = std::get<int64_t>(found->second);
  return kResultOk;
}

tresult YVST3AttributeList::setFloat(AttrID id, double value) {
  if (!id) return kInvalidArgument;
  values[id] = value;
  return kResultOk;
}

tresult YVST3AttributeList::getFloat(AttrID id, double& value) {
  auto found = id ? values.find(id) : values.end();
  if (found == values.end() || !std::holds_alternative<double>(found->second)) return kResultFalse;
  value = std::get<double>(found->second);
  return kResultOk;
}

tresult YVST3AttributeList::setString(AttrID id, const TChar* string) {
  if (!id || !string) return kInvalidArgument;
  values[id] = std::u16string(string);
  return kResultOk;
}

tresult YVST3AttributeList::getString(AttrID id, TChar* string, uint32_t sizeInBytes) {
  auto found = id ? values.find(id) : values.end();
  if (found == values.end() || !std::holds_alternative<std::u16string>(found->second)) return kResultFalse;
  const uint32_t room = sizeInBytes / sizeof(TChar);
  if (!string || room == 0) return kInvalidArgument;
  const std::u16string& text = std::get<std::u16string>(found->second);
  const size_t n = std::min<size_t>(text.size(), room - 1);
  std::copy_n(text.data(), n, string);
  string[n] = 0;
  return kResultOk;
}

tresult YVST3AttributeList::setBinary(AttrID id, const void* data, uint32_t sizeInBytes) {
  if (!id || (!data && sizeInBytes)) return kInvalidArgument;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  values[id] = std::vector<uint8_t>(bytes, bytes + sizeInBytes);
  return kResultOk;
}

tresult YVST3AttributeList::getBinary(AttrID id, const void*& data, uint32_t& sizeInBytes) {
  auto found = id ? values.find(id) : values.end();
  if (found == values.end() || !std::holds_alternative<std::vector<uint8_t>>(found->second)) return kResultFalse;
  const std::vector<uint8_t>& bytes = std::get<std::vector<uint8_t>>(found->second);
  data = bytes.data();
  sizeInBytes = uint32_t(bytes.size());
  return kResultOk;
}

YVST3Message::YVST3Message() : attributes(MakeVST3Object<YVST3AttributeList>()) {}

tresult YVST3Message::queryInterface(const TUID iid, void** object) {
  return YVST3QueryOne<IMessage>(this, iid, object);
}

void YVST3Message::setMessageID(FIDString newId) {
  hasId = newId != nullptr;
  id = newId ? newId : "";
}

// ---------------------------------------------------------------------------
// Host application and component handler

tresult YVST3HostApplication::queryInterface(const TUID iid, void** object) {
  return YVST3QueryOne<IHostApplication>(this, iid, object);
}

tresult YVST3HostApplication::getName(String128 text) {
  if (!text) return kInvalidArgument;
  const size_t n = std::min<size_t>(name.size(), 127);
  std::copy_n(name.data(), n, text);
  text[n] = 0;
  return kResultOk;
}

tresult YVST3HostApplication::createInstance(TUID cid, TUID iid, void** object) {
  if (!object) return kInvalidArgument;
  *object = nullptr;
  FUnknown* made = nullptr;
  if (IMessage::iid.Matches(cid)) {
    made = static_cast<IMessage*>(new YVST3Message());
    messagesCreated.fetch_add(1);
  } else if (IAttributeList::iid.Matches(cid)) {
    made = static_cast<IAttributeList*>(new YVST3AttributeList());
  } else {
    return kNoInterface;
  }
  // The caller gets the face it asked for; our own creation reference goes.
  const tresult result = made->queryInterface(iid, object);
  made->release();
  return result;
}

tresult YVST3ComponentHandler::queryInterface(const TUID iid, void** object) {
  if (!object) return kInvalidArgument;
  if (IComponentHandler::iid.Matches(iid) || FUnknown::iid.Matches(iid)) {
    *object = static_cast<IComponentHandler*>(this);
  } else if (IComponentHandler2::iid.Matches(iid)) {
    *object = static_cast<IComponentHandler2*>(this);
  } else if (OffersMenus && IComponentHandler3::iid.Matches(iid)) {
    *object = static_cast<IComponentHandler3*>(this);
  } else {
    *object = nullptr;
    return kNoInterface;
  }
  addRef();
  return kResultOk;
}

tresult YVST3ComponentHandler::Record(const Call& call) {
  std::lock_guard<std::mutex> guard(lock);
  calls.push_back(call);
  calls.back().thread = std::this_thread::get_id();
  return kResultOk;
}

tresult YVST3ComponentHandler::restartComponent(int32_t flags) {
  const tresult result = Record({Kind::Restart, 0, 0.0, flags});
  if (OnRestart) OnRestart(flags);
  return result;
}

std::vector<YVST3ComponentHandler::Call> YVST3ComponentHandler::Calls() const {
  std::lock_guard<std::mutex> guard(lock);
  return calls;
}

void YVST3ComponentHandler::Clear() {
  std::lock_guard<std::mutex> guard(lock);
  calls.clear();
}

// ---------------------------------------------------------------------------
// Parameter changes and events

tresult YVST3ParamValueQueue::queryInterface(const TUID iid, void** object) {
  return YVST3QueryOne<IParamValueQueue>(this, iid, object);
}

tresult YVST3ParamValueQueue::getPoint(int32_t index, int32_t& sampleOffset, ParamValue& value) {
  if (index < 0 || index >= int32_t(points.size())) return kInvalidArgument;
  sampleOffset = points[size_t(index)].first;
  value = points[size_t(index)].second;
  return kResultOk;
}

tresult YVST3ParamValueQueue::addPoint(int32_t sampleOffset, ParamValue value, int32_t& index) {
  auto at =
      std::lower_bound(points.begin(), points.end(), sampleOffset,
                       [](const std::pair<int32_t, double>& point, int32_t offset) { return point.first < offset; });
  if (at != points.end() && at->first == sampleOffset)
    at->second = value;
  else
    at = points.insert(at, {sampleOffset, value});
  index = int32_t(at - points.begin());
  return kResultOk;
}

tresult YVST3ParameterChanges::queryInterface(const TUID iid, void** object) {
  return YVST3QueryOne<IParameterChanges>(this, iid, object);
}

IParamValueQueue* YVST3ParameterChanges::getParameterData(int32_t index) {
  if (index < 0 || index >= int32_t(queues.size())) return nullptr;
  return queues[size_t(index)].Get();
}

IParamValueQueue* YVST3ParameterChanges::addParameterData(const ParamID& id, int32_t& index) {
  for (size_t i = 0; i < queues.size(); ++i)
    if (queues[i]->getParameterId() == id) {
      index = int32_t(i);
      return queues[i].Get();
    }
  queues.push_back(MakeVST3Object<YVST3ParamValueQueue>(id));
  index = int32_t(queues.size() - 1);
  return queues.back().Get();
}

void YVST3ParameterChanges::AddPoint(ParamID id, int32_t sampleOffset, double value) {
  int32_t index = 0;
  addParameterData(id, index)->addPoint(sampleOffset, value, index);
}

tresult YVST3EventList::queryInterface(const TUID iid, void** object) {
  return YVST3QueryOne<IEventList>(this, iid, object);
}

tresult YVST3EventList::getEvent(int32_t index, Event& e) {
  if (index < 0 || index >= int32_t(events.size())) return kInvalidArgument;
  e = events[size_t(index)];
  return kResultOk;
}

tresult YVST3EventList::addEvent(Event& e) {
  Event copy = e;
  if (copy.type == Event::kDataEvent) {
    const uint8_t* bytes = copy.data.bytes;
    if (!bytes && copy.data.size) return kInvalidArgument;
    dataBytes.emplace_back(bytes, bytes + copy.data.size);
    copy.data.bytes = dataBytes.back().data();
  }
  events.push_back(copy);
  return kResultOk;
}

void YVST3EventList::Clear() {
  events.clear();
  dataBytes.clear();
}

ProcessContext MakeVST3Transport(double sampleRate, int64_t samplePosition, double tempo, bool playing,
                                 int32_t numerator, int32_t denominator) {
  ProcessContext context{};
  context.state = ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
                  ProcessContext::kProjectTimeMusicValid | ProcessContext::kBarPositionValid |
                  (playing ? ProcessContext::kPlaying : 0u);
  context.sampleRate = sampleRate;
  context.projectTimeSamples = samplePosition;
  context.continousTimeSamples = samplePosition;
  context.tempo = tempo;
  context.projectTimeMusic = double(samplePosition) / sampleRate * tempo / 60.0;
  const double barLength = 4.0 * numerator / denominator;
  context.barPositionMusic = barLength * double(int64_t(context.projectTimeMusic / barLength));
  context.timeSigNumerator = numerator;
  context.timeSigDenominator = denominator;
  return context;
}

// ---------------------------------------------------------------------------
// Module

std::string YVST3Module::FindLibrary(const std::string& bundlePath) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path bundle(bundlePath);
  const fs::path folder = bundle / "Contents" / "x86_64-linux";
  const fs::path named = folder / (bundle.stem().string() + ".so");
  if (fs::is_regular_file(named, error)) return named.string();
  std::string only;
  int found = 0;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->path().extension() == ".so" && it->is_regular_file(error)) {
      only = it->path().string();
      ++found;
    }
  return found == 1 ? only : std::string();
}

std::shared_ptr<YVST3Module> YVST3Module::Load(const std::string& bundlePath, std::string& error) {
  std::shared_ptr<YVST3Module> module(new YVST3Module());
  module->libraryPath = FindLibrary(bundlePath);
  if (module->libraryPath.empty()) {
    error = "no library in bundle " + bundlePath;
    return nullptr;
  }
  // Local symbols: two plug-ins must not resolve to each other's functions.
  module->handle = dlopen(module->libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module->handle) {
    const char* reason = dlerror();
    error = "cannot load " + module->libraryPath + ": " + (reason ? reason : "unknown reason");
    return nullptr;
  }
  auto entry = reinterpret_cast<ModuleEntryProc>(dlsym(module->handle, kModuleEntryName));
  auto getFactory = reinterpret_cast<GetPluginFactoryProc>(dlsym(module->handle, kGetPluginFactoryName));
  if (!entry || !getFactory) {
    error = module->libraryPath + " lacks " + (entry ? kGetPluginFactoryName : kModuleEntryName);
    return nullptr;
  }
  if (!entry(module->handle)) {
    error = "ModuleEntry failed for " + module->libraryPath;
    return nullptr;
  }
  module->entered = true;
  module->factory = YVST3Ptr<IPluginFactory>(getFactory());
  if (!module->factory) {
    error = "GetPluginFactory returned null for " + module->libraryPath;
    return nullptr;
  }
  return module;
}

YVST3Module::~YVST3Module() {
  factory.Reset();
  if (entered)
    if (auto exit = reinterpret_cast<ModuleExitProc>(dlsym(handle, kModuleExitName))) exit();
  if (handle) dlclose(handle);
}

// ---------------------------------------------------------------------------
// Plug-in instance

YVST3TestPlugin::~YVST3TestPlugin() {
  if (processing) SetProcessing(false);
  if (active) SetActive(false);
  if (connected) {
    componentPoint->disconnect(controllerPoint.Get());
    controllerPoint->disconnect(componentPoint.Get());
  }
  componentPoint.Reset();
  controllerPoint.Reset();
  if (controller && controllerInitialized) {
    controller->setComponentHandler(nullptr);
    if (separateController) controller->terminate();
  }
  if (componentInitialized) component->terminate();
  controller.Reset();
  processor.Reset();
  component.Reset();
}

int32_t YVST3TestPlugin::BusCount(MediaType type, BusDirection direction) const {
  return component->getBusCount(type, direction);
}

bool YVST3TestPlugin::GetBusInfo(MediaType type, BusDirection direction, int32_t index, BusInfo& info) const {
  std::memset(&info, 0, sizeof info);
  return component->getBusInfo(type, direction, index, info) == kResultOk;
}

tresult YVST3TestPlugin::SetBusArrangements(std::vector<SpeakerArrangement> ins,
                                            std::vector<SpeakerArrangement> outs) {
  const tresult result =
      processor->setBusArrangements(ins.data(), int32_t(ins.size()), outs.data(), int32_t(outs.size()));
  PrepareBuffers();
  return result;
}

tresult YVST3TestPlugin::SetupProcessing(double sampleRate, int32_t maxSamplesPerBlock, int32_t processMode,
                                         int32_t sampleSize) {
  ProcessSetup wanted{processMode, sampleSize, maxSamplesPerBlock, sampleRate};
  const tresult result = processor->setupProcessing(wanted);
  if (result == kResultOk) setup = wanted;
  PrepareBuffers();
  return result;
}

void YVST3TestPlugin::PrepareBuffers() {
  const int32_t length = std::max(setup.maxSamplesPerBlock, 0);
  auto prepare = [&](BusDirection direction, std::vector<BusBuffers>& buses) {
    buses.assign(size_t(std::max(component->getBusCount(kAudio, direction), 0)), BusBuffers());
    for (size_t b = 0; b < buses.size(); ++b) {
      SpeakerArrangement arrangement = 0;
      int32_t channels = 0;
      if (processor->getBusArrangement(direction, int32_t(b), arrangement) == kResultOk) {
        channels = SpeakerChannelCount(arrangement);
      } else {
        BusInfo info;
        if (GetBusInfo(kAudio, direction, int32_t(b), info)) channels = info.channelCount;
      }
      buses[b].channels.assign(size_t(std::max(channels, 0)), std::vector<float>(size_t(length), 0.0f));
      for (auto& channel : buses[b].channels) buses[b].pointers.push_back(channel.data());
    }
  };
  prepare(kInput, inputs);
  prepare(kOutput, outputs);
}

tresult YVST3TestPlugin::SetActive(bool state) {
  const tresult result = component->setActive(state);
  active = state;
  return result;
}

tresult YVST3TestPlugin::SetProcessing(bool state) {
  const tresult result = processor->setProcessing(state);
  processing = state;
  return result;
}

int32_t YVST3TestPlugin::InputChannels(int32_t bus) const {
  return bus >= 0 && bus < int32_t(inputs.size()) ? int32_t(inputs[size_t(bus)].channels.size()) : 0;
}

int32_t YVST3TestPlugin::OutputChannels(int32_t bus) const {
  return bus >= 0 && bus < int32_t(outputs.size()) ? int32_t(outputs[size_t(bus)].channels.size()) : 0;
}

float* YVST3TestPlugin::Input(int32_t bus, int32_t channel) {
  if (channel < 0 || channel >= InputChannels(bus)) return nullptr;
  return inputs[size_t(bus)].pointers[size_t(channel)];
}

float* YVST3TestPlugin::Output(int32_t bus, int32_t channel) {
  if (channel < 0 || channel >= OutputChannels(bus)) return nullptr;
  return outputs[size_t(bus)].pointers[size_t(channel)];
}

tresult YVST3TestPlugin::Process(int32_t numSamples, const YVST3ProcessOptions& options) {
  if (numSamples < 0 || numSamples > setup.maxSamplesPerBlock) return kInvalidArgument;
  std::vector<AudioBusBuffers> in(inputs.size()), out(outputs.size());
  auto fill = [](std::vector<BusBuffers>& buses, std::vector<AudioBusBuffers>& records) {
    for (size_t b = 0; b < buses.size(); ++b) {
      records[b].numChannels = int32_t(buses[b].pointers.size());
      records[b].silenceFlags = 0;
      records[b].channelBuffers32 = buses[b].pointers.empty() ? nullptr : buses[b].pointers.data();
    }
  };
  fill(inputs, in);
  fill(outputs, out);
  ProcessData data{};
  data.processMode = setup.processMode;
  data.symbolicSampleSize = setup.symbolicSampleSize;
  data.numSamples = numSamples;
  if (!options.withoutAudio) {
    data.numInputs = int32_t(in.size());
    data.numOutputs = int32_t(out.size());
    data.inputs = in.empty() ? nullptr : in.data();
    data.outputs = out.empty() ? nullptr : out.data();
  }
  data.inputParameterChanges = options.inputChanges;
  data.outputParameterChanges = options.outputChanges;
  data.inputEvents = options.inputEvents;
  data.outputEvents = options.outputEvents;
  data.processContext = options.context;
  if (!options.passNulls) {
    auto orOwn = [](auto*& given, auto& own) {
      if (given) return;
      if (!own) own = MakeVST3Object<typename std::remove_reference_t<decltype(own)>::Element>();
      own->Clear();
      given = own.Get();
    };
    orOwn(data.inputParameterChanges, emptyInputChanges);
    orOwn(data.outputParameterChanges, scratchOutputChanges);
    orOwn(data.inputEvents, emptyInputEvents);
    orOwn(data.outputEvents, scratchOutputEvents);
  }
  return processor->process(data);
}

namespace {

tresult ReadStateInto(IBStream* stream, std::vector<uint8_t>& bytes, tresult result) {
  if (result == kResultOk) bytes = static_cast<YVST3MemoryStream*>(stream)->Bytes();
  return result;
}

}  // namespace

tresult YVST3TestPlugin::GetState(std::vector<uint8_t>& bytes) {
  auto stream = MakeVST3Object<YVST3MemoryStream>();
  return ReadStateInto(stream.Get(), bytes, component->getState(stream.Get()));
}

tresult YVST3TestPlugin::SetState(const std::vector<uint8_t>& bytes) {
  auto stream = MakeVST3Object<YVST3MemoryStream>(bytes);
  const tresult result = component->setState(stream.Get());
  if (result != kResultOk || !separateController) return result;
  stream->seek(0, kIBSeekSet, nullptr);
  return controller->setComponentState(stream.Get());
}

tresult YVST3TestPlugin::GetControllerState(std::vector<uint8_t>& bytes) {
  if (!controller) return kNotInitialized;
  auto stream = MakeVST3Object<YVST3MemoryStream>();
  return ReadStateInto(stream.Get(), bytes, controller->getState(stream.Get()));
}

tresult YVST3TestPlugin::SetControllerState(const std::vector<uint8_t>& bytes) {
  if (!controller) return kNotInitialized;
  auto stream = MakeVST3Object<YVST3MemoryStream>(bytes);
  return controller->setState(stream.Get());
}

std::vector<ParameterInfo> YVST3TestPlugin::Parameters() const {
  std::vector<ParameterInfo> list;
  for (int32_t i = 0, n = ParameterCount(); i < n; ++i) {
    ParameterInfo info;
    std::memset(&info, 0, sizeof info);
    if (controller->getParameterInfo(i, info) == kResultOk) list.push_back(info);
  }
  return list;
}

// ---------------------------------------------------------------------------
// Host

YVST3TestHost::YVST3TestHost(std::u16string name)
    : application(std::make_unique<YVST3HostApplication>(std::move(name))),
      handler(std::make_unique<YVST3ComponentHandler>()) {}

// The library goes first, so nothing in it can touch the host objects after.
YVST3TestHost::~YVST3TestHost() { Unload(); }

void YVST3TestHost::Unload() {
  classes.clear();
  factoryInfo = YVST3FactoryInfo();
  module.reset();
}

bool YVST3TestHost::LoadBundle(const std::string& bundlePath) {
  Unload();
  lastError.clear();
  module = YVST3Module::Load(bundlePath, lastError);
  if (!module) return false;
  IPluginFactory* factory = module->Factory();

  PFactoryInfo info;
  std::memset(&info, 0, sizeof info);
  if (factory->getFactoryInfo(&info) == kResultOk) {
    factoryInfo.vendor = FieldText(info.vendor, sizeof info.vendor);
    factoryInfo.url = FieldText(info.url, sizeof info.url);
    factoryInfo.email = FieldText(info.email, sizeof info.email);
    factoryInfo.flags = info.flags;
  }

  auto factory2 = YVST3Ptr<IPluginFactory2>::Query(factory);
  if (auto factory3 = YVST3Ptr<IPluginFactory3>::Query(factory)) factory3->setHostContext(application.get());
  for (int32_t i = 0, n = factory->countClasses(); i < n; ++i) {
    YVST3ClassInfo entry;
    PClassInfo2 info2;
    std::memset(&info2, 0, sizeof info2);
    if (factory2 && factory2->getClassInfo2(i, &info2) == kResultOk) {
      entry.cid = YVST3Uid::FromBytes(info2.cid);
      entry.cardinality = info2.cardinality;
      entry.category = FieldText(info2.category, sizeof info2.category);
      entry.name = FieldText(info2.name, sizeof info2.name);
      entry.hasInfo2 = true;
      entry.classFlags = info2.classFlags;
      entry.subCategories = FieldText(info2.subCategories, sizeof info2.subCategories);
      entry.vendor = FieldText(info2.vendor, sizeof info2.vendor);
      entry.version = FieldText(info2.version, sizeof info2.version);
      entry.sdkVersion = FieldText(info2.sdkVersion, sizeof info2.sdkVersion);
    } else {
      PClassInfo info1;
      std::memset(&info1, 0, sizeof info1);
      if (factory->getClassInfo(i, &info1) != kResultOk) continue;
      entry.cid = YVST3Uid::FromBytes(info1.cid);
      entry.cardinality = info1.cardinality;
      entry.category = FieldText(info1.category, sizeof info1.category);
      entry.name = FieldText(info1.name, sizeof info1.name);
    }
    classes.push_back(std::move(entry));
  }
  return true;
}

const YVST3ClassInfo* YVST3TestHost::FindClass(const std::string& category) const {
  for (const YVST3ClassInfo& entry : classes)
    if (entry.category == category) return &entry;
  return nullptr;
}

std::unique_ptr<YVST3TestPlugin> YVST3TestHost::CreatePlugin(const YVST3Uid& cid) {
  lastError.clear();
  if (!module) {
    lastError = "no bundle loaded";
    return nullptr;
  }
  IPluginFactory* factory = module->Factory();
  std::unique_ptr<YVST3TestPlugin> plugin(new YVST3TestPlugin());
  plugin->module = module;

  void* object = nullptr;
  if (factory->createInstance(cid.Data(), IComponent::iid.Data(), &object) != kResultOk || !object) {
    lastError = "the factory made no component";
    return nullptr;
  }
  plugin->component = YVST3Ptr<IComponent>(static_cast<IComponent*>(object));
  if (plugin->component->initialize(application.get()) != kResultOk) {
    lastError = "the component refused initialize";
    return nullptr;
  }
  plugin->componentInitialized = true;
  plugin->processor = YVST3Ptr<IAudioProcessor>::Query(plugin->component.Get());
  if (!plugin->processor) {
    lastError = "the component has no IAudioProcessor";
    return nullptr;
  }

  plugin->controller = YVST3Ptr<IEditController>::Query(plugin->component.Get());
  if (!plugin->controller) {
    TUID controllerId = {};
    if (plugin->component->getControllerClassId(controllerId) == kResultOk) {
      object = nullptr;
      if (factory->createInstance(controllerId, IEditController::iid.Data(), &object) == kResultOk && object) {
        plugin->controller = YVST3Ptr<IEditController>(static_cast<IEditController*>(object));
        plugin->separateController = true;
        if (plugin->controller->initialize(application.get()) != kResultOk) {
          plugin->controller.Reset();
          lastError = "the controller refused initialize";
          return nullptr;
        }
      }
    }
  }
  if (!plugin->controller) return plugin;  // a processor without controller is allowed
  plugin->controllerInitialized = true;

  if (plugin->separateController) {
    plugin->componentPoint = YVST3Ptr<IConnectionPoint>::Query(plugin->component.Get());
    plugin->controllerPoint = YVST3Ptr<IConnectionPoint>::Query(plugin->controller.Get());
    if (plugin->componentPoint && plugin->controllerPoint) {
      plugin->componentPoint->connect(plugin->controllerPoint.Get());
      plugin->controllerPoint->connect(plugin->componentPoint.Get());
      plugin->connected = true;
    }
    // The controller learns the component's initial state, as in every host.
    auto stream = MakeVST3Object<YVST3MemoryStream>();
    if (plugin->component->getState(stream.Get()) == kResultOk) {
      stream->seek(0, kIBSeekSet, nullptr);
      plugin->controller->setComponentState(stream.Get());
    }
  }
  plugin->controller->setComponentHandler(handler.get());
  return plugin;
}

// ---------------------------------------------------------------------------
// The host's copy of the values

YVST3HostValueCopy::YVST3HostValueCopy(IEditController& controller, YVST3ComponentHandler& handler,
                                       std::vector<ParamID> ids)
    : controller(controller), handler(handler), ids(std::move(ids)) {
  for (const ParamID id : this->ids) copy[id] = controller.getParamNormalized(id);
  handler.OnRestart = [this](int32_t flags) {
    if ((flags & kParamValuesChanged) != 0) {
      ++rereads;
      ReadAll();
    }
  };
}

YVST3HostValueCopy::~YVST3HostValueCopy() { handler.OnRestart = nullptr; }

void YVST3HostValueCopy::Set(ParamID id, double value) {
  copy[id] = value;
  waiting[id] = value;
}

bool YVST3HostValueCopy::Hand() {
  bool accepted = true;
  // Taken first: a call the plug-in makes back into the host while the
  // queue is handed sees it empty, as a host's does.
  const std::map<ParamID, double> handed = std::exchange(waiting, {});
  for (const auto& [id, value] : handed) accepted = controller.setParamNormalized(id, value) == kResultOk && accepted;
  return accepted;
}

void YVST3HostValueCopy::ReadAll() {
  for (const ParamID id : ids) copy[id] = controller.getParamNormalized(id);
}

std::vector<double> YVST3HostValueCopy::Values() const {
  std::vector<double> values;
  for (const ParamID id : ids) values.push_back(copy.at(id));
  return values;
}

std::vector<double> YVST3HostValueCopy::ControllerValues() const {
  std::vector<double> values;
  for (const ParamID id : ids) values.push_back(controller.getParamNormalized(id));
  return values;
}
