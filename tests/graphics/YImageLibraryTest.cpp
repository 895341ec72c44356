#include "graphics/YImageLibrary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "core/YException.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/YBitmap.h"
#include "graphics/YColorAdjustment.h"
#include "graphics/YFontFace.h"
#include "graphics/YImageDecodeAhead.h"
#include "graphics/YImageRows.h"
#include "graphics/YImageSet.h"
#include "system/StreamTestSupport.h"
#include "system/YMemoryStream.h"
#include "system/YModule.h"

using StreamTest::ToYString;

namespace {

// The YIMG bytes (type 0) of a pattern image of the size.
std::vector<uint8_t> YimgBytes(int32_t width, int32_t height, uint32_t seed = 1) {
  YBitmap image;
  FillPattern(image, width, height, seed);
  YMemoryStream memory;
  image.WriteYIMG(memory, 0, 0);
  const uint8_t* data = static_cast<const uint8_t*>(memory.GetData());
  return std::vector<uint8_t>(data, data + memory.GetSize());
}

// A YIMG block whose header is sound and whose pixel stream is not.
std::vector<uint8_t> DamagedBody(int32_t width, int32_t height) {
  std::vector<uint8_t> bytes = YimgBytes(width, height);
  bytes.resize(YBitmap::YIMGHeaderSize + 6);
  for (size_t i = YBitmap::YIMGHeaderSize; i < bytes.size(); ++i) bytes[i] = 0xA5;
  return bytes;
}

std::string Text(const YString& text) { return StreamTest::Narrow(text); }

// A library and a private folder for image files.
class ImageRegistryTest : public ::testing::Test {
 protected:
  YString Folder() const { return ToYString(Files.Path.string()); }
  YString PathOf(const std::string& name) const { return ToYString(Files.File(name)); }
  void WriteYimg(const std::string& name, int32_t width, int32_t height) const {
    const std::vector<uint8_t> bytes = YimgBytes(width, height);
    StreamTest::WriteFile(Files.File(name), std::string(bytes.begin(), bytes.end()));
  }
  void WritePng(const std::string& name, int32_t width, int32_t height, uint32_t seed = 1) const {
    YBitmap image;
    FillPattern(image, width, height, seed);
    image.SavePNGFile(PathOf(name));
  }
  // A loaded entry with an image of the size, for the sets.
  static std::unique_ptr<YImageEntry> SizedEntry(int32_t width, int32_t height) {
    auto entry = std::make_unique<YImageEntry>();
    FillPattern(entry->Image, width, height, uint32_t(width * 7 + height));
    entry->SetKnownSize(width, height);
    entry->Loaded = true;
    return entry;
  }

  StreamTest::TempFolder Files;
  YImageLibrary Library;
};

std::string RaisedBy(YImageEntry& entry) {
  try {
    entry.GetImage();
  } catch (const YException& e) {
    return Text(e.GetMessage());
  }
  return std::string();
}

YColorAdjustment Colorize(uint32_t colour) {
  YColorAdjustment adjustment;
  adjustment.Enabled = true;
  adjustment.ColorizeColor = YColor::FromValue(colour);
  return adjustment;
}

}  // namespace

// ---- buckets ----

