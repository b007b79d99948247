#pragma once

// A file or folder of the build that made the running test program, given relative to that
// build's folder (the nearest folder above the program that holds CMakeCache.txt). The test
// programs' definitions name their build's programs and folders so (tw_test_build_path): the
// same text in every build folder, so that one build may link another's test objects.
const char* testBuildPath(const char* relative);
