// The VST 3 declarations and the test host, checked against plug-ins nobody
// here wrote (Debian's zam-plugins) and against ardour's own VST 3 scanner.

#include "YVST3TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "hosts/ArdourScanner.h"

namespace yvst3testhost_test {

using namespace YVST3;

namespace {

// A deterministic effect: a four-band equaliser whose default setting is flat.
constexpr const char* kZamBundle = "/usr/lib/vst3/ZamEQ2.vst3";
constexpr const char* kZamPackage = "zam-plugins";
constexpr ParamID kMasterGainId = 13;

std::string Hex(const YVST3Uid& uid) {
  std::string text;
  char digits[3];
  for (char byte : uid.Bytes) {
    std::snprintf(digits, sizeof digits, "%02X", unsigned(uint8_t(byte)));
    text += digits;
  }
  return text;
}

std::string Bytes(const char* data, size_t size) { return std::string(data, size); }

// A missing Debian plug-in is a failure that says what to install.
bool RequireBundle(const char* bundle, const char* package) {
  std::error_code error;
  if (std::filesystem::exists(bundle, error)) return true;
  ADD_FAILURE() << bundle << " is missing: install the Debian package " << package;
  return false;
}

void FillSine(float* samples, int32_t count, float amplitude) {
  for (int32_t i = 0; i < count; ++i) samples[i] = amplitude * float(std::sin(0.05 * i));
}

}  // namespace

// ---------------------------------------------------------------------------
// Declarations that need no plug-in

TEST(VST3Declarations, UidStoresEachWordMostSignificantByteFirst) {
  struct Case {
    YVST3Uid uid;
    const char* bytes;
  };
  const Case cases[] = {
      {YVST3Uid::FromWords(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10),
       "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10"},
      {FUnknown::iid, "\x00\x00\x00\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46"},
      // Four-character codes read as text in the Linux order.
      {YVST3Uid::FromWords(0x436F5661, 0x6170726F, 0x5461576B, 0x5461576B), "CoVaaproTaWkTaWk"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bytes(c.uid.Bytes, 16), Bytes(c.bytes, 16));
    EXPECT_TRUE(c.uid.Matches(c.bytes));
    EXPECT_EQ(YVST3Uid::FromBytes(c.bytes), c.uid);
    EXPECT_EQ(YVST3Uid::FromWords(c.uid.Word(0), c.uid.Word(1), c.uid.Word(2), c.uid.Word(3)), c.uid);
  }
  char other[16];
  std::memcpy(other, IComponent::iid.Bytes, 16);
  other[15] ^= 1;
  EXPECT_FALSE(IComponent::iid.Matches(other));
  EXPECT_FALSE(IComponent::iid.Matches(nullptr));
}

TEST(VST3Declarations, InterfaceIdentifiersAreDistinct) {
  const YVST3Uid ids[] = {FUnknown::iid,
                          IBStream::iid,
                          IPluginBase::iid,
                          IPluginFactory::iid,
                          IPluginFactory2::iid,
                          IPluginFactory3::iid,
                          IComponent::iid,
                          IAudioProcessor::iid,
                          IEventList::iid,
                          IParamValueQueue::iid,
                          IParameterChanges::iid,
                          IProcessContextRequirements::iid,
                          IComponentHandler::iid,
                          IComponentHandler2::iid,
                          IEditController::iid,
                          IEditController2::iid,
                          IMidiMapping::iid,
                          IUnitInfo::iid,
                          IAttributeList::iid,
                          IMessage::iid,
                          IConnectionPoint::iid,
                          IHostApplication::iid,
                          ChannelContext::IInfoListener::iid};
  for (size_t i = 0; i < std::size(ids); ++i)
    for (size_t j = i + 1; j < std::size(ids); ++j) EXPECT_NE(ids[i], ids[j]) << Hex(ids[i]);
}

TEST(VST3Declarations, SpeakerChannelCountCountsSpeakers) {
  const std::pair<SpeakerArrangement, int32_t> cases[] = {
      {kSpeakerArrEmpty, 0}, {kSpeakerArrMono, 1}, {kSpeakerArrStereo, 2}, {kSpeakerArr51, 6}, {~0ull, 64}};
  for (const auto& [arrangement, channels] : cases) EXPECT_EQ(SpeakerChannelCount(arrangement), channels);
}

// ---------------------------------------------------------------------------
// The host's own objects

TEST(VST3HostObjects, MemoryStreamReadsWritesAndSeeks) {
  auto stream = MakeVST3Object<YVST3MemoryStream>();
  char text[] = "abcdef";
  int32_t done = -1;
  ASSERT_EQ(stream->write(text, 6, &done), kResultOk);
  EXPECT_EQ(done, 6);

  struct Seek {
    int64_t offset;
    int32_t mode;
    tresult result;
    int64_t position;  // afterwards
  };
  const Seek seeks[] = {
      {2, kIBSeekSet, kResultOk, 2},         {1, kIBSeekCur, kResultOk, 3}, {-1, kIBSeekEnd, kResultOk, 5},
      {-6, kIBSeekCur, kInvalidArgument, 5}, {0, 7, kInvalidArgument, 5},   {0, kIBSeekSet, kResultOk, 0},
  };
  for (const Seek& s : seeks) {
    int64_t result = -1;
    EXPECT_EQ(stream->seek(s.offset, s.mode, &result), s.result) << s.offset << " mode " << s.mode;
    int64_t position = -1;
    stream->tell(&position);
    EXPECT_EQ(position, s.position) << s.offset << " mode " << s.mode;
  }

  // Reading past the end gives what there is, then nothing, without failing.
  char buffer[16] = {};
  ASSERT_EQ(stream->seek(4, kIBSeekSet, nullptr), kResultOk);
  EXPECT_EQ(stream->read(buffer, 16, &done), kResultOk);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(std::string(buffer, 2), "ef");
  EXPECT_EQ(stream->read(buffer, 16, &done), kResultOk);
  EXPECT_EQ(done, 0);

  // Writing beyond the end fills the gap with zeros.
  ASSERT_EQ(stream->seek(8, kIBSeekSet, nullptr), kResultOk);
  ASSERT_EQ(stream->write(text, 1, &done), kResultOk);
  EXPECT_EQ(Bytes(reinterpret_cast<const char*>(stream->Bytes().data()), stream->Bytes().size()),
            std::string("abcdef\0\0a", 9));
  EXPECT_EQ(stream->write(nullptr, 1, &done), kInvalidArgument);
  EXPECT_EQ(stream->read(buffer, -1, &done), kInvalidArgument);
}

TEST(VST3HostObjects, ParameterQueuesKeepPointsInSampleOrder) {
  auto changes = MakeVST3Object<YVST3ParameterChanges>();
  int32_t index = -1;
  IParamValueQueue* queue = changes->addParameterData(7, index);
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(changes->addParameterData(7, index), queue);
  IParamValueQueue* second = changes->addParameterData(9, index);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(changes->getParameterData(1), second);
  EXPECT_NE(second, queue);
  EXPECT_EQ(changes->getParameterData(2), nullptr);
  EXPECT_EQ(changes->getParameterData(-1), nullptr);

  queue->addPoint(300, 0.3, index);
  queue->addPoint(10, 0.1, index);
  EXPECT_EQ(index, 0);
  queue->addPoint(300, 0.5, index);  // replaces the point at 300
  EXPECT_EQ(index, 1);
  ASSERT_EQ(queue->getPointCount(), 2);
  const std::pair<int32_t, double> expected[] = {{10, 0.1}, {300, 0.5}};
  for (int32_t i = 0; i < 2; ++i) {
    int32_t offset = -1;
    double value = -1;
    ASSERT_EQ(queue->getPoint(i, offset, value), kResultOk);
    EXPECT_EQ(offset, expected[i].first);
    EXPECT_EQ(value, expected[i].second);
  }
  int32_t offset = 0;
  double value = 0;
  EXPECT_EQ(queue->getPoint(2, offset, value), kInvalidArgument);
  EXPECT_EQ(queue->getParameterId(), 7u);
}

TEST(VST3HostObjects, EventListKeepsItsOwnCopyOfDataBytes) {
  auto events = MakeVST3Object<YVST3EventList>();
  uint8_t bytes[4] = {0xF0, 0x7E, 0x01, 0xF7};
  Event data{};
  data.type = Event::kDataEvent;
  data.sampleOffset = 12;
  data.data.size = 4;
  data.data.type = DataEvent::kMidiSysEx;
  data.data.bytes = bytes;
  ASSERT_EQ(events->addEvent(data), kResultOk);
  bytes[1] = 0;  // the sender's buffer is gone after its call
  Event note{};
  note.type = Event::kNoteOnEvent;
  note.noteOn.pitch = 60;
  note.noteOn.velocity = 0.5f;
  ASSERT_EQ(events->addEvent(note), kResultOk);

  ASSERT_EQ(events->getEventCount(), 2);
  Event read{};
  ASSERT_EQ(events->getEvent(0, read), kResultOk);
  EXPECT_EQ(read.sampleOffset, 12);
  ASSERT_EQ(read.data.size, 4u);
  EXPECT_EQ(read.data.bytes[1], 0x7E);
  ASSERT_EQ(events->getEvent(1, read), kResultOk);
  EXPECT_EQ(read.noteOn.pitch, 60);
  EXPECT_EQ(events->getEvent(2, read), kInvalidArgument);
  EXPECT_EQ(events->getEvent(-1, read), kInvalidArgument);
}

TEST(VST3HostObjects, AttributeListKeepsTypedValues) {
  YVST3Ptr<IAttributeList> list;
  {
    YVST3HostApplication application(u"Host");
    void* object = nullptr;
    ASSERT_EQ(application.createInstance(const_cast<char*>(IAttributeList::iid.Bytes),
                                         const_cast<char*>(IAttributeList::iid.Bytes), &object),
              kResultOk);
    list = YVST3Ptr<IAttributeList>(static_cast<IAttributeList*>(object));
  }
  ASSERT_TRUE(list);
  list->setInt(ChannelContext::kChannelColorKey, 0x112233);
  list->setFloat("gain", 0.25);
  list->setString(ChannelContext::kChannelNameKey, u"Lead vocal");
  const uint8_t blob[3] = {1, 2, 3};
  list->setBinary("blob", blob, 3);

  int64_t integer = 0;
  double real = 0;
  EXPECT_EQ(list->getInt(ChannelContext::kChannelColorKey, integer), kResultOk);
  EXPECT_EQ(integer, 0x112233);
  EXPECT_EQ(list->getFloat("gain", real), kResultOk);
  EXPECT_EQ(real, 0.25);
  EXPECT_EQ(list->getInt("gain", integer), kResultFalse) << "a float is no integer";
  EXPECT_EQ(list->getFloat("missing", real), kResultFalse);

  char16_t text[5];
  ASSERT_EQ(list->getString(ChannelContext::kChannelNameKey, text, sizeof text), kResultOk);
  EXPECT_EQ(std::u16string(text), u"Lead") << "cut to the buffer, zero-terminated";
  const void* data = nullptr;
  uint32_t size = 0;
  ASSERT_EQ(list->getBinary("blob", data, size), kResultOk);
  ASSERT_EQ(size, 3u);
  EXPECT_EQ(static_cast<const uint8_t*>(data)[2], 3);
}

TEST(VST3HostObjects, HostApplicationNamesItselfAndMakesMessages) {
  YVST3HostApplication application(u"Tarnwick Test Host");
  String128 name;
  ASSERT_EQ(application.getName(name), kResultOk);
  EXPECT_EQ(std::u16string(name), u"Tarnwick Test Host");

  void* object = nullptr;
  ASSERT_EQ(application.createInstance(const_cast<char*>(IMessage::iid.Bytes), const_cast<char*>(IMessage::iid.Bytes),
                                       &object),
            kResultOk);
  YVST3Ptr<IMessage> message(static_cast<IMessage*>(object));
  EXPECT_EQ(message->getMessageID(), nullptr);
  message->setMessageID("state");
  EXPECT_STREQ(message->getMessageID(), "state");
  ASSERT_NE(message->getAttributes(), nullptr);
  EXPECT_EQ(application.MessagesCreated(), 1);

  object = reinterpret_cast<void*>(1);
  EXPECT_EQ(application.createInstance(const_cast<char*>(IComponent::iid.Bytes),
                                       const_cast<char*>(IComponent::iid.Bytes), &object),
            kNoInterface);
  EXPECT_EQ(object, nullptr);
  EXPECT_TRUE(YVST3Ptr<IHostApplication>::Query(&application));
  EXPECT_FALSE(YVST3Ptr<IComponent>::Query(&application));
}

TEST(VST3HostObjects, ComponentHandlerRecordsCallsInOrder) {
  YVST3ComponentHandler handler;
  auto second = YVST3Ptr<IComponentHandler2>::Query(static_cast<IComponentHandler*>(&handler));
  ASSERT_TRUE(second);
  handler.beginEdit(4);
  second->startGroupEdit();
  handler.performEdit(4, 0.75);
  handler.endEdit(4);
  second->finishGroupEdit();
  handler.restartComponent(kParamValuesChanged | kParamTitlesChanged);
  second->setDirty(1);

  using Kind = YVST3ComponentHandler::Kind;
  const YVST3ComponentHandler::Call expected[] = {{Kind::BeginEdit, 4, 0.0, 0},    {Kind::StartGroup, 0, 0.0, 0},
                                                  {Kind::PerformEdit, 4, 0.75, 0}, {Kind::EndEdit, 4, 0.0, 0},
                                                  {Kind::FinishGroup, 0, 0.0, 0},  {Kind::Restart, 0, 0.0, 20},
                                                  {Kind::SetDirty, 0, 0.0, 1}};
  const auto calls = handler.Calls();
  ASSERT_EQ(calls.size(), std::size(expected));
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].kind, expected[i].kind) << i;
    EXPECT_EQ(calls[i].id, expected[i].id) << i;
    EXPECT_EQ(calls[i].value, expected[i].value) << i;
    EXPECT_EQ(calls[i].flags, expected[i].flags) << i;
  }
  handler.Clear();
  EXPECT_TRUE(handler.Calls().empty());
  EXPECT_FALSE(YVST3Ptr<IEditController>::Query(static_cast<IComponentHandler*>(&handler)));
}

