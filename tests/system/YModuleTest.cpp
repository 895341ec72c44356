#include "system/YModule.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/YEventLock.h"
#include "core/YException.h"
#include "platform/YPlatformFloat.h"
#include "platform/YPlatformThread.h"
#include "system/FileTestSupport.h"
#include "system/YFileStream.h"
#include "system/YLibraryState.h"
#include "system/YMemoryStream.h"
#include "system/YResourceLibrary.h"

namespace {

using StreamTest::Narrow;

std::atomic<int32_t> Constructed{0};
std::atomic<int32_t> Destroyed{0};
std::atomic<int32_t> FontStarts{0};
std::atomic<int32_t> FontStops{0};
std::atomic<bool> FailInitialize{false};

class CountingModule : public YModule {
 public:
  CountingModule() { Constructed.fetch_add(1); }
  ~CountingModule() override { Destroyed.fetch_add(1); }
  void Initialize() override {
    YModule::Initialize();
    if (FailInitialize.load()) ThrowException(YString("Initialisation failed."));
  }
};

std::unique_ptr<YModule> MakeCounting(const YString&) { return std::make_unique<CountingModule>(); }

std::unique_ptr<YModule> MakeNamed(const YString&) {
  auto module = std::make_unique<CountingModule>();
  module->SetModuleName(YString("Tarnwick"));
  return module;
}

std::unique_ptr<YModule> MakeFailing(const YString&) { ThrowException(YString("No module.")); }

void StartFonts() { FontStarts.fetch_add(1); }
void StopFonts() { FontStops.fetch_add(1); }
void FailFonts() { ThrowException(YString("No fonts.")); }

// Each test begins with an empty registry and counters at zero and leaves the
// registry empty and the default factory in place.
class YModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(YModule::GetModuleCount(), 0);
    Constructed = 0;
    Destroyed = 0;
    FontStarts = 0;
    FontStops = 0;
    FailInitialize = false;
    SavedControl = PlatformGetFloatControl();
    YModule::SetFactory(&MakeCounting);
  }
  void TearDown() override {
    YModule::SetFactory(nullptr);
    YModule::SetFontSystemHooks({});
    PlatformSetFloatControl(SavedControl);
    EXPECT_EQ(YModule::GetModuleCount(), 0);
    EXPECT_FALSE(YLibraryState::Get().IsStarted());
  }

  uint32_t SavedControl = 0;
};

TEST_F(YModuleTest, FirstAcquisitionStartsTheFrameworkAndLastReleaseStopsIt) {
  EXPECT_FALSE(YLibraryState::Get().IsStarted());
  YModule* module = YModule::Acquire(YString("Tarnwick"));
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(YLibraryState::Get().IsStarted());
  EXPECT_TRUE(YEventLock::Get().IsActive());
  EXPECT_EQ(module->GetRefCount(), 1);
  EXPECT_EQ(Narrow(module->GetName()), "Tarnwick");
  EXPECT_EQ(Narrow(module->GetDocumentName()), "Doc");
  EXPECT_EQ(module->GetMainThreadId(), PlatformCurrentThreadId());

  YModule* again = YModule::Acquire(YString("Tarnwick"));
  EXPECT_EQ(again, module);
  EXPECT_EQ(module->GetRefCount(), 2);
  YModuleIncRef(module);
  EXPECT_EQ(module->GetRefCount(), 3);
  EXPECT_EQ(Constructed.load(), 1);

  YModuleDecRef(module);
  YModuleDecRef(module);
  EXPECT_EQ(YModule::Find("Tarnwick"), module);
  EXPECT_EQ(Destroyed.load(), 0);
  YModuleDecRef(module);
  EXPECT_EQ(Destroyed.load(), 1);
  EXPECT_EQ(YModule::Find("Tarnwick"), nullptr);
  EXPECT_FALSE(YLibraryState::Get().IsStarted());
  EXPECT_FALSE(YEventLock::Get().IsActive());
}

