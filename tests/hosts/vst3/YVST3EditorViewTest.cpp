// The VST 3 editor view over a real editor window in the recording window
// system: view names and platform types, the size before and after attached,
// the size constraint, the host's onSize and the editor's own size change
// with the three guards, the parameter under a point, keys, the host without
// a run loop, a failing window, and the host's context menu of a parameter.

#include "hosts/vst3/YAudioPluginVST3Editor.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ReportCapture.h"
#include "VST3AdapterTestSupport.h"
#include "YVST3TestHostEditor.h"
#include "editor/YPluginEditorWindow.h"
#include "gui/GuiTestSupport.h"
#include "gui/YControlEvent.h"
#include "gui/YParameterBinding.h"
#include "params/YTypedParameters.h"

using namespace YVST3;

namespace yvst3editorview_test {

// The editor window with a knob bound to a host parameter, a caption beside
// it, and switches that make its size constraint or a key throw.
class ViewWindow : public YPluginEditorWindow {
 public:
  ViewWindow(YControl* parent, YAudioPlugin* plugin) : YPluginEditorWindow(parent, YString("Editor"), plugin) {}
  YPoint ConstrainWindowSize(YPoint size) override {
    if (ThrowOnConstrain) throw std::runtime_error("broken");
    return YPoint{std::min(size.X, 1000), std::min(size.Y, 800)};
  }
  int32_t OnEvent(YControlEvent* event) override {
    if (event->IsKeyboard()) {
      if (ThrowOnKey) throw std::runtime_error("broken");
      Keys.push_back(event->Type == YControlEvent::Char
                         ? "char " + std::string(1, char(event->Character))
                         : std::to_string(event->Type) + " " + std::to_string(event->Key));
      return TakesKeys ? 1 : 0;
    }
    return YPluginEditorWindow::OnEvent(event);
  }
  // The native window's first sizing asks the host while attached runs.
  void OpenNativeWindow(bool standalone) override {
    YPluginEditorWindow::OpenNativeWindow(standalone);
    if (AskWhileOpening) AnsweredWhileOpening = GetPlugin()->PluginInterface->ChangeEditorSize(321, 123) ? 1 : 0;
  }
  bool ThrowOnConstrain = false;
  bool ThrowOnKey = false;
  bool TakesKeys = false;
  bool AskWhileOpening = false;
  int32_t AnsweredWhileOpening = -1;
  std::vector<std::string> Keys;
};

class EditorPlugin : public VST3ListeningPlugin {
 public:
  static constexpr int32_t ExtraCount = 6;
  EditorPlugin(GuiTest::World* world, int32_t boundIndex) : world(world), boundIndex(boundIndex) {
    for (int32_t i = 0; i < ExtraCount; ++i) {
      Extra[i].Init(this, YString::FromCString(Names[i]), YString(), YString::FromCString("Moves the level."));
    }
  }
  bool PrepareEditor() override { return WithEditor; }
  std::unique_ptr<YEditorWindowInterface> CreateEditorWindow(const YString&) override {
    auto window = std::make_unique<ViewWindow>(world->PseudoRoot.get(), this);
    world->System.Name(window.get(), "Editor");
    Knob = new YControl(window.get(), YString("Knob"));
    Caption = new YControl(window.get(), YString("Caption"));
    Caption->SetCaption(YString("Gain"), 0);
    if (YParameter* parameter = GetParameterList().GetParameter(boundIndex)) BindParameterControl(*parameter, *Knob);
    Window = window.get();
    return window;
  }
  // The children where the tests look for them (the layout may have moved
  // them).
  void PlaceChildren() {
    GuiTest::Place(*Knob, 10, 10, 50, 50);
    GuiTest::Place(*Caption, 100, 10, 80, 20);
  }
  static constexpr const char* Names[ExtraCount] = {"A", "B", "C", "D", "E", "F"};
  double Numbers[ExtraCount] = {};
  YDoubleParameter Extra[ExtraCount] = {YDoubleParameter{YValueStore::Bind(Numbers[0]), 0.0, 1.0},
                                        YDoubleParameter{YValueStore::Bind(Numbers[1]), 0.0, 1.0},
                                        YDoubleParameter{YValueStore::Bind(Numbers[2]), 0.0, 1.0},
                                        YDoubleParameter{YValueStore::Bind(Numbers[3]), 0.0, 1.0},
                                        YDoubleParameter{YValueStore::Bind(Numbers[4]), 0.0, 1.0},
                                        YDoubleParameter{YValueStore::Bind(Numbers[5]), 0.0, 1.0}};
  bool WithEditor = true;
  ViewWindow* Window = nullptr;
  YControl* Knob = nullptr;
  YControl* Caption = nullptr;

