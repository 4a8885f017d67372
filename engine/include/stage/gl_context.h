// The GL context current on this thread, whichever window system made it.
//
// Textures, shader programs and glyph pages belong to the context they were
// made in: they ask here whether there is one to make (or delete) them with,
// and which one it is. EGL answers for the headless view, the browser and
// SDL windows that draw through EGL; a window system that makes its contexts
// another way (SDL's GLX on X11) registers how to ask for them.
#pragma once

namespace stage {

// The current context's identity, or null when this thread has none.
const void* currentGLContext();

// How to find a context that EGL does not know of (null: EGL alone). Asked
// only when EGL has no current context; the query must be cheap and
// thread-safe, as it is called on every texture's first use.
using GLContextQuery = const void* (*)();
void setGLContextQuery(GLContextQuery query);

}  // namespace stage
