// How the drawing's axes meet the screen. The main program writes the flags
// from the machine's origin-corner setting; rectangles and every CAD library
// read them. They are plain and unguarded: only the user-interface thread
// writes them.
#pragma once

// false mirrors the drawing in x on screen.
extern bool g_x_dir;
// true: drawing y grows upwards (the view flips it to screen rows). The
// rectangle tests rely on the stored corner order only when it is true.
extern bool g_y_dir;
// Axes swapped (x and y exchanged by the view and its window tests).
extern bool g_x_y_jiaohuan;
