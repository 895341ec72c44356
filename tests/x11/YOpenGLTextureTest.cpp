// The OpenGL texture cache through the recorder: whole-image textures and
// sub-textures of parts, their sorted list, the power-of-two fallback with
// edge repetition, masks, failed uploads, and the names of textures that die
// (on another thread too, by CopyFrom, at the end of OpenGL) going to the
// deletion queue.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

#include "OpenGLRecorder.h"
#include "graphics/YAlphaMask.h"
#include "graphics/YBitmap.h"
#include "x11/YDrawerOpenGL.h"
#include "x11/YOpenGLTexture.h"

namespace yopengltexture_test {

// Each pixel of its own: x in red, y in green.
YBitmap Gradient(int32_t width, int32_t height) {
  YBitmap bitmap(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) bitmap.SetPixel(x, y, YColor::FromRgba(uint8_t(x), uint8_t(y), 7, 255));
  return bitmap;
}

YColor Uploaded(int32_t x, int32_t y, int32_t width) {
  const uint8_t* p = OpenGLRecorder::State().LastUpload.data() + (int64_t(y) * width + x) * 4;
  return YColor{p[0], p[1], p[2], p[3]};  // B, G, R, A
}

class OpenGLTextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    YOpenGLShared::MaxTextureSize = YOpenGLShared::UnlimitedTextureSize;
    YOpenGLShared::NonPowerOfTwo = true;
    YOpenGLShared::SetGlobalContextForTests(true);
    YOpenGLShared::FlushTextureDeletions();
    Gl.Clear();
  }
  void TearDown() override {
    YOpenGLTexture::ReleaseAll();
    YOpenGLShared::FlushTextureDeletions();
    YOpenGLShared::SetGlobalContextForTests(false);
    YOpenGLShared::MaxTextureSize = YOpenGLShared::UnlimitedTextureSize;
    YOpenGLShared::NonPowerOfTwo = true;
  }
  // The names glDeleteTextures gets from the next flush.
  size_t Flushed() {
    Gl.Clear();
    YOpenGLShared::FlushTextureDeletions();
    const auto calls = Gl.Of("glDeleteTextures");
    return calls.empty() ? 0 : size_t(calls[0].Args[0]);
  }

  OpenGLRecorder::Scope Gl;
};

TEST_F(OpenGLTextureTest, SamePartTwiceIsOneSubTextureAndAChangedBitmapAFreshOne) {
  YOpenGLShared::MaxTextureSize = 64;  // the bitmap is too wide for one texture
  YBitmap bitmap = Gradient(100, 30);
  const YRect part{50, 0, 99, 29};
  YRect asked = part;
  YOpenGLTexture* first = YOpenGLTexture::Get(bitmap, asked, false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(asked, (YRect{0, 0, 49, 29}));  // the whole of the part's texture
  EXPECT_EQ(Uploaded(0, 0, 50), YColor::FromRgba(50, 0, 7));
  asked = part;
  EXPECT_EQ(YOpenGLTexture::Get(bitmap, asked, false), first);
  auto* descriptor = static_cast<YOpenGLTexture*>(bitmap.GetTextureDescriptor());
  ASSERT_NE(descriptor, nullptr);
  EXPECT_EQ(descriptor->SubTextures.size(), 1u);
  EXPECT_EQ(Gl.Count("glTexImage2D"), 1u);  // the descriptor itself is never uploaded here
  const GLuint oldName = first->Name;

  bitmap.Fill(YColor::FromRgba(1, 2, 3));
  asked = part;
  YOpenGLTexture* fresh = YOpenGLTexture::Get(bitmap, asked, false);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh->Name, oldName);
  EXPECT_EQ(descriptor->SubTextures.size(), 1u);
  EXPECT_EQ(Uploaded(0, 0, 50), YColor::FromRgba(1, 2, 3));
  Gl.Clear();
  YOpenGLShared::FlushTextureDeletions();
  EXPECT_TRUE(Gl.Has("glDeleteTextures", {1})) << Gl.Text();
}

