/*
 * Times drawing passes by waiting for the GL to finish at each boundary and charging the time
 * since the previous boundary to the pass named in mark(). restart() sets a boundary without
 * charging any pass; each mark() then closes one pass and opens the next. Where the GL offers
 * pipeline statistics, three queries run between the same boundaries.
 */
#include "platform/desktop/pass_timer.h"

#include <chrono>
#include <cstring>

#include "platform/desktop/gl.h"

namespace lr::desktop {

namespace {

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The order of Total's counters.
constexpr GLenum kTargets[3] = {GL_VERTEX_SHADER_INVOCATIONS_ARB, GL_CLIPPING_INPUT_PRIMITIVES_ARB,
                                GL_FRAGMENT_SHADER_INVOCATIONS_ARB};

bool hasPipelineStatistics() {
  GLint n = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &n);
  for (GLint i = 0; i < n; ++i) {
    const auto* name =
        reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (name && std::strcmp(name, "GL_ARB_pipeline_statistics_query") == 0) return true;
  }
  return false;
}

}  // namespace

PassTimer::~PassTimer() {
  if (queries_[0]) glDeleteQueries(3, queries_);
}

void PassTimer::setEnabled(bool on) {
  enabled_ = on;
  // Needs a current GL context. The queries are made once and kept when timing is switched off, so
  // switching it on again reuses them.
  if (on && !queries_[0] && hasPipelineStatistics()) glGenQueries(3, queries_);
}

void PassTimer::beginCounting() {
  if (!queries_[0]) return;
  for (int i = 0; i < 3; ++i) glBeginQuery(kTargets[i], queries_[i]);
  counting_ = true;
}

bool PassTimer::endCounting(double out[3]) {
  if (!counting_) return false;
  counting_ = false;
  for (int i = 0; i < 3; ++i) glEndQuery(kTargets[i]);
  for (int i = 0; i < 3; ++i) {
    GLuint64 v = 0;
    // This read waits until the count is available.
    glGetQueryObjectui64v(queries_[i], GL_QUERY_RESULT, &v);
    out[i] = static_cast<double>(v);
  }
  return true;
}

void PassTimer::restart() {
  if (!enabled_) return;
  double unused[3];
  // A running query must end before another can begin on its target; the counts up to here belong
  // to no pass and are dropped.
  endCounting(unused);
  glFinish();
  last_ = now();
  beginCounting();
}

void PassTimer::mark(const char* pass) {
  if (!enabled_) return;
  double work[3];
  const bool counted = endCounting(work);
  glFinish();  // the software rasteriser works on other threads: count finished work
  const double t = now();
  Total& total = totals_[pass];
  total.milliseconds += (t - last_) * 1000;
  ++total.count;
  if (counted) {
    double* sums[3] = {&total.vertices, &total.triangles, &total.fragments};
    // A negative sum means nothing has been counted yet, so the first count replaces it: -1 and
    // 300 give 300, not 299.
    for (int i = 0; i < 3; ++i) *sums[i] = (*sums[i] < 0 ? 0 : *sums[i]) + work[i];
  }
  // The end of this pass is the start of the next, so no time falls between them.
  last_ = t;
  beginCounting();
}

}  // namespace lr::desktop