TEST_F(ImageRegistryTest, BucketsAreChosenByTheNameHash) {
  // Buckets from the one-at-a-time hash computed by Python (A to Z folded).
  struct Case {
    const char* name;
    int32_t bucket;
  } cases[] = {{"knobA", 20}, {"KnobA", 20}, {"bypass", 28}, {"presetnext", 6}, {"led", 2}, {"frame62", 6}, {"a", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(YImageLibrary::BucketOf(YString::FromCString(c.name)), c.bucket);
    Library.Add(YString::FromCString(c.name), SizedEntry(8, 8));
    const YNamedImageList* bucket = Library.GetBucket(c.bucket);
    ASSERT_NE(bucket, nullptr);
    bool found = false;
    for (int32_t i = 0; i < bucket->GetCount(); ++i) found |= Text((*bucket)[i].Name) == c.name;
    EXPECT_TRUE(found);
  }
  EXPECT_EQ(Library.GetCount(), 7);
}

TEST_F(ImageRegistryTest, ABucketStaysSortedShortAndLong) {
  // Names that all fall into bucket 20 (Python), inserted out of order: the
  // bucket is scanned up to 7 pairs and searched by halves beyond, and moves
  // to the heap after 4. "IMG61" repeats "img61" in other letters.
  const char* names[] = {"img334", "img14", "img205", "img61", "img101", "img17",  "img345",
                         "img145", "img64", "img180", "IMG61", "img305", "img203", "knobA"};
  std::vector<std::string> expected = {"img101", "img14",  "img145", "img17", "img180", "img203", "img205",
                                       "img305", "img334", "img345", "IMG61", "img61",  "img64",  "knobA"};
  std::vector<YImageEntry*> entries;
  for (const char* name : names) {
    ASSERT_EQ(YImageLibrary::BucketOf(YString::FromCString(name)), 20) << name;
    entries.push_back(Library.Add(YString::FromCString(name), SizedEntry(8, 8)));
  }
  const YNamedImageList& bucket = *Library.GetBucket(20);
  ASSERT_EQ(bucket.GetCount(), int32_t(expected.size()));
  EXPECT_FALSE(bucket.IsInline());
  for (int32_t i = 0; i < bucket.GetCount(); ++i) EXPECT_EQ(Text(bucket[i].Name), expected[size_t(i)]) << i;
  // The later "IMG61" went before the earlier "img61"; either may be found.
  YImageEntry* found = Library.Find(YString("Img61"));
  EXPECT_TRUE(found == entries[3] || found == entries[10]);
  EXPECT_EQ(Library.Find(YString("img346")), nullptr);
  for (int32_t b = 0; b < YImageLibrary::BucketCount; ++b)
    if (b != 20) {
      EXPECT_EQ(Library.GetBucket(b)->GetCount(), 0);
    }
}

TEST_F(ImageRegistryTest, ClearingABucketKeepsOrDeletesItsEntries) {
  YImageEntry* kept = Library.Add(YString("knobA"), SizedEntry(8, 8));
  Library.Add(YString("img14"), SizedEntry(8, 8));
  auto& bucket = const_cast<YNamedImageList&>(*Library.GetBucket(20));
  // The caller takes the entries over: nothing is deleted (the sanitizer
  // would report the second deletion below).
  std::vector<YImageEntry*> taken = {bucket[0].Entry, bucket[1].Entry};
  bucket.Clear(true, true);
  EXPECT_EQ(bucket.GetCount(), 0);
  EXPECT_TRUE(taken[0] == kept || taken[1] == kept);
  for (YImageEntry* entry : taken) delete entry;
  EXPECT_EQ(Library.Find(YString("knobA")), nullptr);
}

TEST_F(ImageRegistryTest, FindIgnoresLetterCase) {
  EXPECT_EQ(Library.Find(YString("knobA")), nullptr);  // no buckets yet
  YImageEntry* knob = Library.Add(YString("knobA"), SizedEntry(8, 8));
  YImageEntry* bypass = Library.Add(YString("bypass"), SizedEntry(8, 8));
  struct Case {
    const char* name;
    YImageEntry* expected;
  } cases[] = {{"KnobA", knob},   {"KNOBA", knob},     {"knoba", knob},     {"BYPASS", bypass},
               {"knob", nullptr}, {"knobAB", nullptr}, {"bypass#", nullptr}};
  for (const Case& c : cases) EXPECT_EQ(Library.Find(YString::FromCString(c.name)), c.expected) << c.name;
}

// ---- entries ----

TEST_F(ImageRegistryTest, AnEmbeddedImageKnowsItsSizeBeforeDecoding) {
  const std::vector<uint8_t> bytes = YimgBytes(12, 5, 3);
  YImageEntry* entry = Library.RegisterEmbedded(YString("knobA"), bytes.data(), int32_t(bytes.size()));
  EXPECT_EQ(Library.Find(YString("KnobA")), entry);
  EXPECT_FALSE(entry->Loaded);
  EXPECT_EQ(entry->GetWidth(), 12);
  EXPECT_EQ(entry->GetHeight(), 5);
  // No bitmap claims a size before it has pixels.
  EXPECT_TRUE(entry->Image.IsEmpty());
  YBitmap* image = entry->GetImage();
  YBitmap expected;
  FillPattern(expected, 12, 5, 3);
  EXPECT_EQ(PixelValues(*image), PixelValues(expected));
  EXPECT_EQ(entry->GetImage(), image);
}

TEST_F(ImageRegistryTest, AnEmbeddedBlockWithADamagedHeaderAddsNothing) {
  std::vector<uint8_t> bytes = YimgBytes(4, 4);
  bytes[0] = 'X';
  StreamTest::ExpectRaise([&] { Library.RegisterEmbedded(YString("bad"), bytes.data(), int32_t(bytes.size())); },
                          "YIMG file is corrupt.", YException::General);
  EXPECT_EQ(Library.GetCount(), 0);
}

TEST_F(ImageRegistryTest, AFailedLoadRaisesOnceAndThenGivesTheSameEmptyBitmap) {
  const std::vector<uint8_t> damaged = DamagedBody(6, 6);
  StreamTest::WriteFile(Files.File("broken.yimg"), std::string(damaged.begin(), damaged.end()));

  YImageEntry* embedded = Library.RegisterEmbedded(YString("embedded"), damaged.data(), int32_t(damaged.size()));
  auto file = std::make_unique<YImageEntry>();
  file->InitFromFile(PathOf("broken"), YColorAdjustment());
  YImageEntry* fromFile = Library.Add(YString("file"), std::move(file));
  auto copy = std::make_unique<YImageEntry>();
  copy->Source = Library.RegisterEmbedded(YString("source"), damaged.data(), int32_t(damaged.size()));
  copy->SetKnownSize(6, 6);
  YImageEntry* fromCopy = Library.Add(YString("copy"), std::move(copy));

  struct Case {
    YImageEntry* entry;
    std::string message;
  } cases[] = {
      {embedded, "Error loading image from a data storage."},
      {fromFile, "Error loading image " + Files.File("broken.yimg") + "."},
      {fromCopy, "Error loading image from a copy."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(c.entry->GetWidth(), 6);  // from the header
    EXPECT_EQ(RaisedBy(*c.entry), c.message);
    YBitmap* first = c.entry->GetImage();
    EXPECT_TRUE(first->IsEmpty());
    EXPECT_EQ(RaisedBy(*c.entry), "");  // never raises again
    EXPECT_EQ(c.entry->GetImage(), first);
    EXPECT_EQ(c.entry->GetWidth(), 0);
  }
}

TEST_F(ImageRegistryTest, AFileEntryTakesTheYimgWhenPresentElseThePng) {
  WriteYimg("panel.yimg", 10, 4);
  WritePng("panel.png", 3, 3);
  WritePng("frame.png", 7, 2);
  WriteYimg("strip.yimg", 5, 9);
  struct Case {
    const char* path;
    bool loaded;
    const char* keptPath;  // the path kept for a later load
    int32_t width, height;
  } cases[] = {
      {"panel", false, "panel.yimg", 10, 4},      // only the header is read
      {"frame", true, "frame.png", 7, 2},         // no YIMG: the PNG now
      {"strip.YIMG", false, "strip.YIMG", 0, 0},  // no such file (names are exact): the PNG, missing too
      {"panel.png", true, "", 3, 3},              // any other extension loads now
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    YImageEntry entry;
    if (c.width == 0) {
      EXPECT_THROW(entry.InitFromFile(PathOf(c.path), YColorAdjustment()), YException);
      continue;
    }
    entry.InitFromFile(PathOf(c.path), YColorAdjustment());
    EXPECT_EQ(entry.Loaded, c.loaded);
    EXPECT_EQ(entry.GetWidth(), c.width);
    EXPECT_EQ(entry.GetHeight(), c.height);
    EXPECT_EQ(entry.Image.IsEmpty(), !c.loaded);
    if (!c.loaded) {
      EXPECT_EQ(Text(entry.Path), Files.File(c.keptPath));
    }
    EXPECT_EQ(entry.GetImage()->GetWidth(), c.width);
  }
}

TEST_F(ImageRegistryTest, APaletteFileIsColouredThroughItsPaletteThenExpanded) {
  // A palette image: its colours are adjusted as palette entries, and the
  // registry hands out 32-bit pixels (the rasteriser draws nothing from a
  // palette-mode source).
  YBitmap palette;
  palette.CreatePalette(4, 3);
  for (int32_t i = 0; i < YBitmap::PaletteSize; ++i)
    palette.GetPalette()[i] = YColor::FromValue(0xFF000000u | uint32_t(i * 0x010203));
  for (int32_t i = 0; i < 12; ++i) palette.GetIndexPlane()[i] = uint8_t(i * 19);
  palette.SavePNGFile(PathOf("dots.png"));

  const YColorAdjustment adjustment = Colorize(0xFF2080C0);
  YImageEntry entry;
  entry.InitFromFile(PathOf("dots.png"), adjustment);
  YBitmap expected;
  expected.LoadImageFile(PathOf("dots.png"));
  ASSERT_TRUE(expected.IsPaletteMode());
  expected.ApplyColorAdjustment(adjustment);
  expected.ExpandPalette();
  const YBitmap* image = entry.GetImage();
  EXPECT_FALSE(image->IsPaletteMode());
  EXPECT_EQ(PixelValues(*image), PixelValues(expected));
}

// ---- image sets ----

TEST_F(ImageRegistryTest, AddImageLooksInThePluginLibraryFirstThenTheProcessWideOne) {
  YImageLibrary& global = GetGlobalImageLibrary();
  YImageEntry* shared = global.Add(YString("RegistryTestShared"), SizedEntry(8, 8));
  YImageEntry* both = global.Add(YString("RegistryTestBoth"), SizedEntry(8, 8));
  YImageEntry* own = Library.Add(YString("RegistryTestBoth"), SizedEntry(9, 9));
  YImageSet set;
  EXPECT_TRUE(set.AddImage(YString("registrytestshared"), &Library, YColorAdjustment(), YString()));
  EXPECT_TRUE(set.AddImage(YString("RegistryTestBoth"), &Library, YColorAdjustment(), YString()));
  EXPECT_TRUE(set.AddImage(YString("RegistryTestBoth"), nullptr, YColorAdjustment(), YString()));
  ASSERT_EQ(set.GetCount(), 3);
  EXPECT_EQ(set.GetEntry(0), both);
  EXPECT_EQ(set.GetEntry(1), own);
  EXPECT_EQ(set.GetEntry(2), shared);
  global.Clear();
}

TEST_F(ImageRegistryTest, AddImageLoadsAFileIntoTheLibraryOnlyWithLibraryAndFolder) {
  WritePng("knob.png", 8, 8);
  StreamTest::WriteFile(Files.File("garbage.png"), "not an image at all");
  struct Case {
    const char* name;
    bool withLibrary, withFolder;
    bool added;
  } cases[] = {
      {"knob", true, true, true},     {"knob", false, true, false},   {"knob", true, false, false},
      {"missing", true, true, false}, {"garbage", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YImageLibrary library;
    YImageSet set;
    EXPECT_EQ(set.AddImage(YString::FromCString(c.name), c.withLibrary ? &library : nullptr, YColorAdjustment(),
                           c.withFolder ? Folder() : YString()),
              c.added);
    EXPECT_EQ(set.GetCount(), c.added ? 1 : 0);
    EXPECT_EQ(library.GetCount(), c.added ? 1 : 0);
    if (c.added) {
      EXPECT_EQ(library.Find(YString::FromCString(c.name)), set.GetEntry(0));
    }
  }
}

TEST_F(ImageRegistryTest, AnAdjustedImageIsAVariantUnderItsOwnKeyAndIsReused) {
  WritePng("bypass.png", 6, 4, 9);
  const YColorAdjustment adjustment = Colorize(0xFF3070E0);
  YImageSet first, second;
  ASSERT_TRUE(first.AddImage(YString("bypass"), &Library, adjustment, Folder()));
  ASSERT_TRUE(second.AddImage(YString("bypass"), &Library, adjustment, Folder()));
  EXPECT_EQ(Library.GetCount(), 2);
  YString key("bypass#");
  YString text;
  adjustment.ToText(text);
  key.Append(text);
  YImageEntry* variant = Library.Find(key);
  ASSERT_NE(variant, nullptr);
  EXPECT_EQ(first.GetEntry(0), variant);
  EXPECT_EQ(second.GetEntry(0), variant);
  EXPECT_FALSE(variant->Loaded);
  EXPECT_EQ(variant->GetWidth(), 6);  // the base entry's size, before loading

  YBitmap original;
  FillPattern(original, 6, 4, 9);
  YBitmap adjusted(original);
  adjusted.ApplyColorAdjustment(adjustment);
  EXPECT_EQ(PixelValues(*variant->GetImage()), PixelValues(adjusted));
  EXPECT_EQ(PixelValues(*Library.Find(YString("bypass"))->GetImage()), PixelValues(original));
}

TEST_F(ImageRegistryTest, OnlyAnAdjustmentThatChangesSomethingMakesAVariant) {
  WritePng("bypass.png", 6, 4);
  YColorAdjustment disabled = Colorize(0xFF3070E0);
  disabled.Enabled = false;
  YColorAdjustment clear = Colorize(0x003070E0);  // no colorize, neutral amounts
  YColorAdjustment brighter = clear;
  brighter.Brightness = 0.25;
  struct Case {
    const char* what;
    YColorAdjustment adjustment;
    bool withLibrary;
    int32_t entries;  // in the plug-in's library afterwards
  } cases[] = {
      {"disabled", disabled, true, 1},
      {"neutral", clear, true, 1},
      {"brighter", brighter, true, 2},
      {"colorized", Colorize(0xFF3070E0), true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    YImageLibrary library;
    YImageSet set;
    ASSERT_TRUE(set.AddImage(YString("bypass"), &library, c.adjustment, Folder()));
    EXPECT_EQ(library.GetCount(), c.entries);
  }
  // Without a library of its own a found image gets no variant.
  YImageLibrary& global = GetGlobalImageLibrary();
  YImageEntry* shared = global.Add(YString("RegistryTestPlain"), SizedEntry(8, 8));
  YImageSet set;
  ASSERT_TRUE(set.AddImage(YString("RegistryTestPlain"), nullptr, Colorize(0xFF3070E0), YString()));
  EXPECT_EQ(set.GetEntry(0), shared);
  EXPECT_EQ(global.GetCount(), 1);
  global.Clear();
}

TEST_F(ImageRegistryTest, ASeriesContinuesTheNumberAndStopsAtTheFirstGapOr63) {
  struct Case {
    const char* start;
    std::vector<std::string> files;
    std::vector<std::string> inSet;  // in set order
  } cases[] = {
      {"led", {"led", "led2", "led3", "led5"}, {"led3", "led2", "led"}},
      {"frame62", {"frame61", "frame62", "frame63", "frame64"}, {"frame63", "frame62"}},
      {"icon1", {"icon1", "icon2"}, {"icon2", "icon1"}},
      {"a0", {"a0", "a1", "a2"}, {"a2", "a1", "a0"}},
      {"7", {"7", "72", "8"}, {"72", "7"}},  // the first character is never the number
      {"knob", {"knob2"}, {}},               // the first image is missing: nothing
      {"", {"2"}, {}},
      {"x99", {"x99", "x100"}, {"x99"}},  // nothing past 63 is tried
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    StreamTest::TempFolder folder;
    int32_t width = 8;
    for (const std::string& name : c.files) {
      YBitmap image;
      FillPattern(image, width++, 2);
      image.SavePNGFile(ToYString(folder.File(name + ".png")));
    }
    YImageLibrary library;
    YImageSet set;
    set.LoadImageSeries(YString::FromCString(c.start), &library, YColorAdjustment(), ToYString(folder.Path.string()));
    ASSERT_EQ(set.GetCount(), int32_t(c.inSet.size()));
    EXPECT_EQ(library.GetCount(), int32_t(c.inSet.size()));
    for (int32_t i = 0; i < set.GetCount(); ++i)
      EXPECT_EQ(library.Find(ToYString(c.inSet[size_t(i)])), set.GetEntry(i)) << c.inSet[size_t(i)];
  }
}

TEST_F(ImageRegistryTest, GetImageForSizeChoosesTheFirstWideEnoughEntry) {
  struct Case {
    std::vector<int32_t> widths;  // in set order; square images
    int32_t size;
    bool halving;
    int32_t returned;
    int32_t countAfter;
  } cases[] = {
      {{16, 24, 32}, 20, false, 24, 3}, {{16, 24, 32}, 40, false, 32, 3},  // the last one when none reaches
      {{16, 24, 32}, 18, false, 16, 3},                                    // 16 + 2 reaches 18
      {{6, 16, 24}, 4, false, 16, 3},                                      // narrower than 8: skipped
      {{6, 7}, 20, false, 7, 2},                                           // every entry skipped: the last
      {{24, 48}, 12, true, 12, 3},                                         // halved: a new first entry
      {{16, 24, 32}, 10, true, 8, 4},   {{16, 24, 32}, 11, true, 16, 3},   // the half would not reach 11
      {{6, 24}, 12, true, 24, 2},                                          // only the first entry is halved
      {{18, 24}, 10, true, 18, 2},                                         // odd height (below)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.widths[0] << " size " << c.size << " halving " << c.halving);
    YImageSet set;
    for (size_t i = 0; i < c.widths.size(); ++i) {
      const int32_t w = c.widths[i];
      set.InsertAt(int32_t(i), SizedEntry(w, w == 18 ? 9 : w).release(), true);
    }
    const YBitmap* image = set.GetImageForSize(c.size, c.halving);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), c.returned);
    EXPECT_EQ(set.GetCount(), c.countAfter);
  }
  YImageSet empty;
  EXPECT_EQ(empty.GetImageForSize(16, true), nullptr);
}

TEST_F(ImageRegistryTest, HalvingTwiceThenTheTooNarrowCopyIsSkipped) {
  YImageSet set;
  set.InsertAt(0, SizedEntry(48, 48).release(), true);
  set.InsertAt(0, SizedEntry(24, 24).release(), true);
  const YBitmap source = *set.GetEntry(0)->GetImage();
  struct Step {
    int32_t size;
    int32_t returned;
    int32_t count;
  } steps[] = {{12, 12, 3}, {8, 6, 4}, {8, 12, 4}, {4, 12, 4}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.size);
    const YBitmap* image = set.GetImageForSize(step.size, true);
    EXPECT_EQ(image->GetWidth(), step.returned);
    EXPECT_EQ(set.GetCount(), step.count);
  }
  YBitmap half;
  half.HalveFrom(source);
  EXPECT_EQ(PixelValues(*set.GetEntry(1)->GetImage()), PixelValues(half));
}

TEST_F(ImageRegistryTest, InsertAtClampsThePosition) {
  YImageEntry* a = Library.Add(YString("a"), SizedEntry(8, 8));
  YImageEntry* b = Library.Add(YString("b"), SizedEntry(8, 8));
  YImageEntry* c = Library.Add(YString("c"), SizedEntry(8, 8));
  YImageSet set;
  set.InsertAt(-5, a, false);
  set.InsertAt(9, b, false);
  set.InsertAt(1, c, false);
  ASSERT_EQ(set.GetCount(), 3);
  EXPECT_EQ(set.GetEntry(0), a);
  EXPECT_EQ(set.GetEntry(1), c);
  EXPECT_EQ(set.GetEntry(2), b);
}

// ---- decoding from the top ----

namespace {

// A film strip of frames of 10 rows: smooth colour (JPEG keeps it close),
// alpha that differs from frame to frame (coded against the first frame).
YBitmap StripImage(int32_t width, int32_t height) {
  YBitmap image(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      image.SetPixel(x, y,
                     YColor{uint8_t(x * 9), uint8_t(y * 3), uint8_t(200 - x * 5), uint8_t((x * 31 + y * 17) % 256)});
  return image;
}

std::vector<uint8_t> StripBytes(const YBitmap& image, int32_t type, int32_t period) {
  YMemoryStream memory;
  image.WriteYIMG(memory, type, period);
  const uint8_t* data = static_cast<const uint8_t*>(memory.GetData());
  return std::vector<uint8_t>(data, data + memory.GetSize());
}

// The pixels of rows first ... end - 1.
std::vector<uint32_t> RowValues(const YBitmap& bitmap, int32_t first, int32_t end) {
  std::vector<uint32_t> values;
  for (int32_t y = first; y < end; ++y)
    for (int32_t x = 0; x < bitmap.GetWidth(); ++x) values.push_back(bitmap.GetPixel(x, y).GetValue());
  return values;
}

// A strip of frames of 20 rows embedded (type 2) in a library of its own,
// with its whole decoding and that halved.
struct EmbeddedStrip {
  explicit EmbeddedStrip(int32_t height) : Bytes(StripBytes(StripImage(24, height), 2, 20)) {
    Whole.LoadYIMGFromMemory(Bytes.data(), int64_t(Bytes.size()));
    Halved.HalveFrom(Whole);
    Entry = Library.RegisterEmbedded(YString("strip"), Bytes.data(), int32_t(Bytes.size()));
  }
  std::vector<uint8_t> Bytes;
  YBitmap Whole;
  YBitmap Halved;
  YImageLibrary Library;
  YImageEntry* Entry = nullptr;
};

}  // namespace

TEST(ImageRowsTest, StepsGiveTheWholeImageAndLeaveTheRestUntouched) {
  const YBitmap original = StripImage(12, 60);
  struct Case {
    int32_t type;
    int32_t period;
    std::vector<int32_t> steps;
  } cases[] = {
      {0, 0, {1, 9, 35, 60}},   {1, 0, {8, 9, 17, 200}},    // a step past the height ends it
      {2, 10, {5, 10, 11, 60}}, {2, 10, {25, 26, 59, 60}},  // steps across the frame period
      {2, 0, {30, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " period " << c.period << " first step " << c.steps[0]);
    const std::vector<uint8_t> bytes = StripBytes(original, c.type, c.period);
    YBitmap whole;
    whole.LoadYIMGFromMemory(bytes.data(), int64_t(bytes.size()));
    // The lossless planes are the original's: all of type 0, alpha of type 2.
    for (int32_t i = 0; c.type != 1 && i < 12 * 60; ++i) {
      const YColor got = whole.GetPixels()[i], want = original.GetPixels()[i];
      ASSERT_EQ(c.type == 0 ? got.GetValue() : got.Alpha, c.type == 0 ? want.GetValue() : want.Alpha) << i;
    }
    YIMGRowReader reader;
    YBitmap partial;
    reader.Start(partial, bytes.data(), int64_t(bytes.size()));
    ASSERT_EQ(partial.GetWidth(), 12);
    ASSERT_EQ(partial.GetHeight(), 60);
    for (int32_t step : c.steps) {
      reader.ReadTo(partial, step);
      const int32_t done = std::min(step, 60);
      EXPECT_EQ(reader.GetRows(), done);
      EXPECT_EQ(RowValues(partial, 0, done), RowValues(whole, 0, done)) << step;
      // Rows not decoded stay transparent black.
      EXPECT_EQ(RowValues(partial, done, 60), std::vector<uint32_t>(size_t(12 * (60 - done)), 0u)) << step;
    }
    EXPECT_TRUE(reader.IsDone());
  }
}

TEST(ImageRowsTest, AnEmbeddedStripIsDecodedAsFarAsAskedThenDoubled) {
  EmbeddedStrip strip(120);
  YImageEntry* entry = strip.Entry;
  struct Step {
    int32_t asked;
    int32_t decoded;  // rows decoded after the call
  } steps[] = {{30, 30}, {12, 30}, {31, 60}, {61, 120}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.asked);
    YBitmap* image = entry->GetImageRows(step.asked);
    ASSERT_EQ(image->GetHeight(), 120);
    EXPECT_EQ(RowValues(*image, 0, step.decoded), RowValues(strip.Whole, 0, step.decoded));
    if (step.decoded < 120) {
      EXPECT_EQ(image->GetPixel(0, step.decoded).GetValue(), 0u);
    }
    EXPECT_EQ(entry->IsComplete(), step.decoded == 120);
  }
  EXPECT_EQ(PixelValues(*entry->GetImage()), PixelValues(strip.Whole));
}

TEST(ImageRowsTest, TheHalfIsTheEntrysOwnSharedAndHalvedRowByRow) {
  EmbeddedStrip strip(120);
  YImageEntry* entry = strip.Entry;
  const YBitmap& halved = strip.Halved;
  YImageSet first, second;
  ASSERT_TRUE(first.AddImage(YString("strip"), &strip.Library, YColorAdjustment(), YString()));
  ASSERT_TRUE(second.AddImage(YString("strip"), &strip.Library, YColorAdjustment(), YString()));
  YImageEntry* half = first.GetEntryForSize(12, true);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half, entry->GetHalf());
  EXPECT_EQ(second.GetEntryForSize(12, true), half);  // made once, shared by every set
  EXPECT_EQ(half->GetWidth(), 12);
  EXPECT_EQ(half->GetHeight(), 60);
  EXPECT_FALSE(entry->Loaded);  // nothing decoded for the choice
  YBitmap* rows = half->GetImageRows(5);
  EXPECT_EQ(RowValues(*rows, 0, 5), RowValues(halved, 0, 5));
  EXPECT_FALSE(entry->IsComplete());
  EXPECT_EQ(PixelValues(*half->GetImage()), PixelValues(halved));
  EXPECT_EQ(first.GetImageForSize(12, true), half->GetImage());
  // Odd sides have no half.
  YImageEntry odd;
  odd.SetKnownSize(24, 7);
  EXPECT_EQ(odd.GetHalf(), nullptr);
}

TEST(ImageRowsTest, EditorsOnTwoThreadsShareOneDecoding) {
  EmbeddedStrip strip(200);
  YImageEntry* entry = strip.Entry;
  // Each thread walks down the strip as a knob turned to its end would.
  auto walk = [&](bool useHalf) {
    YImageEntry* target = useHalf ? entry->GetHalf() : entry;
    for (int32_t rows = 1; rows <= target->GetHeight(); rows += 7) target->GetImageRows(rows);
    target->GetImage();
  };
  std::thread other(walk, true);
  walk(false);
  other.join();
  EXPECT_EQ(PixelValues(*entry->GetImage()), PixelValues(strip.Whole));
  EXPECT_EQ(PixelValues(*entry->GetHalf()->GetImage()), PixelValues(strip.Halved));
}

// Decoding ahead on a worker: the rows asked for and no more, an image
// already handed out (or the image a half halves) left alone, the worker's
// error raised once by Finish, and the GUI thread decoding another image
// meanwhile. Run under ThreadSanitizer by tools/test-tsan.sh.
TEST(ImageRowsTest, AWorkerThreadDecodesAheadOnlyWhatNobodyWasHandedYet) {
  EmbeddedStrip listed(200), shown(200), other(200);
  YImageEntry* half = listed.Entry->GetHalf();
  ASSERT_NE(half, nullptr);
  // Another editor draws this one already: neither it nor its half is
  // touched.
  YBitmap* drawn = shown.Entry->GetImageRows(10);
  YImageDecodeAhead ahead;
  ahead.Add(half, 25);          // halves 50 rows of the strip
  ahead.Add(shown.Entry, 200);  // handed out
  ahead.Add(shown.Entry->GetHalf(), 50);
  ahead.Add(nullptr, 10);  // nothing
  ahead.Start();
  EXPECT_TRUE(ahead.IsStarted());
  // The GUI thread meanwhile.
  EXPECT_EQ(PixelValues(*other.Entry->GetImage()), PixelValues(other.Whole));
  ahead.Finish();
  EXPECT_FALSE(ahead.IsStarted());
  EXPECT_FALSE(listed.Entry->IsComplete());
  const YBitmap* base = listed.Entry->GetImageRows(1);  // decodes nothing more
  EXPECT_EQ(RowValues(*base, 0, 50), RowValues(listed.Whole, 0, 50));
  EXPECT_EQ(RowValues(*base, 50, 51), std::vector<uint32_t>(24, 0u));
  EXPECT_EQ(RowValues(*half->GetImageRows(25), 0, 25), RowValues(listed.Halved, 0, 25));
  EXPECT_EQ(RowValues(*drawn, 10, 11), std::vector<uint32_t>(24, 0u));
  EXPECT_FALSE(shown.Entry->GetHalf()->IsComplete());
  ahead.Finish();  // nothing started: nothing to wait for
}

// Several images decoded at once, by the workers and by Finish on the
// owner's thread: more strips than workers, each listed with its half apart
// (one family: the half's rows reach into the strip while another thread may
// be decoding the strip itself), and the GUI thread drawing another image
// meanwhile. Every listed row is the image's. Run under ThreadSanitizer by
// tools/test-tsan.sh.
TEST(ImageRowsTest, WorkersDecodeImagesAtOnceAndEachImageWithItsHalfStaysWhole) {
  constexpr int32_t Count = 6;
  std::vector<std::unique_ptr<EmbeddedStrip>> strips;
  YImageDecodeAhead ahead;
  for (int32_t i = 0; i < Count; ++i) {
    strips.push_back(std::make_unique<EmbeddedStrip>(300 + 40 * i));
    YImageEntry* half = strips.back()->Entry->GetHalf();
    ASSERT_NE(half, nullptr);
    ahead.Add(half, 60 + 10 * i);
    ahead.Add(strips.back()->Entry, i % 2 == 0 ? INT32_MAX : 50);
  }
  EmbeddedStrip drawn(300);
  ahead.Start();
  for (int32_t rows = 1; rows <= 300; rows += 37)
    EXPECT_EQ(RowValues(*drawn.Entry->GetImageRows(rows), 0, rows), RowValues(drawn.Whole, 0, rows));
  ahead.Finish();
  for (int32_t i = 0; i < Count; ++i) {
    SCOPED_TRACE(::testing::Message() << "strip " << i);
    const EmbeddedStrip& strip = *strips[i];
    const int32_t halfRows = 60 + 10 * i;
    // Decodes nothing more: the rows are those the workers left.
    const YBitmap* base = strip.Entry->GetImageRows(1);
    EXPECT_EQ(strip.Entry->IsComplete(), i % 2 == 0);
    EXPECT_EQ(RowValues(*base, 0, 2 * halfRows), RowValues(strip.Whole, 0, 2 * halfRows));
    EXPECT_EQ(RowValues(*strip.Entry->GetHalf()->GetImageRows(halfRows), 0, halfRows),
              RowValues(strip.Halved, 0, halfRows));
  }
}

TEST(ImageRowsTest, AWorkerThreadsErrorIsRaisedOnceByFinishAndCancelDropsIt) {
  const std::vector<uint8_t> damaged = DamagedBody(6, 6);
  YImageLibrary library;
  YImageEntry* broken = library.RegisterEmbedded(YString("broken"), damaged.data(), int32_t(damaged.size()));
  YImageDecodeAhead ahead;
  ahead.Add(broken, 6);
  ahead.Start();
  StreamTest::ExpectRaise([&] { ahead.Finish(); }, "Error loading image from a data storage.", YException::General);
  ahead.Finish();
  EXPECT_TRUE(broken->GetImage()->IsEmpty());  // failed, never retried
  // Stopped before its end, the error (if it came) goes with the worker;
  // the strips are whole when asked for afterwards.
  std::vector<std::unique_ptr<EmbeddedStrip>> strips;
  YImageEntry* brokenToo = library.RegisterEmbedded(YString("brokenToo"), damaged.data(), int32_t(damaged.size()));
  ahead.Add(brokenToo, 6);
  for (int32_t i = 0; i < 8; ++i) {
    strips.push_back(std::make_unique<EmbeddedStrip>(400));
    ahead.Add(strips.back()->Entry, 400);
  }
  ahead.Start();
  ahead.Cancel();
  EXPECT_FALSE(ahead.IsStarted());
  ahead.Finish();
  for (const auto& strip : strips) EXPECT_EQ(PixelValues(*strip->Entry->GetImage()), PixelValues(strip->Whole));
  // The destructor cancels a worker still running.
  EmbeddedStrip last(400);
  {
    YImageDecodeAhead leaving;
    leaving.Add(last.Entry, 400);
    leaving.Start();
  }
  EXPECT_EQ(PixelValues(*last.Entry->GetImage()), PixelValues(last.Whole));
}

// ---- the process-wide library and the built-in images ----

namespace {

std::vector<uint8_t>& FirstBlock() {
  static std::vector<uint8_t> bytes = YimgBytes(16, 8, 5);
  return bytes;
}
std::vector<uint8_t>& SecondBlock() {
  static std::vector<uint8_t> bytes = YimgBytes(32, 32, 6);
  return bytes;
}
void FirstBytes(const unsigned char*& data, int64_t& size) {
  data = FirstBlock().data();
  size = int64_t(FirstBlock().size());
}
void SecondBytes(const unsigned char*& data, int64_t& size) {
  data = SecondBlock().data();
  size = int64_t(SecondBlock().size());
}
constexpr YEmbeddedImage TestImages[] = {{"presetnext", &FirstBytes}, {"knobA", &SecondBytes}};

}  // namespace

TEST(BuiltInImagesTest, AreRegisteredOncePerStartOfTheGraphicsLayer) {
  YImageLibrary& global = GetGlobalImageLibrary();
  StartImageLibrary();
  EXPECT_TRUE(RegisterBuiltInImages(TestImages, 2));
  EXPECT_FALSE(RegisterBuiltInImages(TestImages, 2));
  EXPECT_EQ(global.GetCount(), 2);
  YImageEntry* knob = global.Find(YString("KNOBA"));
  ASSERT_NE(knob, nullptr);
  EXPECT_FALSE(knob->Loaded);
  EXPECT_EQ(knob->GetWidth(), 32);
  YImageSet set;
  ASSERT_TRUE(set.AddImage(YString("presetNext"), nullptr, YColorAdjustment(), YString()));
  EXPECT_EQ(set.GetImageForSize(16, false)->GetWidth(), 16);
  // A second start and its stop leave everything in place; the last stop
  // empties the library and opens the registration again.
  StartImageLibrary();
  StopImageLibrary();
  EXPECT_EQ(global.GetCount(), 2);
  StopImageLibrary();
  EXPECT_EQ(global.GetCount(), 0);
  StartImageLibrary();
  EXPECT_TRUE(RegisterBuiltInImages(TestImages, 2));
  StopImageLibrary();
  EXPECT_EQ(global.GetCount(), 0);
}

TEST(BuiltInImagesTest, TheModuleStopsTheProcessWideLibrary) {
  InstallFontSystemHooks();
  YModule* module = YModule::Acquire(YString("BuiltInImagesTest"));
  EXPECT_TRUE(RegisterBuiltInImages(TestImages, 2));
  EXPECT_NE(GetGlobalImageLibrary().Find(YString("knobA")), nullptr);
  YModuleDecRef(module);
  EXPECT_EQ(GetGlobalImageLibrary().GetCount(), 0);
  YModule::SetFontSystemHooks({});
}