// ---------------------------------------------------------------------------
// The host with a real plug-in

class VST3TestHostZam : public testing::Test {
 protected:
  void SetUp() override {
    if (!RequireBundle(kZamBundle, kZamPackage)) GTEST_SKIP() << "reported above as a failure";
    ASSERT_TRUE(host.LoadBundle(kZamBundle)) << host.LastError();
    effect = host.FindClass(kVstAudioEffectClass);
    ASSERT_NE(effect, nullptr);
  }

  // A plug-in set up, active and processing at 48 kHz in blocks of kBlock.
  std::unique_ptr<YVST3TestPlugin> Running() {
    auto plugin = host.CreatePlugin(effect->cid);
    EXPECT_TRUE(plugin) << host.LastError();
    if (!plugin) return plugin;
    EXPECT_EQ(plugin->SetupProcessing(48000.0, kBlock), kResultOk);
    EXPECT_EQ(plugin->SetActive(true), kResultOk);
    EXPECT_EQ(plugin->SetProcessing(true), kResultOk);
    return plugin;
  }

  // Processes one sine block; the output of its main bus's first channel.
  static std::vector<float> ProcessSine(YVST3TestPlugin& plugin, const YVST3ProcessOptions& options = {}) {
    FillSine(plugin.Input(0, 0), kBlock, 0.25f);
    EXPECT_EQ(plugin.Process(kBlock, options), kResultOk);
    return std::vector<float>(plugin.Output(0, 0), plugin.Output(0, 0) + kBlock);
  }