TEST_F(YModuleTest, AcquisitionAfterFullReleaseStartsAgain) {
  for (int32_t cycle = 1; cycle <= 3; ++cycle) {
    YModule* module = YModule::Acquire(YString("Tarnwick"));
    EXPECT_TRUE(YLibraryState::Get().IsStarted());
    EXPECT_EQ(Constructed.load(), cycle);
    EXPECT_EQ(module->GetRefCount(), 1);
    YModuleDecRef(module);
    EXPECT_EQ(Destroyed.load(), cycle);
    EXPECT_FALSE(YLibraryState::Get().IsStarted());
  }
}

TEST_F(YModuleTest, NamesIgnoreLetterCase) {
  YModule* module = YModule::Acquire(YString("Tarnwick"));
  for (const char* name : {"tarnwick", "TARNWICK", "tArNwIcK"}) {
    EXPECT_EQ(YModule::Find(YString::FromCString(name)), module) << name;
    YModule* same = YModule::Acquire(YString::FromCString(name));
    EXPECT_EQ(same, module) << name;
    YModuleDecRef(same);
  }
  EXPECT_EQ(Constructed.load(), 1);
  EXPECT_EQ(module->GetRefCount(), 1);
  YModuleDecRef(module);
  EXPECT_EQ(YModule::GetModuleCount(), 0);
}

TEST_F(YModuleTest, OtherNamesGetOtherModulesAndTheStateRunsUntilTheLastGoes) {
  YModule* first = YModule::Acquire(YString("Tarnwick"));
  YModule* second = YModule::Acquire(YString("Tarnwick Mono"));
  EXPECT_NE(first, second);
  EXPECT_EQ(YModule::GetModuleCount(), 2);
  YModuleDecRef(first);
  EXPECT_TRUE(YLibraryState::Get().IsStarted());
  EXPECT_EQ(YModule::Find("Tarnwick"), nullptr);
  EXPECT_EQ(YModule::Find("Tarnwick Mono"), second);
  YModuleDecRef(second);
  EXPECT_FALSE(YLibraryState::Get().IsStarted());
}

TEST_F(YModuleTest, ReleasingAModuleWithoutReferencesChangesNothing) {
  YModule* module = YModule::Acquire(YString("Tarnwick"));
  YModuleDecRef(module);
  YModuleDecRef(nullptr);

  // A module built outside the registry holds no reference: a release
  // neither deletes it nor drives its count below zero.
  {
    CountingModule loose;
    YModuleDecRef(&loose);
    EXPECT_EQ(loose.GetRefCount(), 0);
    EXPECT_EQ(Destroyed.load(), 1);
  }
  YLibraryState::Get().Shutdown();  // the loose module started the state
}

TEST_F(YModuleTest, ConstructionSetsFlushToZeroOnTheCallingThread) {
  PlatformSetFloatControl(SavedControl & ~(PlatformFlushToZeroBit | PlatformDenormalsAreZeroBit));
  YModule* module = YModule::Acquire(YString("Tarnwick"));
  const uint32_t control = PlatformGetFloatControl();
  EXPECT_EQ(control & PlatformFlushToZeroBit, PlatformFlushToZeroBit);
  EXPECT_EQ(control & PlatformDenormalsAreZeroBit, PlatformDenormalsAreZeroBit);
  YModuleDecRef(module);
}

TEST_F(YModuleTest, TheConstructingThreadIsTheMainThread) {
  YModule* module = nullptr;
  uint64_t creator = 0;
  std::thread thread([&] {
    module = YModule::Acquire(YString("Tarnwick"));
    creator = PlatformCurrentThreadId();
  });
  thread.join();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->GetMainThreadId(), creator);
  EXPECT_NE(module->GetMainThreadId(), PlatformCurrentThreadId());
  YModuleDecRef(module);
}

