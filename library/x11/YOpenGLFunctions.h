#pragma once
// YOpenGLFunctions: the one table through which the OpenGL drawer calls GL,
// the framebuffer entry points GLEW loads, GLU's error texts and the GLX calls
// that switch and show contexts. The live table calls the system's libraries;
// a test installs a table of its own (a recorder of the command stream), so
// the drawer's logic is checked without a GPU.
//
// Only GL's own header is included here (no Xlib): the constants are GL's.

#include <GL/gl.h>

#include <cstdint>

// The context current on the calling thread, with its display and drawables
// (all null when none is), as GLX reports it. Saved before our work and made
// current again after it, so a host's own GL drawing is left as it was.
struct YOpenGLCurrent {
  void* Display = nullptr;  // an Xlib Display
  unsigned long Draw = 0;   // GLXDrawable
  unsigned long Read = 0;
  void* Context = nullptr;  // GLXContext
};

struct YOpenGLFunctions {
  // ---- GL 1.x ----
  void (*GenTextures)(GLsizei, GLuint*);
  void (*DeleteTextures)(GLsizei, const GLuint*);
  void (*BindTexture)(GLenum, GLuint);
  void (*TexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
  void (*TexParameteri)(GLenum, GLenum, GLint);
  void (*TexEnvi)(GLenum, GLenum, GLint);
  GLenum (*GetError)();
  void (*GetIntegerv)(GLenum, GLint*);
  void (*Viewport)(GLint, GLint, GLsizei, GLsizei);
  void (*Scissor)(GLint, GLint, GLsizei, GLsizei);
  void (*ClearColor)(GLfloat, GLfloat, GLfloat, GLfloat);
  void (*Clear)(GLbitfield);
  void (*MatrixMode)(GLenum);
  void (*LoadIdentity)();
  void (*Ortho)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble);
  void (*Translatef)(GLfloat, GLfloat, GLfloat);
  void (*Enable)(GLenum);
  void (*Disable)(GLenum);
  void (*Hint)(GLenum, GLenum);
  void (*EnableClientState)(GLenum);
  void (*DisableClientState)(GLenum);
  void (*BlendFunc)(GLenum, GLenum);
  void (*Color4ub)(GLubyte, GLubyte, GLubyte, GLubyte);
  void (*Begin)(GLenum);
  void (*End)();
  void (*TexCoord2f)(GLfloat, GLfloat);
  void (*Vertex2f)(GLfloat, GLfloat);
  void (*LineWidth)(GLfloat);
  void (*AlphaFunc)(GLenum, GLclampf);
  // Client-side arrays: the shapes' vertices and colours.
  void (*VertexPointer)(GLint, GLenum, GLsizei, const void*);
  void (*ColorPointer)(GLint, GLenum, GLsizei, const void*);
  void (*DrawArrays)(GLenum, GLint, GLsizei);
  void (*Flush)();
  void (*PixelStorei)(GLenum, GLint);
  void (*ReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);

  // ---- framebuffer objects (through the loader) ----
  void (*GenFramebuffers)(GLsizei, GLuint*);
  void (*DeleteFramebuffers)(GLsizei, const GLuint*);
  void (*BindFramebuffer)(GLenum, GLuint);
  void (*FramebufferTexture2D)(GLenum, GLenum, GLenum, GLuint, GLint);
  void (*DrawBuffers)(GLsizei, const GLenum*);
  GLenum (*CheckFramebufferStatus)(GLenum);

  // ---- loader and GLU ----
  // Loads the entry points for the current context (fills the framebuffer
  // entries above in the live table); false when the loader fails.
  bool (*InitLoader)();
  bool (*HasFramebufferObjects)();
  // GLU's text for a GL error code.
  const char* (*ErrorString)(GLenum);

  // ---- GLX ----
  void (*GetCurrent)(YOpenGLCurrent&);
  // Makes the context current on the drawable (a null context: none).
  bool (*MakeCurrent)(const YOpenGLCurrent&);
  void (*SwapBuffers)(void* display, unsigned long drawable);
};

// The table in use (the live one unless a test installed its own).
const YOpenGLFunctions& GL();
// Installs a table (null: the live one again). Tests only.
void SetOpenGLFunctions(const YOpenGLFunctions* table);
// The live table.
YOpenGLFunctions& LiveOpenGLFunctions();