  // Master gain in decibels as the plug-in's own conversion gives it.
  static double MasterGainDecibels(YVST3TestPlugin& plugin, double normalized) {
    return plugin.Controller()->normalizedParamToPlain(kMasterGainId, normalized);
  }

  static constexpr int32_t kBlock = 512;
  YVST3TestHost host;
  const YVST3ClassInfo* effect = nullptr;
};

TEST_F(VST3TestHostZam, FactoryListsTheEffectAndItsController) {
  EXPECT_EQ(host.FactoryInfo().vendor, "Damien Zammit");
  EXPECT_EQ(host.FactoryInfo().flags & PFactoryInfo::kUnicode, PFactoryInfo::kUnicode);
  ASSERT_EQ(host.Classes().size(), 2u);
  EXPECT_EQ(effect->name, "ZamEQ2");
  EXPECT_EQ(effect->cardinality, PClassInfo::kManyInstances);
  ASSERT_TRUE(effect->hasInfo2);
  EXPECT_EQ(effect->subCategories, "Fx|EQ|Mono");
  EXPECT_EQ(effect->classFlags & kDistributable, kDistributable);
  const YVST3ClassInfo* controller = host.FindClass(kVstComponentControllerClass);
  ASSERT_NE(controller, nullptr);
  EXPECT_NE(controller->cid, effect->cid);
}

