#pragma once

// Resources of the program file, shared by glintmark.rc and the code.
#define IDI_GLINTMARK 1
