/*
 * Finds the calling thread's current GL context, from EGL first and otherwise from a settable
 * query, and keeps a generation number that forgetGLContext raises.
 */
#include "stage/gl_context.h"

#include <EGL/egl.h>

#include <atomic>

namespace stage {

namespace {
std::atomic<GLContextQuery> otherQuery{nullptr};
std::atomic<uint32_t> generation{1};
}  // namespace

const void* currentGLContext() {
  if (const EGLContext context = eglGetCurrentContext(); context != EGL_NO_CONTEXT) return context;
  // Pairs with the release store in setGLContextQuery: what the setter wrote beforehand is visible
  // to the query.
  const GLContextQuery query = otherQuery.load(std::memory_order_acquire);
  return query ? query() : nullptr;
}

void setGLContextQuery(GLContextQuery query) { otherQuery.store(query, std::memory_order_release); }

uint32_t glContextGeneration() { return generation.load(std::memory_order_relaxed); }

void forgetGLContext() { generation.fetch_add(1, std::memory_order_relaxed); }

}  // namespace stage