// Each face a plug-in answers proves one of our identifiers; what it refuses
// shows that it compares them.
TEST_F(VST3TestHostZam, PlugInAnswersOurInterfaceIdentifiers) {
  auto plugin = host.CreatePlugin(effect->cid);
  ASSERT_TRUE(plugin) << host.LastError();
  ASSERT_TRUE(plugin->SeparateController());
  EXPECT_TRUE(plugin->Connected());

  enum Object { Factory, Component, Controller };
  struct Case {
    Object object;
    const YVST3Uid* iid;
    const char* name;
    bool answered;
  };
  const YVST3Uid madeUp = YVST3Uid::FromWords(0x12345678, 0x9ABCDEF0, 0x0FEDCBA9, 0x87654321);
  const Case cases[] = {
      {Factory, &IPluginFactory::iid, "IPluginFactory", true},
      {Factory, &IPluginFactory2::iid, "IPluginFactory2", true},
      {Factory, &IPluginFactory3::iid, "IPluginFactory3", true},
      {Factory, &IComponent::iid, "IComponent", false},
      {Component, &FUnknown::iid, "FUnknown", true},
      {Component, &IPluginBase::iid, "IPluginBase", true},
      {Component, &IComponent::iid, "IComponent", true},
      {Component, &IAudioProcessor::iid, "IAudioProcessor", true},
      {Component, &IConnectionPoint::iid, "IConnectionPoint", true},
      {Component, &IEditController::iid, "IEditController", false},
      {Component, &madeUp, "a made-up identifier", false},
      {Controller, &IEditController::iid, "IEditController", true},
      {Controller, &IConnectionPoint::iid, "IConnectionPoint", true},
      {Controller, &IPluginBase::iid, "IPluginBase", true},
      {Controller, &IAudioProcessor::iid, "IAudioProcessor", false},
  };
  for (const Case& c : cases) {
    FUnknown* object = c.object == Factory     ? static_cast<FUnknown*>(host.Factory())
                       : c.object == Component ? static_cast<FUnknown*>(plugin->Component())
                                               : static_cast<FUnknown*>(plugin->Controller());
    void* face = nullptr;
    const tresult result = object->queryInterface(c.iid->Data(), &face);
    EXPECT_EQ(result == kResultOk, c.answered) << c.name << " on object " << int(c.object);
    EXPECT_EQ(face != nullptr, c.answered) << c.name;
    if (face) static_cast<FUnknown*>(face)->release();
  }
  // The plug-in asked for our host context by its identifier.
  EXPECT_GT(host.Application()->References(), 1u);
}