 private:
  GuiTest::World* world;
  int32_t boundIndex;
};

class VST3EditorView : public testing::Test {
 protected:
  static constexpr int32_t BoundIndex = 5;

  void SetUp() override { Make(u"Tarnwick Test Host"); }

  void Make(const char16_t* hostName) {
    Drop();
    application = std::make_unique<YVST3HostApplication>(hostName);
    auto made = std::make_unique<EditorPlugin>(&world, BoundIndex);
    plugin = made.get();
    processor = MakeVST3Adapter(std::move(made));
    adapter = AdapterOf(processor);
    controller = YVST3Ptr<IEditController>::Query(processor.Get());
    component = YVST3Ptr<IComponent>::Query(processor.Get());
    ASSERT_EQ(component->initialize(application.get()), kResultOk);
    ASSERT_EQ(controller->setComponentHandler(&handler), kResultOk);
    ASSERT_GT(plugin->GetHostParameterCount(), BoundIndex);
  }

  void Drop() {
    if (view) {
      view->setFrame(nullptr);
      view->release();
      view = nullptr;
    }
    if (component) component->terminate();
    controller.Reset();
    component.Reset();
    processor.Reset();
  }

  void TearDown() override { Drop(); }

  IPlugView* OpenView() {
    view = controller->createView("editor");
    if (view) view->setFrame(&frame);
    return view;
  }
  tresult Attach() { return view->attached(reinterpret_cast<void*>(uintptr_t(0x77)), kPlatformTypeX11EmbedWindowID); }

  void ExpectGuardsAtRest() {
    EXPECT_TRUE(adapter->IsResizeGuardFree());
    EXPECT_FALSE(adapter->IsViewResizing());
    EXPECT_TRUE(adapter->IsHostResizeAllowed());
  }