TEST_F(YModuleTest, InitializeRecordsTheLibraryFile) {
  YModule* module = YModule::Acquire(YString("Tarnwick"));
  // Linked into this test program, the framework's file is the program's.
  const std::string program = std::filesystem::canonical("/proc/self/exe").string();
  EXPECT_EQ(Narrow(module->GetPath()), program);
  EXPECT_EQ(Narrow(module->GetModuleName()), std::filesystem::path(program).stem().string());
  EXPECT_EQ(Narrow(module->GetResourceFilePath()), std::filesystem::path(program).replace_extension("yrf").string());
  YModuleDecRef(module);
}

TEST_F(YModuleTest, AModuleNameSetBeforeInitializeStays) {
  YModule::SetFactory(&MakeNamed);
  YModule* module = YModule::Acquire(YString("Product"));
  EXPECT_EQ(Narrow(module->GetModuleName()), "Tarnwick");
  EXPECT_FALSE(module->GetPath().IsEmpty());
  YModuleDecRef(module);
}

// Writes the resource file beside this test program for the life of the
// object (the framework's library file is the program here).
class ResourceFileBesideProgram {
 public:
  explicit ResourceFileBesideProgram(const std::vector<unsigned char>& bytes)
      : Path(std::filesystem::path(std::filesystem::canonical("/proc/self/exe")).replace_extension("yrf")) {
    std::FILE* file = std::fopen(Path.c_str(), "wb");
    if (file != nullptr) {
      std::fwrite(bytes.data(), 1, bytes.size(), file);
      std::fclose(file);
    }
  }
  ~ResourceFileBesideProgram() {
    if (!Kept) std::filesystem::remove(Path);
  }
  // Leaves the file in place when the object goes.
  void Keep() { Kept = true; }

 private:
  std::filesystem::path Path;
  bool Kept = false;
};

std::vector<unsigned char> LibraryBytes(const char* name) {
  YResourceLibrary library;
  library.AddResource(YString::FromCString(name), "x", 1, false);
  YMemoryStream stream;
  library.SaveToStream(stream);
  return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetSize());
}

TEST_F(YModuleTest, WithoutEmbeddedResourcesTheFileBesideTheLibraryIsRead) {
  ResourceFileBesideProgram file(LibraryBytes("fromfile"));
  YModule* module = YModule::Acquire(YString("Tarnwick"));
  EXPECT_TRUE(YLibraryState::Get().Resources.HasResource(YString("fromfile")));
  YModuleDecRef(module);
  EXPECT_FALSE(YLibraryState::Get().Resources.HasIndex());
}

TEST_F(YModuleTest, AnEmbeddedContainerTakesPrecedenceOverTheFile) {
  ResourceFileBesideProgram file(LibraryBytes("fromfile"));
  const std::vector<unsigned char> embedded = LibraryBytes("embedded");
  YLibraryState::Get().SetEmbeddedResourceBlock(embedded.data(), int64_t(embedded.size()));
  YModule* module = YModule::Acquire(YString("Tarnwick"));
  EXPECT_TRUE(YLibraryState::Get().Resources.HasResource(YString("embedded")));
  EXPECT_FALSE(YLibraryState::Get().Resources.HasResource(YString("fromfile")));
  YModuleDecRef(module);
  YLibraryState::Get().SetEmbeddedResourceBlock(nullptr, 0);
}

TEST_F(YModuleTest, AnUnreadableResourceFileLeavesTheResourcesEmpty) {
  ResourceFileBesideProgram file(std::vector<unsigned char>{1, 2, 3});
  YModule* module = YModule::Acquire(YString("Tarnwick"));
  EXPECT_NE(module, nullptr);
  EXPECT_EQ(YLibraryState::Get().Resources.GetResourceCount(), 0);
  YModuleDecRef(module);
}