TEST_F(VST3TestHostZam, BusesAreOneMonoInputAndOutput) {
  auto plugin = host.CreatePlugin(effect->cid);
  ASSERT_TRUE(plugin) << host.LastError();
  struct Case {
    MediaType type;
    BusDirection direction;
    int32_t count;
    const char* name;
  };
  const Case cases[] = {{kAudio, kInput, 1, "Audio Input"},
                        {kAudio, kOutput, 1, "Audio Output"},
                        {kEvent, kInput, 0, nullptr},
                        {kEvent, kOutput, 0, nullptr}};
  for (const Case& c : cases) {
    ASSERT_EQ(plugin->BusCount(c.type, c.direction), c.count) << c.type << "/" << c.direction;
    if (!c.count) continue;
    BusInfo info;
    ASSERT_TRUE(plugin->GetBusInfo(c.type, c.direction, 0, info));
    EXPECT_EQ(info.mediaType, c.type);
    EXPECT_EQ(info.direction, c.direction);
    EXPECT_EQ(info.channelCount, 1);
    EXPECT_EQ(info.busType, kMain);
    EXPECT_EQ(info.flags & BusInfo::kDefaultActive, BusInfo::kDefaultActive);
    EXPECT_EQ(VST3TextToUtf8(info.name), c.name);
    SpeakerArrangement arrangement = ~0ull;
    EXPECT_EQ(plugin->Processor()->getBusArrangement(c.direction, 0, arrangement), kResultOk);
    EXPECT_EQ(arrangement, kSpeakerArrMono);
  }
}

TEST_F(VST3TestHostZam, ParametersHaveDistinctIdsTitlesAndDefaults) {
  auto plugin = host.CreatePlugin(effect->cid);
  ASSERT_TRUE(plugin) << host.LastError();
  const std::vector<ParameterInfo> parameters = plugin->Parameters();
  ASSERT_EQ(int32_t(parameters.size()), plugin->ParameterCount());
  ASSERT_EQ(parameters.size(), 15u);
  std::vector<ParamID> ids;
  for (const ParameterInfo& p : parameters) {
    ids.push_back(p.id);
    EXPECT_FALSE(VST3TextToUtf8(p.title).empty()) << p.id;
    EXPECT_GE(p.defaultNormalizedValue, 0.0) << p.id;
    EXPECT_LE(p.defaultNormalizedValue, 1.0) << p.id;
    // Read-only ones (the host's block size and rate) show the current value instead.
    if (p.flags & ParameterInfo::kIsReadOnly) continue;
    EXPECT_NEAR(plugin->Controller()->getParamNormalized(p.id), p.defaultNormalizedValue, 1e-6) << p.id;
  }
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "parameter ids repeat";

  struct Known {
    ParamID id;
    const char* title;
    int32_t stepCount;
    bool automatable;
  };
  const Known known[] = {{3, "Boost/Cut 1", 0, true},
                         {kMasterGainId, "Master Gain", 0, true},
                         {14, "Peaks ON", 1, true}};
  for (const Known& k : known) {
    auto found =
        std::find_if(parameters.begin(), parameters.end(), [&](const ParameterInfo& p) { return p.id == k.id; });
    ASSERT_NE(found, parameters.end()) << k.title;
    EXPECT_EQ(VST3TextToUtf8(found->title), k.title);
    EXPECT_EQ(found->stepCount, k.stepCount) << k.title;
    EXPECT_EQ((found->flags & ParameterInfo::kCanAutomate) != 0, k.automatable) << k.title;
  }
}