  GuiTest::World world;
  std::unique_ptr<YVST3HostApplication> application;
  YVST3ComponentHandler handler;
  YVST3TestRunLoop loop;
  YVST3TestFrame frame{&loop};
  EditorPlugin* plugin = nullptr;
  YAudioPluginVST3Adapter* adapter = nullptr;
  YVST3Ptr<IAudioProcessor> processor;
  YVST3Ptr<IEditController> controller;
  YVST3Ptr<IComponent> component;
  IPlugView* view = nullptr;
  ReportCapture reports;
};

TEST_F(VST3EditorView, OnlyTheNameEditorMakesAView) {
  const struct {
    const char* name;
    bool made;
  } cases[] = {{"editor", true}, {"Editor", false}, {"", false}, {"editor ", false}, {nullptr, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
    IPlugView* made = controller->createView(c.name);
    EXPECT_EQ(made != nullptr, c.made);
    if (made) {
      EXPECT_EQ(static_cast<IPlugView*>(adapter->GetEditorView()), made);
      made->release();
      EXPECT_EQ(adapter->GetEditorView(), nullptr) << "the view's end clears the adapter's view";
    }
  }
}

TEST_F(VST3EditorView, TheViewAnswersItsFacesAndOnlyTheX11PlatformType) {
  ASSERT_NE(OpenView(), nullptr);
  EXPECT_TRUE(YVST3Ptr<IParameterFinder>::Query(view));
  EXPECT_TRUE(YVST3Ptr<IPlugViewContentScaleSupport>::Query(view));
  EXPECT_TRUE(YVST3Ptr<IPlugView>::Query(view));
  EXPECT_FALSE(YVST3Ptr<IEditController>::Query(view));
  const struct {
    const char* type;
    tresult answer;
  } cases[] = {{"X11EmbedWindowID", kResultTrue},  {"HWND", kResultFalse}, {"NSView", kResultFalse},
               {"x11embedwindowid", kResultFalse}, {"", kResultFalse},     {nullptr, kResultFalse}};
  for (const auto& c : cases) EXPECT_EQ(view->isPlatformTypeSupported(c.type), c.answer) << (c.type ? c.type : "null");
  EXPECT_EQ(view->canResize(), kResultTrue);
  EXPECT_EQ(view->onWheel(1.0f), kResultFalse);
  EXPECT_EQ(view->onFocus(1), kResultFalse);
}

TEST_F(VST3EditorView, GetSizeBeforeAttachedMakesTheEditorAndReportsTinyLengthsAsNone) {
  ASSERT_NE(OpenView(), nullptr);
  ViewRect rect{};
  ASSERT_EQ(view->getSize(&rect), kResultOk);
  ASSERT_NE(plugin->Window, nullptr) << "getSize creates the editor";
  const YPoint size = plugin->Window->GetEffectiveSize();
  EXPECT_EQ(rect.right, size.X);
  EXPECT_EQ(rect.bottom, size.Y);
  const struct {
    YPoint size;
    int32_t width, height;
  } cases[] = {{{3, 300}, 0, 300}, {{4, 4}, 0, 0}, {{5, 300}, 5, 300}, {{640, 2}, 640, 0}};
  for (const auto& c : cases) {
    plugin->Window->size = c.size;
    ViewRect reported{};
    ASSERT_EQ(view->getSize(&reported), kResultOk);
    EXPECT_EQ(reported.getWidth(), c.width);
    EXPECT_EQ(reported.getHeight(), c.height);
  }

  // Without an editor the rectangle stays as it was.
  Make(u"Host");
  plugin->WithEditor = false;
  ASSERT_NE(OpenView(), nullptr);
  ViewRect kept{1, 2, 3, 4};
  EXPECT_EQ(view->getSize(&kept), kResultOk);
  EXPECT_EQ(kept.right, 3);
  EXPECT_EQ(view->getSize(nullptr), kInvalidArgument);
}

TEST_F(VST3EditorView, AttachedEmbedsTheWindowAndItsFirstSizingDoesNotReachTheHost) {
  ASSERT_NE(OpenView(), nullptr);
  ASSERT_TRUE(plugin->CreateEditor());
  plugin->Window->AskWhileOpening = true;
  ASSERT_EQ(Attach(), kResultOk);
  EXPECT_EQ(plugin->Window->AnsweredWhileOpening, 0) << "ChangeEditorSize during attached answers false";
  EXPECT_TRUE(frame.Resizes.empty());
  EXPECT_TRUE(plugin->IsEditorShown());
  ASSERT_NE(world.System.Find(plugin->Window), nullptr);
  EXPECT_EQ(world.System.Find(plugin->Window)->Host, YNativeHandle(0x77));
  EXPECT_TRUE(world.System.Find(plugin->Window)->Visible);
  ExpectGuardsAtRest();
  EXPECT_EQ(Attach(), kResultFalse) << "a view attaches once";

  EXPECT_EQ(view->removed(), kResultFalse);
  EXPECT_FALSE(plugin->IsEditorShown());
  EXPECT_FALSE(plugin->Window->HasNativeWindow());
  EXPECT_TRUE(plugin->HasEditorWindow()) << "the window outlives the view's attachment";
}

TEST_F(VST3EditorView, AHostWithoutRunLoopGetsNoEditor) {
  YVST3TestFrame bare(nullptr);
  view = controller->createView("editor");
  ASSERT_NE(view, nullptr);
  view->setFrame(&bare);
  EXPECT_EQ(Attach(), kResultFalse);
  EXPECT_FALSE(plugin->HasEditorWindow());
  view->setFrame(nullptr);
  EXPECT_EQ(Attach(), kResultFalse) << "nor without a frame";
  EXPECT_FALSE(plugin->HasEditorWindow());
}

TEST_F(VST3EditorView, CheckSizeConstraintGivesAtLeastTheMinimalSize) {
  ASSERT_NE(OpenView(), nullptr);
  EXPECT_EQ(view->checkSizeConstraint(nullptr), kInvalidArgument);
  ViewRect none{0, 0, 10, 10};
  plugin->WithEditor = false;
  EXPECT_EQ(view->checkSizeConstraint(&none), kResultFalse) << "no editor window";
  plugin->WithEditor = true;
  ASSERT_TRUE(plugin->CreateEditor());
  plugin->Window->minimalSize = YPoint{200, 150};
  const struct {
    ViewRect in, out;
  } cases[] = {
      {{0, 0, 100, 100}, {0, 0, 200, 150}},      // below the minimum
      {{10, 20, 410, 320}, {10, 20, 410, 320}},  // taken as it is
      {{0, 0, 100, 500}, {0, 0, 200, 500}},      // one side below
      {{5, 5, 2005, 1005}, {5, 5, 1005, 805}},   // the window's own limit
  };
  for (const auto& c : cases) {
    ViewRect rect = c.in;
    ASSERT_EQ(view->checkSizeConstraint(&rect), kResultOk);
    EXPECT_EQ(rect.left, c.out.left);
    EXPECT_EQ(rect.top, c.out.top);
    EXPECT_EQ(rect.right, c.out.right);
    EXPECT_EQ(rect.bottom, c.out.bottom);
  }
}

TEST_F(VST3EditorView, OnSizeIsNotSentBackButTheEditorsOwnChangeReachesTheHost) {
  ASSERT_NE(OpenView(), nullptr);
  ViewRect early{0, 0, 500, 400};
  EXPECT_EQ(view->onSize(&early), kResultFalse);
  EXPECT_FALSE(plugin->HasEditorWindow()) << "onSize before attached does nothing";
  ASSERT_EQ(Attach(), kResultOk);
  frame.Resizes.clear();

  ViewRect fromHost{0, 0, 500, 400};
  EXPECT_EQ(view->onSize(&fromHost), kResultFalse);
  EXPECT_EQ(plugin->Window->size, (YPoint{500, 400}));
  // The window system reports the applied size later; the host gave it.
  plugin->Window->OnWindowSizeApplied(YPoint{}, YPoint{500, 400});
  EXPECT_TRUE(adapter->ChangeEditorSize(500, 400));
  EXPECT_TRUE(frame.Resizes.empty()) << "the host's own size is not sent back";
  ExpectGuardsAtRest();

  // A change made inside the editor reaches the host, whose onSize reply
  // does not come back again.
  plugin->Window->OnWindowSizeApplied(YPoint{500, 400}, YPoint{640, 480});
  ASSERT_EQ(frame.Resizes.size(), 1u);
  EXPECT_EQ(frame.Resizes[0].view, view);
  EXPECT_EQ(frame.Resizes[0].rect.right, 640);
  EXPECT_EQ(frame.Resizes[0].rect.bottom, 480);
  EXPECT_EQ(plugin->Window->size, (YPoint{640, 480}));
  ExpectGuardsAtRest();
}

TEST_F(VST3EditorView, ChangeEditorSizeWithoutFrameOrWindowDoesNotReachTheHost) {
  EXPECT_FALSE(adapter->ChangeEditorSize(300, 200)) << "no editor window";
  ASSERT_NE(OpenView(), nullptr);
  ASSERT_EQ(Attach(), kResultOk);
  view->setFrame(nullptr);
  EXPECT_FALSE(adapter->ChangeEditorSize(300, 200)) << "no frame";
  ExpectGuardsAtRest();
}

TEST_F(VST3EditorView, FailuresAreReportedAndEveryGuardReturnsToRest) {
  ASSERT_NE(OpenView(), nullptr);
  ASSERT_EQ(Attach(), kResultOk);
  frame.Resizer = [](int32_t, int32_t) { throw std::runtime_error("host broke"); };
  EXPECT_FALSE(adapter->ChangeEditorSize(700, 500));
  ExpectGuardsAtRest();
  frame.Resizer = nullptr;
  plugin->Window->ThrowOnConstrain = true;
  ViewRect rect{0, 0, 300, 300};
  EXPECT_EQ(view->checkSizeConstraint(&rect), kResultFalse);
  plugin->Window->ThrowOnKey = true;
  EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultFalse);
  const std::vector<std::string> expected = {"SYSTEM EXCEPTION! YAudioPluginVST3Adapter::ChangeEditorSize",
                                             "SYSTEM EXCEPTION! YAudioPluginVST3Adapter::YEditor::checkSizeConstraint",
                                             "SYSTEM EXCEPTION! ProcessVSTKeyDown"};
  EXPECT_EQ(ReportCapture::Get(), expected);
  ExpectGuardsAtRest();
  // The editor works on afterwards.
  plugin->Window->ThrowOnConstrain = false;
  EXPECT_EQ(view->checkSizeConstraint(&rect), kResultOk);
  EXPECT_TRUE(adapter->ChangeEditorSize(710, 510));
  EXPECT_EQ(frame.Resizes.size(), 2u);
}

TEST_F(VST3EditorView, FindParameterNamesTheBoundHostParameterUnderThePoint) {
  ASSERT_NE(OpenView(), nullptr);
  auto finder = YVST3Ptr<IParameterFinder>::Query(view);
  ASSERT_TRUE(finder);
  ParamID id = 999;
  EXPECT_EQ(finder->findParameter(20, 20, id), kResultFalse) << "no editor yet";
  ASSERT_EQ(Attach(), kResultOk);
  plugin->PlaceChildren();
  const struct {
    const char* name;
    int32_t x, y;
    tresult answer;
  } cases[] = {{"knob", 20, 20, kResultOk},
               {"caption", 120, 15, kResultFalse},
               {"empty area", 300, 200, kResultFalse}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    id = 999;
    EXPECT_EQ(finder->findParameter(c.x, c.y, id), c.answer);
    EXPECT_EQ(id, c.answer == kResultOk ? ParamID(BoundIndex) : ParamID(999));
  }
}

TEST_F(VST3EditorView, KeysGoThroughTheTranslationAndUnusedKeysStayWithTheHost) {
  ASSERT_NE(OpenView(), nullptr);
  EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultFalse) << "no editor window";
  ASSERT_EQ(Attach(), kResultOk);
  EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultFalse) << "the window did not take it";
  EXPECT_EQ(view->onKeyDown(0, 10, 0), kResultFalse);
  EXPECT_EQ(view->onKeyUp(u'a', 0, 0), kResultFalse);
  EXPECT_EQ(plugin->Window->Keys, (std::vector<std::string>{"char a", "13 65", "13 36", "14 65"}));
  plugin->Window->TakesKeys = true;
  EXPECT_EQ(view->onKeyDown(u'5', 0, 0), kResultOk);
  EXPECT_EQ(view->onKeyDown(0, 3, 0), kResultFalse) << "clear has no key code";
  EXPECT_EQ(view->onKeyDown(0, 300, 0), kResultFalse) << "beyond the table";
}

