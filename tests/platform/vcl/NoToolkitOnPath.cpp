// Compiled first in a library that holds every case shared by the backends, with only the include
// path those cases bring along: a toolkit header reachable here would let a shared case depend on
// one backend's toolkit without anyone noticing until another backend builds it.
#if __has_include(<QtCore/qglobal.h>) || __has_include(<QWidget>) || __has_include(<QtWidgets/QWidget>)
#error "a toolkit is on the include path of the cases shared by the backends"
#endif