TEST_F(VST3TestHostZam, ProcessedBlocksAreFiniteAndRepeatable) {
  auto first = Running();
  auto second = Running();
  ASSERT_TRUE(first && second);
  ProcessContext transport = MakeVST3Transport(48000.0, 0, 120.0, true);
  YVST3ProcessOptions options;
  options.context = &transport;
  for (int block = 0; block < 4; ++block) {
    transport = MakeVST3Transport(48000.0, int64_t(block) * kBlock, 120.0, true);
    const std::vector<float> a = ProcessSine(*first, options);
    const std::vector<float> b = ProcessSine(*second, options);
    for (int32_t i = 0; i < kBlock; ++i) {
      ASSERT_TRUE(std::isfinite(a[size_t(i)])) << "block " << block << " sample " << i;
      ASSERT_EQ(a[size_t(i)], b[size_t(i)]) << "block " << block << " sample " << i;
      // The default setting is flat: the signal passes unchanged.
      ASSERT_NEAR(a[size_t(i)], first->Input(0, 0)[i], 1e-5) << "block " << block << " sample " << i;
    }
  }
  // More samples than set up never reach the plug-in.
  EXPECT_EQ(first->Process(kBlock + 1), kInvalidArgument);
}

TEST_F(VST3TestHostZam, ParameterChangeThroughAQueuePointReachesTheAudio) {
  auto plugin = Running();
  ASSERT_TRUE(plugin);
  const double decibels = MasterGainDecibels(*plugin, 1.0);
  ASSERT_GT(decibels, 1.0) << "full master gain should amplify";
  const double gain = std::pow(10.0, decibels / 20.0);

  auto changes = MakeVST3Object<YVST3ParameterChanges>();
  changes->AddPoint(kMasterGainId, 0, 1.0);
  YVST3ProcessOptions options;
  options.inputChanges = changes.Get();
  ProcessSine(*plugin, options);
  // The next block without points keeps the new value.
  const std::vector<float> out = ProcessSine(*plugin);
  for (int32_t i = kBlock / 2; i < kBlock; ++i)
    ASSERT_NEAR(out[size_t(i)], gain * plugin->Input(0, 0)[i], 1e-4) << "sample " << i;
}

TEST_F(VST3TestHostZam, StateRoundTripRestoresTheSetting) {
  auto source = Running();
  ASSERT_TRUE(source);
  std::vector<uint8_t> flat;
  ASSERT_EQ(source->GetState(flat), kResultOk);
  ASSERT_FALSE(flat.empty());

  auto changes = MakeVST3Object<YVST3ParameterChanges>();
  changes->AddPoint(kMasterGainId, 0, 1.0);
  YVST3ProcessOptions options;
  options.inputChanges = changes.Get();
  ProcessSine(*source, options);
  std::vector<uint8_t> loud;
  ASSERT_EQ(source->GetState(loud), kResultOk);
  EXPECT_NE(loud, flat) << "the state must hold the changed gain";

  // A fresh instance given the state sounds like the source and saves the same bytes.
  auto copy = Running();
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->SetState(loud), kResultOk);
  std::vector<uint8_t> again;
  ASSERT_EQ(copy->GetState(again), kResultOk);
  EXPECT_EQ(again, loud);
  const std::vector<float> expected = ProcessSine(*source);
  const std::vector<float> restored = ProcessSine(*copy);
  for (int32_t i = 0; i < kBlock; ++i) ASSERT_NEAR(restored[size_t(i)], expected[size_t(i)], 1e-6) << i;

  // And the flat state brings the source back to unity.
  ASSERT_EQ(source->SetState(flat), kResultOk);
  ProcessSine(*source);
  const std::vector<float> unity = ProcessSine(*source);
  for (int32_t i = kBlock / 2; i < kBlock; ++i) ASSERT_NEAR(unity[size_t(i)], source->Input(0, 0)[i], 1e-5) << i;
}