TEST_F(VST3EditorView, ContentScaleRereadsTheDisplayAndAsksTheHostForTheWindowSize) {
  ASSERT_NE(OpenView(), nullptr);
  auto scale = YVST3Ptr<IPlugViewContentScaleSupport>::Query(view);
  ASSERT_TRUE(scale);
  EXPECT_EQ(scale->setContentScaleFactor(2.0f), kResultFalse) << "no editor window";
  ASSERT_EQ(Attach(), kResultOk);
  frame.Resizes.clear();
  frame.CallOnSize = true;
  EXPECT_EQ(scale->setContentScaleFactor(2.0f), kResultOk);
  ASSERT_EQ(frame.Resizes.size(), 1u);
  EXPECT_EQ(frame.Resizes[0].rect.right, plugin->Window->GetEffectiveSize().X);
  ExpectGuardsAtRest();
  view->setFrame(nullptr);
  EXPECT_EQ(scale->setContentScaleFactor(2.0f), kResultFalse) << "no frame";
}

TEST_F(VST3EditorView, TheViewsEndDetachesWhatTheHostLeftAttached) {
  ASSERT_NE(OpenView(), nullptr);
  ASSERT_EQ(Attach(), kResultOk);
  view->release();  // no removed, no setFrame(null)
  view = nullptr;
  EXPECT_FALSE(plugin->IsEditorShown());
  EXPECT_EQ(adapter->GetEditorView(), nullptr);
  EXPECT_FALSE(adapter->ChangeEditorSize(100, 100)) << "the frame went with the view";
  EXPECT_EQ(loop.References(), 1u) << "the run loop is released";
}

