#pragma once

namespace engine {

// Points Recast's and Detour's allocators at the C++ allocator, once, before their first use, so
// their memory is counted and checked like ours. Called by the builder and the navigation mesh.
void routeRecastAllocations();

}  // namespace engine
