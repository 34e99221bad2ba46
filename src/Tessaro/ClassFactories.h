// The engine's class factories are built before the module's other static
// objects, whatever order the linker put their files in, so the application's
// start-up finds them in the module's factory list.
#pragma once

#define ENGINE_CLASS_FACTORY [[gnu::init_priority(1000)]]