TEST_F(VST3EditorView, AViewThatOutlivesItsAdapterAnswersNothing) {
  ASSERT_NE(OpenView(), nullptr);
  ASSERT_EQ(Attach(), kResultOk);
  IPlugView* kept = view;
  view = nullptr;
  component->terminate();
  controller.Reset();
  component.Reset();
  processor.Reset();  // the adapter and its plug-in go
  ViewRect rect{};
  EXPECT_EQ(kept->getSize(&rect), kResultFalse);
  EXPECT_EQ(kept->removed(), kResultFalse);
  EXPECT_EQ(kept->setFrame(nullptr), kResultFalse);
  kept->release();
}

// ---- the host's context menu ----

class VST3HostMenu : public VST3EditorView {
 protected:
  void SetUp() override {
    VST3EditorView::SetUp();
    Open();
  }
  void Open() {
    ASSERT_NE(OpenView(), nullptr);
    ASSERT_EQ(Attach(), kResultOk);
  }
  // A press of the kind with the modifiers on host parameter index; the
  // kind the plug-in's own handling sees afterwards.
  int32_t Press(int32_t index, int32_t kind, uint8_t modifiers = 0) {
    YParameterGestureArgs event;
    event.Kind = kind;
    event.Modifiers = modifiers;
    adapter->TouchAutomation(index, event);
    return event.Kind;
  }
};

