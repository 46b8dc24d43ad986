#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/platform/OffscreenContext.h"
#include "engine/render/Bitmap.h"
#include "engine/render/GlHeaders.h"
#include "engine/render/GlObject.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "tests/render/RenderTestSupport.h"

namespace gf {
namespace {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

Rect PixelsOf(const SpriteInfo& s) {
  const float size = static_cast<float>(UiAtlas::kSize);
  const float x0 = std::min(s.uvTopLeft.x, s.uvBottomRight.x) * size;
  const float x1 = std::max(s.uvTopLeft.x, s.uvBottomRight.x) * size;
  const float y0 = std::min(s.uvTopLeft.y, s.uvBottomRight.y) * size;
  const float y1 = std::max(s.uvTopLeft.y, s.uvBottomRight.y) * size;
  return {static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
          static_cast<int>(std::lround(x1 - x0)), static_cast<int>(std::lround(y1 - y0))};
}

// The atlas texels of `rect`, read through a framebuffer of their own.
Bitmap ReadAtlas(Renderer& renderer, const Rect& rect) {
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GlFramebuffer reader(NewFramebuffer());
  glBindFramebuffer(GL_FRAMEBUFFER, reader.id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                         renderer.atlas().texture(), 0);
  Bitmap out(rect.width, rect.height);
  glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE,
               out.pixels().data());
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  return out;
}

size_t OpaqueTexels(const Bitmap& b) {
  size_t n = 0;
  for (size_t i = 3; i < b.pixels().size(); i += 4) n += b.pixels()[i] > 0;
  return n;
}

class RendererIconsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    context_ = OffscreenContext::Create(error);
    if (!context_) GTEST_SKIP() << "skipped on this machine: " << error;
    ASSERT_NE(GameModels(), nullptr);
    ASSERT_TRUE(target_.Create(32, 32));
  }
  void TearDown() override {
    if (context_) context_->MakeCurrent();
  }

  std::unique_ptr<OffscreenContext> context_;
  RenderTarget target_;
  SimFixture sim_;
};

// Held-back icons are placed at once (the UI knows their sizes, nothing
// warns about a missing sprite), stay clear through the first frame, and
// come out on the second exactly as drawn at start-up; that frame still goes
// to the framebuffer it was given.
TEST_F(RendererIconsTest, HeldBackIconsArePlacedAtOnceAndDrawnBeforeTheSecondFrame) {
  std::string error;
  Renderer eager;
  ASSERT_TRUE(eager.Init(GameModels(), error)) << error;
  Renderer late;
  late.StartPreparing();
  late.DeferIconsPastFirstFrame();
  ASSERT_TRUE(late.Init(GameModels(), error)) << error;

  for (const char* name : {"icon/tomato", "icon/corn", "icon/customer"}) {
    SCOPED_TRACE(name);
    const SpriteInfo* expected = eager.atlas().Find(name);
    const SpriteInfo* held = late.atlas().Find(name);
    ASSERT_NE(expected, nullptr);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->size, expected->size);
    EXPECT_EQ(held->uvTopLeft, expected->uvTopLeft);
    EXPECT_EQ(held->uvBottomRight, expected->uvBottomRight);
    EXPECT_GT(OpaqueTexels(ReadAtlas(eager, PixelsOf(*expected))), 0u);
    EXPECT_EQ(OpaqueTexels(ReadAtlas(late, PixelsOf(*held))), 0u);
  }

  target_.Bind();
  late.Render(sim_.world(), nullptr, 32, 32, 1.0f / 60.0f);
  const Rect tomato = PixelsOf(*late.atlas().Find("icon/tomato"));
  EXPECT_EQ(OpaqueTexels(ReadAtlas(late, tomato)), 0u) << "drawn in the first frame";

  // The second frame, into a target painted black first: it must show the
  // frame's own clear colour, not the black left by a lost binding.
  target_.Bind();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  late.Render(sim_.world(), nullptr, 32, 32, 1.0f / 60.0f);
  Bitmap frame;
  target_.Read(frame);
  const Color c = frame.At(16, 16);
  EXPECT_GT(c.x + c.y + c.z, 0.1f) << Describe(c);

  for (const char* name : {"icon/tomato", "icon/corn", "icon/customer"}) {
    SCOPED_TRACE(name);
    const Rect rect = PixelsOf(*late.atlas().Find(name));
    const Bitmap want = ReadAtlas(eager, rect);
    const Bitmap got = ReadAtlas(late, rect);
    EXPECT_GT(OpaqueTexels(got), 0u);
    EXPECT_EQ(got.pixels(), want.pixels());
  }
}

}  // namespace
}  // namespace gf
