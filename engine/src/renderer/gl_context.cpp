#include "stage/gl_context.h"

#include <atomic>

namespace stage {

namespace {
std::atomic<uint32_t> generation{1};
}

uint32_t glContextGeneration() { return generation.load(std::memory_order_relaxed); }

void forgetGLContext() { generation.fetch_add(1, std::memory_order_relaxed); }

}  // namespace stage
