// What the engine keeps of a path: its subpaths of line and Bezier runs, and
// the paths the engine itself made (CLIPOBJ_ppoGetPath), which the caller
// deletes with EngDeletePath.
#pragma once

#include "winddi.h"

#include <vector>

namespace tsengine::detail {

struct PathRun {
    bool bezier = false;
    std::vector<POINTFIX> points; // a Bezier run holds three points a curve
};
struct Subpath {
    POINTFIX start{};
    std::vector<PathRun> runs;
    bool closed = false;
};

// The subpaths of a path the engine knows; nullptr for an unknown one.
const std::vector<Subpath>* PathSubpaths(const PATHOBJ* ppo);
// A path owned by the engine until EngDeletePath.
PATHOBJ* AdoptPath(std::vector<Subpath> subpaths);

} // namespace tsengine::detail