TEST_F(VST3TestHostZam, InstanceKeepsTheLibraryAfterTheHostLetsGo) {
  auto plugin = Running();
  ASSERT_TRUE(plugin);
  host.Unload();
  EXPECT_EQ(host.Factory(), nullptr);
  const std::vector<float> out = ProcessSine(*plugin);
  EXPECT_TRUE(std::isfinite(out.back()));
}

TEST(VST3TestHostLoading, BrokenBundlesAreRefusedWithAReason) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path folder = fs::temp_directory_path() / ("tarnwick-vst3-" + std::to_string(std::random_device()()));
  const fs::path empty = folder / "Empty.vst3";
  fs::create_directories(empty / "Contents" / "x86_64-linux", error);
  const fs::path junk = folder / "Junk.vst3";
  fs::create_directories(junk / "Contents" / "x86_64-linux", error);
  {
    std::FILE* file = std::fopen((junk / "Contents" / "x86_64-linux" / "Junk.so").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("not a library", file);
    std::fclose(file);
  }

  const std::pair<fs::path, const char*> cases[] = {{folder / "Missing.vst3", "no library"},
                                                    {empty, "no library"},
                                                    {junk, "cannot load"}};
  for (const auto& [bundle, reason] : cases) {
    YVST3TestHost host;
    EXPECT_FALSE(host.LoadBundle(bundle.string())) << bundle;
    EXPECT_NE(host.LastError().find(reason), std::string::npos) << host.LastError();
    EXPECT_TRUE(host.Classes().empty());
    EXPECT_FALSE(host.CreatePlugin(YVST3Uid()));
  }
  fs::remove_all(folder, error);
}

// ---------------------------------------------------------------------------
// ardour's own scanner sees the bundle as our host does

TEST(VST3ArdourScanner, AgreesWithTheTestHost) {
  if (!RequireBundle(kZamBundle, kZamPackage)) return;
  const ArdourScanResult scan = RunArdourScanner(kArdourVST3Scanner, kZamBundle);
  ASSERT_TRUE(scan.Succeeded()) << scan.error;
  ASSERT_EQ(scan.plugins.size(), 1u) << scan.cacheText;
  const ArdourPluginInfo& found = scan.plugins[0];

  YVST3TestHost host;
  ASSERT_TRUE(host.LoadBundle(kZamBundle)) << host.LastError();
  const YVST3ClassInfo* effect = host.FindClass(kVstAudioEffectClass);
  ASSERT_NE(effect, nullptr);
  auto plugin = host.CreatePlugin(effect->cid);
  ASSERT_TRUE(plugin) << host.LastError();
  ASSERT_EQ(plugin->SetupProcessing(48000.0, 64), kResultOk);

  EXPECT_EQ(found.identifier, Hex(effect->cid));
  EXPECT_EQ(found.name, effect->name);
  EXPECT_EQ(found.vendor, host.FactoryInfo().vendor);
  EXPECT_EQ(found.category, effect->subCategories);
  EXPECT_EQ(found.Attribute("version"), effect->version);
  EXPECT_EQ(found.Attribute("sdk-version"), effect->sdkVersion);
  EXPECT_EQ(found.Attribute("url"), host.FactoryInfo().url);
  EXPECT_EQ(found.inputs, plugin->InputChannels(0));
  EXPECT_EQ(found.outputs, plugin->OutputChannels(0));
  EXPECT_EQ(found.Attribute("n_midi_inputs"), std::to_string(plugin->BusCount(kEvent, kInput)));
  EXPECT_EQ(found.Attribute("n_midi_outputs"), std::to_string(plugin->BusCount(kEvent, kOutput)));
}

}  // namespace yvst3testhost_test