TEST_F(VST3HostMenu, ARightOrMiddlePressOpensTheHostsMenuWithThePluginsEntries) {
  world.System.Pointer = YPoint{140, 90};
  const YPoint origin = world.System.Find(plugin->Window)->Position;
  EXPECT_EQ(Press(3, YControlEvent::RightButtonDown), -1);
  ASSERT_EQ(handler.Menus.size(), 1u);
  EXPECT_EQ(handler.MenuRequests[0].first, view);
  EXPECT_EQ(handler.MenuRequests[0].second, 3);
  YVST3TestContextMenu& menu = *handler.Menus[0];
  EXPECT_EQ(menu.Names(), (std::vector<std::string>{"Default value", "Help"}));
  IContextMenuItem item{};
  IContextMenuTarget* target = nullptr;
  ASSERT_EQ(menu.getItem(0, item, &target), kResultOk);
  EXPECT_EQ(item.tag, YAudioPlugin::CommandDefaultValue);
  EXPECT_EQ(item.flags, 0);
  ASSERT_EQ(menu.Popups.size(), 1u);
  EXPECT_EQ(menu.Popups[0], std::make_pair(140 - origin.X, 90 - origin.Y));

  // "Default value" runs command 1 on parameter 3.
  YParameter* parameter = plugin->GetParameterList().GetParameter(3);
  ASSERT_NE(parameter, nullptr);
  const double initial = parameter->GetDefaultNormalized();
  parameter->SetNormalized(initial < 0.5 ? 0.9 : 0.1);
  ASSERT_NE(parameter->GetNormalized(), initial);
  EXPECT_EQ(menu.Choose(0), kResultOk);
  EXPECT_DOUBLE_EQ(parameter->GetNormalized(), initial);

  // The release of that press opens no menu of the plug-in's own.
  EXPECT_EQ(Press(3, YParameterGestureArgs::MenuRequest), -1);
  EXPECT_EQ(Press(3, YParameterGestureArgs::MenuRequest), YParameterGestureArgs::MenuRequest) << "a later one does";

  EXPECT_EQ(Press(3, YControlEvent::MiddleButtonDown), -1);
  EXPECT_EQ(handler.Menus.size(), 2u);
  EXPECT_TRUE(handler.Calls().empty()) << "no gesture reaches the host from a press";
}

