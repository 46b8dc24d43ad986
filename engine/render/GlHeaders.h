#pragma once

// The one place that names the GL API: OpenGL ES 3.0, the level every phone
// we target and desktop Mesa both provide.
#include <GLES3/gl3.h>
