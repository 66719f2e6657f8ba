#pragma once
// thicket-sim --bake-navmesh: the build's step that bakes the shipped levels'
// navigation meshes into the folder the game reads first (see NavBake.cpp).

bool isNavBakeCommand(int argc, char** argv);
// 0 when every scene's mesh is in the folder; 2 when the options or a scene could not be used.
int runNavBake(int argc, char** argv);
