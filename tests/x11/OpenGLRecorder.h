#pragma once
// A GL function table that records the command stream instead of drawing:
//
//   OpenGLRecorder::Scope gl;          // installed until the scope ends
//   gl.Answer.MaxTextureSize = 4097;   // what queries answer
//   ...drawer calls...
//   EXPECT_TRUE(gl.Has("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST}));
//
// Each call is kept as its GL name and its arguments as numbers (pointers
// as 0). Texture and framebuffer names count up from 1; glGetError answers
// the queued errors, then GL_NO_ERROR. Every glDrawArrays also keeps what
// it drew from the client-side arrays (Draws()): the vertices read through
// the vertex pointer and its stride, and the colours while GL_COLOR_ARRAY
// is on.

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "x11/YOpenGLFunctions.h"

namespace OpenGLRecorder {

struct Call {
  std::string Name;
  std::vector<double> Args;
};

// One glDrawArrays with the data it read.
struct Draw {
  GLenum Mode = 0;
  std::vector<float> Vertices;  // x, y of each vertex
  std::vector<uint8_t> Colors;  // R, G, B, A of each vertex; empty without the colour array
};

struct Answers {
  GLint MaxTextureSize = 16384;
  bool Loader = true;
  bool FramebufferObjects = true;
  GLenum FramebufferStatus = GL_FRAMEBUFFER_COMPLETE;
  std::deque<GLenum> Errors;
  GLuint NextName = 1;
  // The bytes of the last glTexImage2D (4 per pixel, 1 for GL_ALPHA).
  std::vector<uint8_t> LastUpload;
  // What GLX reports as current (a host's context, or none).
  YOpenGLCurrent Current;
  // The client-side array state.
  const void* VertexData = nullptr;
  GLsizei VertexStride = 0;
  const void* ColorData = nullptr;
  bool ColorArray = false;
  std::vector<Draw> Draws;
};

inline std::vector<Call>& Calls() {
  static std::vector<Call> calls;
  return calls;
}
inline Answers& State() {
  static Answers answers;
  return answers;
}

template <typename T>
double Number(T value) {
  if constexpr (std::is_arithmetic_v<T>) {
    return double(value);
  } else {
    return 0.0;
  }
}
template <typename... A>
void Log(const char* name, A... args) {
  Calls().push_back(Call{name, {Number(args)...}});
}

inline YOpenGLFunctions MakeTable() {
  YOpenGLFunctions t{};
#define RECORD(member) t.member = [](auto... a) { Log("gl" #member, a...); }
  RECORD(DeleteTextures);
  RECORD(BindTexture);
  RECORD(TexParameteri);
  RECORD(TexEnvi);
  RECORD(Viewport);
  RECORD(Scissor);
  RECORD(ClearColor);
  RECORD(Clear);
  RECORD(MatrixMode);
  RECORD(LoadIdentity);
  RECORD(Ortho);
  RECORD(Translatef);
  RECORD(Enable);
  RECORD(Disable);
  RECORD(Hint);
  RECORD(LineWidth);
  RECORD(AlphaFunc);
  RECORD(BlendFunc);
  RECORD(Color4ub);
  RECORD(Begin);
  RECORD(End);
  RECORD(TexCoord2f);
  RECORD(Vertex2f);
  RECORD(Flush);
  RECORD(PixelStorei);
  RECORD(ReadPixels);
  RECORD(DeleteFramebuffers);
  RECORD(BindFramebuffer);
  RECORD(FramebufferTexture2D);
  RECORD(DrawBuffers);
#undef RECORD
  t.EnableClientState = [](GLenum array) {
    Log("glEnableClientState", array);
    if (array == GL_COLOR_ARRAY) State().ColorArray = true;
  };
  t.DisableClientState = [](GLenum array) {
    Log("glDisableClientState", array);
    if (array == GL_COLOR_ARRAY) State().ColorArray = false;
  };
  t.VertexPointer = [](GLint size, GLenum type, GLsizei stride, const void* data) {
    Log("glVertexPointer", size, type, stride);
    State().VertexData = data;
    State().VertexStride = stride;
  };
  t.ColorPointer = [](GLint size, GLenum type, GLsizei stride, const void* data) {
    Log("glColorPointer", size, type, stride);
    State().ColorData = data;
  };
  t.DrawArrays = [](GLenum mode, GLint first, GLsizei count) {
    Log("glDrawArrays", mode, first, count);
    Draw draw;
    draw.Mode = mode;
    const auto* bytes = static_cast<const uint8_t*>(State().VertexData);
    const size_t stride = State().VertexStride != 0 ? size_t(State().VertexStride) : 2 * sizeof(float);
    for (GLsizei i = first; i < first + count && bytes != nullptr; ++i) {
      float xy[2];
      std::memcpy(xy, bytes + size_t(i) * stride, sizeof(xy));
      draw.Vertices.insert(draw.Vertices.end(), xy, xy + 2);
    }
    const auto* colors = static_cast<const uint8_t*>(State().ColorData);
    if (State().ColorArray && colors != nullptr)
      draw.Colors.assign(colors + 4 * size_t(first), colors + 4 * size_t(first + count));
    State().Draws.push_back(std::move(draw));
  };
  t.GenTextures = [](GLsizei n, GLuint* names) {
    for (GLsizei i = 0; i < n; ++i) names[i] = State().NextName++;
    Log("glGenTextures", n);
  };
  t.TexImage2D = [](GLenum target, GLint level, GLint internal, GLsizei width, GLsizei height, GLint border,
                    GLenum format, GLenum type, const void* pixels) {
    Log("glTexImage2D", target, level, internal, width, height, border, format, type);
    const size_t bytes = size_t(width) * size_t(height) * (format == GL_ALPHA ? 1 : 4);
    const auto* data = static_cast<const uint8_t*>(pixels);
    State().LastUpload.assign(data, data + (data != nullptr ? bytes : 0));
  };
  t.GenFramebuffers = [](GLsizei n, GLuint* names) {
    for (GLsizei i = 0; i < n; ++i) names[i] = State().NextName++;
    Log("glGenFramebuffers", n);
  };
  t.GetError = []() -> GLenum {
    Log("glGetError");
    if (State().Errors.empty()) return GL_NO_ERROR;
    const GLenum error = State().Errors.front();
    State().Errors.pop_front();
    return error;
  };
  t.GetIntegerv = [](GLenum name, GLint* value) {
    Log("glGetIntegerv", name);
    *value = name == GL_MAX_TEXTURE_SIZE ? State().MaxTextureSize : 0;
  };
  t.CheckFramebufferStatus = [](GLenum target) -> GLenum {
    Log("glCheckFramebufferStatus", target);
    return State().FramebufferStatus;
  };
  t.InitLoader = []() {
    Log("InitLoader");
    return State().Loader;
  };
  t.HasFramebufferObjects = []() { return State().FramebufferObjects; };
  t.ErrorString = [](GLenum) { return "recorded error"; };
  t.GetCurrent = [](YOpenGLCurrent& current) { current = State().Current; };
  t.MakeCurrent = [](const YOpenGLCurrent& current) {
    Log("glXMakeContextCurrent", current.Draw, current.Context != nullptr ? 1 : 0);
    State().Current = current;
    return true;
  };
  t.SwapBuffers = [](void*, unsigned long drawable) { Log("glXSwapBuffers", drawable); };
  return t;
}

// Installs the recorder for its lifetime, with fresh answers and no calls.
struct Scope {
  Scope() : Table(MakeTable()) {
    Calls().clear();
    State() = Answers{};
    SetOpenGLFunctions(&Table);
  }
  ~Scope() { SetOpenGLFunctions(nullptr); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

  void Clear() {
    Calls().clear();
    State().Draws.clear();
  }
  size_t Count(const std::string& name) const {
    size_t count = 0;
    for (const Call& call : Calls()) count += call.Name == name ? 1 : 0;
    return count;
  }
  // Whether a call of that name began with these arguments.
  bool Has(const std::string& name, const std::vector<double>& args) const {
    for (const Call& call : Calls()) {
      if (call.Name != name || call.Args.size() < args.size()) continue;
      if (std::equal(args.begin(), args.end(), call.Args.begin())) return true;
    }
    return false;
  }
  // The calls of that name, in order.
  std::vector<Call> Of(const std::string& name) const {
    std::vector<Call> found;
    for (const Call& call : Calls())
      if (call.Name == name) found.push_back(call);
    return found;
  }
  // The whole stream, one call a line, for failure messages.
  std::string Text() const {
    std::ostringstream out;
    for (const Call& call : Calls()) {
      out << call.Name << "(";
      for (size_t i = 0; i < call.Args.size(); ++i) out << (i ? ", " : "") << call.Args[i];
      out << ")\n";
    }
    return out.str();
  }

  YOpenGLFunctions Table;
  Answers& Answer = State();
};

}  // namespace OpenGLRecorder
