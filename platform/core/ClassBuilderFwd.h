#pragma once
// The registration table's builder, named in every component's
// `static void describe(ClassBuilder<T>& c);`. Component.h includes this, so
// component headers need no declaration of their own; Describe.h defines it.
template <class T>
class ClassBuilder;
