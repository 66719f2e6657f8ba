#pragma once
// `thicket-sim --demo LEVEL [--seed N] [--record FILE] [--minutes M] [--assets DIR] [--verbose]`:
// the self-playing demo plays one level headless through the input service
// and prints its progress, then "N passed, N failed": one pass per objective
// cleared, one fail per objective left when it gives up. With --record the
// frames it played are written as a scenario of input steps that ends by
// expecting the same state hash; playing that file back must pass.
// Exit codes as the runner's: 0 cleared, 1 objectives left, 2 unusable.
int runDemo(int argc, char** argv);
