// The GL context: which one is current on this thread, whichever window system
// made it, and the generation the GL names the engine holds belong to.
//
// Textures, shader programs and glyph pages belong to the context they were
// made in: they ask here whether there is one to make (or delete) them with,
// and which one it is. EGL answers for the headless view, the browser and
// SDL windows that draw through EGL; a window system that makes its contexts
// another way (SDL's GLX on X11) registers how to ask for them.
//
// A context can be lost under a running game (a browser's WebGL context when a
// phone restores a tab or the GPU resets) and given back empty: every texture,
// program, buffer and framebuffer made in it is gone, and the names that
// referred to them mean nothing (or, in a new context, someone else's objects).
// Everything that holds a GL name notes the generation it was made in; once
// forgetGLContext() has moved the generation on, such a name is dropped
// without being deleted and the object is made again the next time it is
// needed, in the context current then:
//  - pictures are uploaded again from the pixels they keep, or decoded again
//    from their file (TextureCache pictures);
//  - programs compile and link again from the sources they keep, with every
//    uniform sent again;
//  - render targets come back fully transparent, their framebuffers made
//    again; what was painted into them is lost unless their owner paints it
//    again (a target redrawn from a clear each frame, as transitions' are,
//    shows again at once; a painting kept only in the target starts blank);
//  - the glyph atlas uploads its pages again from the coverage it keeps;
//  - the renderer makes its buffers and window copies again and draws the
//    next frame whole.
#pragma once
#include <cstdint>

namespace stage {

// The current context's identity, or null when this thread has none.
const void* currentGLContext();

// How to find a context that EGL does not know of (null: EGL alone). Asked
// only when EGL has no current context; the query must be cheap and
// thread-safe, as it is called on every texture's first use.
using GLContextQuery = const void* (*)();
void setGLContextQuery(GLContextQuery query);

// The generation of the context current now (starts at 1).
uint32_t glContextGeneration();

// The context's objects are gone (lost, or a new context replaces it): every
// GL name held so far is dropped, not deleted, and made again when next used.
// Call it once the new (or restored) context is current, before drawing.
void forgetGLContext();

}  // namespace stage