TEST_F(OpenGLTextureTest, UntiledPartsUseTheWholeTextureTiledPartsTheirOwn) {
  YBitmap bitmap = Gradient(100, 30);
  struct Case {
    YRect Part;
    bool Tile;
    bool Whole;
    YRect After;
  };
  const Case cases[] = {
      {{0, 0, 99, 29}, false, true, {0, 0, 99, 29}},
      {{10, 5, 19, 14}, false, true, {10, 5, 19, 14}},  // the caller draws that part of the whole
      {{10, 5, 19, 14}, true, false, {10, 5, 19, 14}},  // a pattern needs a texture of its own
      {{0, 0, 99, 29}, true, true, {0, 0, 99, 29}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Part.Left << " tile " << c.Tile);
    YRect asked = c.Part;
    YOpenGLTexture* texture = YOpenGLTexture::Get(bitmap, asked, c.Tile);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture == bitmap.GetTextureDescriptor(), c.Whole);
    EXPECT_EQ(asked, c.After);
  }
  auto* descriptor = static_cast<YOpenGLTexture*>(bitmap.GetTextureDescriptor());
  ASSERT_EQ(descriptor->SubTextures.size(), 1u);
  EXPECT_EQ(descriptor->SubTextures[0]->Size, (YPoint{10, 10}));
  EXPECT_TRUE(Gl.Has("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT}));
  EXPECT_TRUE(Gl.Has("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}));
}

// A tall strip drawn a frame at a time: a band texture for each part as it
// is first drawn (the part's rows and one beyond each edge, the rectangle
// moved into it), the whole texture once the whole image is drawn, which
// then serves the parts too; a changed bitmap starts again. Each step lists
// the band it uploads (first row, rows; none: no upload) and where the part
// lies in the texture it draws from.
TEST_F(OpenGLTextureTest, StripFramesGetBandsAsTheyAreFirstDrawn) {
  YBitmap strip = Gradient(20, 200);
  struct Step {
    YRect Part;
    int32_t BandTop, BandRows;
    YRect Drawn;
    bool Whole;  // drawn from the image's own texture
  };
  const Step steps[] = {
      {{0, 100, 19, 119}, 99, 22, {0, 1, 19, 20}, false},
      {{0, 100, 19, 119}, -1, 0, {0, 1, 19, 20}, false},  // the same band again
      {{2, 120, 9, 139}, 119, 22, {2, 1, 9, 20}, false},
      {{0, 0, 19, 19}, 0, 21, {0, 0, 19, 19}, false},
      {{0, 0, 19, 199}, 0, 200, {0, 0, 19, 199}, true},  // drawn whole: the whole texture
      {{0, 180, 19, 199}, -1, 0, {0, 180, 19, 199}, true},
  };
  for (int round = 0; round < 2; ++round) {
    for (const Step& step : steps) {
      SCOPED_TRACE(testing::Message() << "round " << round << " rows " << step.Part.Top << " to " << step.Part.Bottom);
      Gl.Clear();
      YRect asked = step.Part;
      YOpenGLTexture* texture = YOpenGLTexture::Get(strip, asked, false);
      ASSERT_NE(texture, nullptr);
      EXPECT_EQ(asked, step.Drawn);
      EXPECT_EQ(texture == strip.GetTextureDescriptor(), step.Whole);
      EXPECT_EQ(Gl.Count("glTexImage2D"), step.BandTop < 0 ? 0u : 1u);
      if (step.BandTop < 0) continue;
      EXPECT_TRUE(Gl.Has("glTexImage2D",
                         {GL_TEXTURE_2D, 0, GL_RGBA, 20, double(step.BandRows), 0, GL_BGRA, GL_UNSIGNED_BYTE}));
      EXPECT_EQ(texture->Size, (YPoint{20, step.BandRows}));
      // The band holds the image's own rows.
      for (int32_t row : {0, step.BandRows - 1})
        EXPECT_EQ(Uploaded(7, row, 20), strip.GetPixel(7, step.BandTop + row)) << row;
    }
    strip.Fill(YColor::FromRgba(1, 2, 3));
  }
}

// Parts of half the image or more, a palette image and the power-of-two
// fallback's padded copies are uploaded whole.
TEST_F(OpenGLTextureTest, LargePartsPaletteImagesAndPaddedCopiesUploadWhole) {
  struct Case {
    const char* What;
    YRect Part;
    bool Palette;
    bool PowerOfTwo;
  };
  const Case cases[] = {{"half", {0, 0, 19, 99}, false, false},
                        {"palette", {0, 100, 19, 109}, true, false},
                        {"padded", {0, 100, 19, 109}, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    YOpenGLShared::NonPowerOfTwo = !c.PowerOfTwo;
    YBitmap strip = Gradient(20, 200);
    if (c.Palette) strip.CreatePalette(20, 200);
    Gl.Clear();
    YRect asked = c.Part;
    ASSERT_NE(YOpenGLTexture::Get(strip, asked, false), nullptr);
    EXPECT_EQ(Gl.Count("glTexImage2D"), 1u);
    EXPECT_TRUE(Gl.Has("glTexImage2D", {GL_TEXTURE_2D, 0, GL_RGBA, c.PowerOfTwo ? 32.0 : 20.0,
                                        c.PowerOfTwo ? 256.0 : 200.0, 0, GL_BGRA, GL_UNSIGNED_BYTE}));
    EXPECT_EQ(asked, c.Part);
  }
}

TEST_F(OpenGLTextureTest, PowerOfTwoFallbackRepeatsTheEdges) {
  YOpenGLShared::NonPowerOfTwo = false;
  YBitmap bitmap = Gradient(100, 30);
  YRect all{0, 0, 99, 29};
  YOpenGLTexture* texture = YOpenGLTexture::Get(bitmap, all, false);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->Size, (YPoint{100, 30}));
  EXPECT_EQ(texture->Allocated, (YPoint{128, 32}));
  EXPECT_EQ(texture->ScaleX, 0.78125);
  EXPECT_EQ(texture->ScaleY, 0.9375);
  EXPECT_TRUE(Gl.Has("glTexImage2D", {GL_TEXTURE_2D, 0, GL_RGBA, 128, 32, 0, GL_BGRA, GL_UNSIGNED_BYTE}));
  for (int32_t y : {0, 17, 29}) {
    EXPECT_EQ(Uploaded(99, y, 128), YColor::FromRgba(99, uint8_t(y), 7));
    EXPECT_EQ(Uploaded(100, y, 128), YColor::FromRgba(99, uint8_t(y), 7));
    EXPECT_EQ(Uploaded(127, y, 128), YColor::FromRgba(99, uint8_t(y), 7));
  }
  for (int32_t x : {0, 64, 127}) {
    EXPECT_EQ(Uploaded(x, 30, 128), Uploaded(x, 29, 128));
    EXPECT_EQ(Uploaded(x, 31, 128), Uploaded(x, 29, 128));
  }
  // A tiled texture is the whole image scaled: the pattern repeats it all.
  YBitmap tiled = Gradient(100, 30);
  YOpenGLTexture* pattern = YOpenGLTexture::Get(tiled, all, true);
  ASSERT_NE(pattern, nullptr);
  EXPECT_EQ(pattern->Allocated, (YPoint{128, 32}));
  EXPECT_EQ(pattern->ScaleX, 1.0);
}

TEST_F(OpenGLTextureTest, FirstFailedNonPowerOfTwoUploadSwitchesToPowersOfTwo) {
  YBitmap bitmap = Gradient(100, 30);
  Gl.Answer.Errors = {GL_INVALID_VALUE};  // the first glTexImage2D fails
  YRect all{0, 0, 99, 29};
  YOpenGLTexture* texture = YOpenGLTexture::Get(bitmap, all, false);
  ASSERT_NE(texture, nullptr);
  EXPECT_FALSE(YOpenGLShared::NonPowerOfTwo);
  EXPECT_EQ(texture->Allocated, (YPoint{128, 32}));
  EXPECT_EQ(Gl.Count("glTexImage2D"), 2u);
}

TEST_F(OpenGLTextureTest, FailedUploadGivesNoTextureUntilTheBitmapChanges) {
  YBitmap bitmap = Gradient(100, 30);
  Gl.Answer.Errors = {GL_OUT_OF_MEMORY, GL_OUT_OF_MEMORY};  // the first try and the padded one
  YRect all{0, 0, 99, 29};
  EXPECT_EQ(YOpenGLTexture::Get(bitmap, all, false), nullptr);
  auto* descriptor = static_cast<YOpenGLTexture*>(bitmap.GetTextureDescriptor());
  ASSERT_NE(descriptor, nullptr);
  EXPECT_FALSE(descriptor->IsUploaded());
  Gl.Clear();
  EXPECT_EQ(YOpenGLTexture::Get(bitmap, all, false), nullptr);
  EXPECT_EQ(Gl.Count("glTexImage2D"), 0u);
  bitmap.Fill(YColor::FromRgba(9, 9, 9));
  EXPECT_EQ(YOpenGLTexture::Get(bitmap, all, false), descriptor);
  EXPECT_TRUE(descriptor->IsUploaded());

  // A part whose upload fails is not kept for the next lookup.
  YRect part{1, 1, 4, 4};
  Gl.Answer.Errors = {GL_OUT_OF_MEMORY, GL_OUT_OF_MEMORY};
  YOpenGLShared::NonPowerOfTwo = true;
  EXPECT_EQ(YOpenGLTexture::Get(bitmap, part, true), nullptr);
  EXPECT_TRUE(descriptor->SubTextures.empty());
  EXPECT_NE(YOpenGLTexture::Get(bitmap, part, true), nullptr);
}

TEST_F(OpenGLTextureTest, MasksGetPowerOfTwoTextures) {
  struct Case {
    int32_t Width, Height;
    YPoint Allocated;
    double ScaleX, ScaleY;
  };
  const Case cases[] = {{2, 1, {2, 1}, 1.0, 1.0}, {3, 3, {4, 4}, 0.75, 0.75}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height);
    YAlphaMask mask;
    mask.Create(c.Width, c.Height);
    for (int32_t y = 0; y < c.Height; ++y)
      for (int32_t x = 0; x < c.Width; ++x) mask.GetRow(y)[x] = uint8_t(10 * y + x + 1);
    Gl.Clear();
    YOpenGLTexture* texture = YOpenGLTexture::GetAlphaMask(mask);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Mask, &mask);
    EXPECT_EQ(texture->Allocated, c.Allocated);
    EXPECT_EQ(texture->ScaleX, c.ScaleX);
    EXPECT_EQ(texture->ScaleY, c.ScaleY);
    EXPECT_TRUE(Gl.Has("glTexImage2D",
                       {GL_TEXTURE_2D, 0, GL_ALPHA, double(c.Allocated.X), double(c.Allocated.Y), 0, GL_ALPHA}));
    // Rows of one byte a texel need byte alignment.
    EXPECT_TRUE(Gl.Has("glPixelStorei", {GL_UNPACK_ALIGNMENT, 1}));
    const std::vector<uint8_t>& bytes = OpenGLRecorder::State().LastUpload;
    ASSERT_EQ(bytes.size(), size_t(c.Allocated.X * c.Allocated.Y));
    const int32_t last = c.Allocated.X - 1;
    EXPECT_EQ(bytes[size_t(last)], mask.GetRow(0)[c.Width - 1]);
    EXPECT_EQ(bytes[bytes.size() - 1], mask.GetRow(c.Height - 1)[c.Width - 1]);
    // Unchanged: no second upload.
    Gl.Clear();
    EXPECT_EQ(YOpenGLTexture::GetAlphaMask(mask), texture);
    EXPECT_EQ(Gl.Count("glTexImage2D"), 0u);
  }
}

TEST_F(OpenGLTextureTest, EmptyImagesGiveNullWithoutGl) {
  YBitmap empty(0, 5);
  YRect all{0, 0, -1, 4};
  EXPECT_EQ(YOpenGLTexture::Get(empty, all, false), nullptr);
  YAlphaMask mask;
  EXPECT_EQ(YOpenGLTexture::GetAlphaMask(mask), nullptr);
  EXPECT_TRUE(OpenGLRecorder::Calls().empty()) << Gl.Text();
  EXPECT_EQ(empty.GetTextureDescriptor(), nullptr);
}

TEST_F(OpenGLTextureTest, SubTexturesStaySortedAndAreFoundAboveTheLinearLimit) {
  YOpenGLTexture owner;
  std::vector<YRect> keys;
  for (int32_t i = 0; i < 12; ++i) keys.push_back(YRect{i % 3, i / 3, 10 + i, 20 - i});
  std::mt19937 random(5);
  std::shuffle(keys.begin(), keys.end(), random);
  for (const YRect& key : keys) {
    auto texture = std::make_unique<YOpenGLTexture>();
    texture->Source = key;
    owner.InsertSubTexture(std::move(texture));
  }
  ASSERT_EQ(owner.SubTextures.size(), keys.size());
  for (size_t i = 1; i < owner.SubTextures.size(); ++i) {
    const YRect& a = owner.SubTextures[i - 1]->Source;
    const YRect& b = owner.SubTextures[i]->Source;
    EXPECT_LT(std::tie(a.Left, a.Top, a.Right, a.Bottom), std::tie(b.Left, b.Top, b.Right, b.Bottom));
  }
  for (const YRect& key : keys) {
    const YOpenGLTexture* found = owner.FindSubTexture(key);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Source, key);
  }
  EXPECT_EQ(owner.FindSubTexture(YRect{5, 5, 6, 6}), nullptr);
}

