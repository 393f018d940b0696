#pragma once
// Compiling and linking GLSL programs with the driver's log in the error.

#include <string>

#include "platform/desktop/gl.h"

namespace lr::desktop {

// 0 with `*error` set on failure.
GLuint buildProgram(const char* vertexSource, const char* fragmentSource, std::string* error);

}  // namespace lr::desktop
