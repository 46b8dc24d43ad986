#pragma once

namespace gf::bench {

// `greenfield_bench --scenarios [--json] [--only GROUP,...] [--game PATH]`:
// whole-game figures, one `name: value unit` line each (or one JSON object).
// Returns the exit code.
int RunScenarios(int argc, char** argv);

}  // namespace gf::bench
