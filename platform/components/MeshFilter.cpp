/*
 * Registers the mesh holder as a component without scene fields.
 */
#include "platform/components/MeshFilter.h"

#include "platform/core/Describe.h"

void MeshFilter::describe(ClassBuilder<MeshFilter>&) {}
REGISTER_COMPONENT(MeshFilter);
