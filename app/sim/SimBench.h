#pragma once
// thicket-sim --bench: a level's frame cost, part by part (see SimBench.cpp).

// True when the command line asks for the benchmark rather than a scenario.
bool wantsSimBench(int argc, char** argv);
// The exit code: 0 when it ran, 2 when the options or the level could not be used.
int runSimBench(int argc, char** argv);