// A resource file that is no regular file is refused at once (a FIFO would
// hold the loading thread for ever, a link to /dev/zero stream for ever), and
// one larger than a resource file may be before a byte of it is read.
TEST_F(YModuleTest, AResourceFileBeyondTheBoundsIsNotRead) {
  const std::filesystem::path path =
      std::filesystem::path(std::filesystem::canonical("/proc/self/exe")).replace_extension("yrf");
  const std::vector<unsigned char> good = LibraryBytes("fromfile");
  const std::function<void()> makers[] = {
      [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
      [&] { std::filesystem::create_symlink("/dev/zero", path); },
      [&] {
        ResourceFileBesideProgram(good).Keep();
        std::filesystem::resize_file(path, uintmax_t(MaxResourceFileSize + 1));
      },
  };
  for (const auto& make : makers) {
    make();
    YModule* module = YModule::Acquire(YString("Tarnwick"));
    EXPECT_NE(module, nullptr);
    EXPECT_EQ(YLibraryState::Get().Resources.GetResourceCount(), 0);
    YModuleDecRef(module);
    std::filesystem::remove(path);
  }
  // The same library within the bounds is read.
  ResourceFileBesideProgram file(good);
  std::filesystem::resize_file(path, uintmax_t(MaxResourceFileSize));
  YModule* module = YModule::Acquire(YString("Tarnwick"));
  EXPECT_TRUE(YLibraryState::Get().Resources.HasResource(YString("fromfile")));
  YModuleDecRef(module);
}

TEST(YModuleChangeExtensionTest, ReplacesOnlyAnExtensionOfTheName) {
  struct Case {
    const char* Path;
    const char* Extension;
    const char* Expected;
  };
  const Case cases[] = {
      {"/a.b/c", "yrf", "/a.b/c.yrf"},  // a dot before the last separator is no extension
      {"/x/lib.so", "yrf", "/x/lib.yrf"},
      {"/x/lib.so", "", "/x/lib."},
      {"/x/lib.tar.gz", "yrf", "/x/lib.tar.yrf"},
      {"/x/lib", "yrf", "/x/lib.yrf"},
      {"/x/lib.", "yrf", "/x/lib.yrf"},
      {"C:\\x.y\\lib", "yrf", "C:\\x.y\\lib.yrf"},
      {"lib.so", "yrf", "lib.yrf"},
      {"", "yrf", ".yrf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Narrow(YModule::ChangeExtension(YString::FromCString(c.Path), YString::FromCString(c.Extension))),
              c.Expected)
        << c.Path;
  }
}

TEST_F(YModuleTest, AFailingFactoryRegistersNothingAndLeavesTheStateDown) {
  YModule::SetFactory(&MakeFailing);
  EXPECT_THROW(YModule::Acquire(YString("Tarnwick")), YException);
  EXPECT_EQ(YModule::GetModuleCount(), 0);
  EXPECT_FALSE(YLibraryState::Get().IsStarted());
}

TEST_F(YModuleTest, AModuleThatFailsToInitializeIsNeverHandedOut) {
  FailInitialize = true;
  EXPECT_THROW(YModule::Acquire(YString("Tarnwick")), YException);
  EXPECT_EQ(Constructed.load(), 1);
  EXPECT_EQ(Destroyed.load(), 1);
  EXPECT_EQ(YModule::Find("Tarnwick"), nullptr);
  EXPECT_FALSE(YLibraryState::Get().IsStarted());

  // A second module keeps the state running when another fails.
  FailInitialize = false;
  YModule* kept = YModule::Acquire(YString("Kept"));
  FailInitialize = true;
  EXPECT_THROW(YModule::Acquire(YString("Tarnwick")), YException);
  EXPECT_TRUE(YLibraryState::Get().IsStarted());
  EXPECT_EQ(YModule::GetModuleCount(), 1);
  YModuleDecRef(kept);
}

TEST_F(YModuleTest, EveryModuleStartsAndStopsTheFontSystemOnce) {
  YModule::SetFontSystemHooks({&StartFonts, &StopFonts});
  YModule* first = YModule::Acquire(YString("One"));
  YModule* second = YModule::Acquire(YString("Two"));
  YModule* again = YModule::Acquire(YString("one"));
  EXPECT_EQ(FontStarts.load(), 2);
  YModuleDecRef(first);
  YModuleDecRef(again);
  EXPECT_EQ(FontStops.load(), 1);
  YModuleDecRef(second);
  EXPECT_EQ(FontStops.load(), 2);
}

TEST_F(YModuleTest, AFontSystemThatFailsToStartIsNotStopped) {
  YModule::SetFontSystemHooks({&FailFonts, &StopFonts});
  YModule* module = YModule::Acquire(YString("Tarnwick"));
  ASSERT_NE(module, nullptr);
  YModuleDecRef(module);
  EXPECT_EQ(FontStops.load(), 0);
}

TEST_F(YModuleTest, ConcurrentAcquisitionsAndReleasesBalance) {
  constexpr int32_t ThreadCount = 8;
  constexpr int32_t Rounds = 200;
  const char* const names[] = {"Tarnwick", "TARNWICK", "Other"};
  std::atomic<int32_t> wrongModules{0};
  std::vector<std::thread> threads;
  for (int32_t t = 0; t < ThreadCount; ++t) {
    threads.emplace_back([&, t] {
      for (int32_t round = 0; round < Rounds; ++round) {
        const YString name = YString::FromCString(names[(t + round) % 3]);
        YModule* module = YModule::Acquire(name);
        YModuleIncRef(module);
        // The module handed out is alive and registered under its name.
        if (YModule::Find(name.View()) != module || module->GetRefCount() < 2) wrongModules.fetch_add(1);
        YModuleDecRef(module);
        YModuleDecRef(module);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrongModules.load(), 0);
  EXPECT_EQ(YModule::GetModuleCount(), 0);
  EXPECT_EQ(Constructed.load(), Destroyed.load());
  EXPECT_FALSE(YLibraryState::Get().IsStarted());
}

TEST_F(YModuleTest, AHeldModuleIsBuiltOnceWhileOthersComeAndGo) {
  YModule* held = YModule::Acquire(YString("Tarnwick"));
  std::vector<std::thread> threads;
  for (int32_t t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int32_t round = 0; round < 100; ++round) YModuleDecRef(YModule::Acquire(YString("tarnwick")));
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(Constructed.load(), 1);
  EXPECT_EQ(held->GetRefCount(), 1);
  YModuleDecRef(held);
  EXPECT_EQ(Destroyed.load(), 1);
}

class YModuleDataFolderTest : public FileTest::FileTestFixture {
 protected:
  void SetUp() override {
    FileTestFixture::SetUp();
    YModule::SetFactory(&MakeNamed);
    Module = YModule::Acquire(YString("Product"));
  }
  void TearDown() override {
    YModuleDecRef(Module);
    YModule::SetFactory(nullptr);
    FileTestFixture::TearDown();
  }
  YModule* Module = nullptr;
};

TEST_F(YModuleDataFolderTest, AModulesFilesLieInItsSubfolder) {
  EXPECT_EQ(Narrow(YModule::GetDataPath_File_GlobalOfModule(*Module, YString("a.xml"))),
            Root + "/shared/Corvane/Tarnwick/a.xml");
  EXPECT_EQ(Narrow(YModule::GetDataPath_File_UserOfModule(*Module, YString("GlobalConfiguration.xml"), false)),
            Root + "/home/data/Corvane/Tarnwick/GlobalConfiguration.xml");
}

TEST_F(YModuleDataFolderTest, AUserFileIsCopiedFromTheSharedFolderWhenAskedFor) {
  MakeFolder("shared/Corvane/Tarnwick");
  FileTest::WriteFile(Path("shared/Corvane/Tarnwick/Presets.xml"), "factory");
  const YString path = YModule::GetDataPath_File_UserOfModule(*Module, YString("Presets.xml"), true);
  EXPECT_EQ(Narrow(path), Root + "/home/data/Corvane/Tarnwick/Presets.xml");
  EXPECT_EQ(FileTest::ReadFile(Narrow(path)), "factory");
}

}  // namespace
