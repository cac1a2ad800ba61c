#pragma once
// The lower folders of the library declare what they need of the higher ones
// as tables of hooks with defaults of their own (the entity readers, the
// context finders, the undo hooks, the style look-ups, the node builders and
// the block rules); this fills them with the higher folders' functions. It
// runs once when the library is loaded; calling it again puts back every hook
// a test replaced.
void dw_install_kernel_hooks();
