// Stands in for SDL2_ttf on a machine whose copy is broken: a library of that name without any of its calls.
extern "C" int halvane_broken_font_library() { return 0; }