// In the ThreadSanitizer suite: the live list and the queue are shared with
// the GUI thread, which makes textures meanwhile.
TEST_F(OpenGLTextureTest, BitmapDeletedOnAnotherThreadQueuesItsTextures) {
  const size_t before = YOpenGLTexture::LiveCount();
  auto bitmap = std::make_unique<YBitmap>(Gradient(20, 20));
  YRect part{0, 0, 4, 4};
  ASSERT_NE(YOpenGLTexture::Get(*bitmap, part, true), nullptr);
  EXPECT_EQ(YOpenGLTexture::LiveCount(), before + 2);
  YBitmap other = Gradient(8, 8);
  std::thread worker([&] { bitmap.reset(); });
  YRect all{0, 0, 7, 7};
  EXPECT_NE(YOpenGLTexture::Get(other, all, false), nullptr);
  worker.join();
  EXPECT_EQ(YOpenGLTexture::LiveCount(), before + 1);
  EXPECT_EQ(Flushed(), 2u);
}

TEST_F(OpenGLTextureTest, TexturesThatDieQueueTheirNames) {
  {
    // CopyFrom releases the target's texture first.
    YBitmap target = Gradient(20, 20);
    YRect all{0, 0, 19, 19};
    ASSERT_NE(YOpenGLTexture::Get(target, all, false), nullptr);
    target.CopyFrom(Gradient(3, 3));
    EXPECT_EQ(target.GetTextureDescriptor(), nullptr);
    EXPECT_EQ(Flushed(), 1u);
  }
  {
    // The end of OpenGL takes every cache from its image.
    YBitmap a = Gradient(20, 20), b = Gradient(8, 8);
    YAlphaMask mask;
    mask.Create(4, 4);
    YRect all{0, 0, 19, 19}, part{1, 1, 2, 2};
    ASSERT_NE(YOpenGLTexture::Get(a, all, false), nullptr);
    ASSERT_NE(YOpenGLTexture::Get(b, part, true), nullptr);
    ASSERT_NE(YOpenGLTexture::GetAlphaMask(mask), nullptr);
    YOpenGLTexture::ReleaseAll();
    EXPECT_EQ(YOpenGLTexture::LiveCount(), 0u);
    EXPECT_EQ(a.GetTextureDescriptor(), nullptr);
    EXPECT_EQ(b.GetTextureDescriptor(), nullptr);
    EXPECT_EQ(mask.GetTextureDescriptor(), nullptr);
    EXPECT_EQ(Flushed(), 4u);
  }
}

}  // namespace yopengltexture_test