TEST_F(VST3HostMenu, OtherPressesModifiersAndIndexesOpenNothing) {
  const struct {
    const char* name;
    int32_t index;
    int32_t kind;
    uint8_t modifiers;
  } cases[] = {
      {"shift", 3, YControlEvent::RightButtonDown, YControlEvent::ShiftKey},
      {"ctrl", 3, YControlEvent::RightButtonDown, YControlEvent::ControlKey},
      {"alt", 3, YControlEvent::RightButtonDown, YControlEvent::AltKey},
      {"left press", 3, YControlEvent::LeftButtonDown, 0},
      {"left release", 3, YControlEvent::LeftButtonUp, 0},
      {"right release", 3, YParameterGestureArgs::MenuRequest, 0},
      {"index beyond the list", 100000, YControlEvent::RightButtonDown, 0},
      {"negative index", -1, YControlEvent::RightButtonDown, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Press(c.index, c.kind, c.modifiers), c.kind);
  }
  EXPECT_TRUE(handler.MenuRequests.empty());
  EXPECT_TRUE(handler.Calls().empty()) << "gestures of ours are not sent either";
}

TEST_F(VST3HostMenu, WithoutTheHandlersMenuFaceOrAMenuThePluginsOwnHandlingStays) {
  handler.MakesMenus = false;
  EXPECT_EQ(Press(3, YControlEvent::RightButtonDown), YControlEvent::RightButtonDown);
  EXPECT_EQ(handler.MenuRequests.size(), 1u);
  EXPECT_EQ(Press(3, YParameterGestureArgs::MenuRequest), YParameterGestureArgs::MenuRequest);
  handler.OffersMenus = false;
  handler.MakesMenus = true;
  EXPECT_EQ(Press(3, YControlEvent::RightButtonDown), YControlEvent::RightButtonDown);
  EXPECT_EQ(handler.MenuRequests.size(), 1u);
}

TEST_F(VST3HostMenu, HostsNamedBitwigGetNoMenuFromHere) {
  for (const char16_t* name : {u"Bitwig Studio", u"the BITWIG host", u"bitwig"}) {
    Make(name);
    Open();
    EXPECT_EQ(Press(3, YControlEvent::RightButtonDown), YControlEvent::RightButtonDown);
    EXPECT_TRUE(handler.MenuRequests.empty());
  }
  Make(u"Bitwi");
  Open();
  EXPECT_EQ(Press(3, YControlEvent::RightButtonDown), -1);
}

TEST_F(VST3HostMenu, AChoiceOfAnIndexBeyondTheListChangesNothing) {
  YPluginContextMenuTarget* target = new YPluginContextMenuTarget(adapter, 100000);
  EXPECT_EQ(target->executeMenuItem(YAudioPlugin::CommandDefaultValue), kResultOk);
  EXPECT_EQ(target->executeMenuItem(77), kResultOk);
  void* face = nullptr;
  EXPECT_EQ(target->queryInterface(IContextMenuTarget::iid.Data(), &face), kResultOk);
  EXPECT_EQ(target->release(), 1u);
  EXPECT_EQ(target->release(), 0u);
  EXPECT_TRUE(ReportCapture::Get().empty());
}

}  // namespace yvst3editorview_test
