// Box2D's profiling timer, as a no-op. The engine reads the clock (gettimeofday) several times per island
// at every step only to fill its profile, which nothing here reads; that was a quarter of a small
// playfield's step. Debian's shared Box2D calls these members through the dynamic linker, so the
// definitions in the program take their place. Linked into the programs, not the tests, so a test can
// run the game with the engine's own timer and compare.
#include <box2d/b2_timer.h>

b2Timer::b2Timer() {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }
